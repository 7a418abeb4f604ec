// The export-invoices action of the issued-invoice browse.
#pragma once

#include "host/Vodovi.h"

// Runs "Export faktury EDI..." for the host's marked (or current) documents.
void ExportEdiInvoices(const Vodovi& vodovi);
