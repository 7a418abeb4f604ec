// Which issued invoices and credit notes `export` and `status` work on: the
// documents without an export stamp, or those named by number or row key
// (on the command line or one a line in a file), narrowed by buyer and date.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "simhost/bridge/TsqlSession.h"

namespace simhost {

struct DocumentSelection {
  bool pending = false;                     // without an export stamp
  std::vector<std::string> numbers;         // ParovaciZnak
  std::vector<std::int64_t> keys;           // TabDokladyZbozi.ID
  std::optional<std::int32_t> buyer;        // CisloOrg
  std::optional<DateTime> since, until;     // document date (DatPorizeni), days inclusive
  bool named() const { return !numbers.empty() || !keys.empty(); }
};

// One document of the selection, with what the export and its listing need.
struct SelectedDocument {
  std::int64_t id = 0;
  std::string number;  // ParovaciZnak
  int kind = 0;        // DruhPohybuZbo: 13 invoice, 14 credit note
  std::int32_t buyer = 0;
  int format = 0;      // the buyer's _formatExportInvoice (NULL as 0)
  Variant stamp;       // _DatumExpEDI, Null when not exported
};

struct SelectionResult {
  std::vector<SelectedDocument> documents;  // in the order of their keys
  std::vector<std::string> notFound;        // numbers and keys given that name no issued invoice or credit note
};

SelectionResult SelectDocuments(tsql::Database& session, const DocumentSelection& selection);

// Adds the lines of a --from-file list: a line of decimal digits is a row key,
// any other non-empty line a document number. Throws std::runtime_error naming
// the line of a value that cannot be either.
void AddSelectionLines(const std::string& text, DocumentSelection& selection);

}  // namespace simhost
