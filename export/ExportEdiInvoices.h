// The export-invoices action of the issued-invoice browse.
#pragma once

#include <string>
#include <vector>

#include "host/Vodovi.h"

// Runs "Export faktury EDI..." for the host's marked (or current) documents.
void ExportEdiInvoices(const Vodovi& vodovi);

// Fills the temporary key table `name` (created when missing, else emptied)
// with the keys of a comma- or blank-separated list, 25 INSERTs per batch.
// Keys must be whole numbers (optionally in double quotes); anything else is an
// error raised before the table is touched.
void FillKeyTempTable(const Vodovi& vodovi, const std::string& keys, const std::string& name);

// The keys of such a list as the host writes it (Delphi comma-text rules).
std::vector<std::string> SplitKeyList(const std::string& keys);
