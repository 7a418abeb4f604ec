// What `export` and `status` print: one line per document as text, tab-separated
// values or JSON Lines, the same in every locale (scripts read them).
#pragma once

#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "simhost/ExportSelection.h"

namespace simhost {

// How one document of an export went.
struct ExportResult {
  SelectedDocument document;
  std::string state;  // OK, WARN, ERR, SKIPPED
  std::string messageNumber;  // empty when none was given
  std::vector<std::string> files;  // full paths written
  std::string message;
};

// The outcome records the plug-in wrote into the run's outcome file, by row key.
struct DocumentOutcome {
  std::string state, messageNumber, message;
  std::vector<std::string> files;
};
std::map<std::int64_t, DocumentOutcome> ReadDocumentOutcomes(const std::string& outcomeFile);

// Names of the export formats, from the value list of the buyers' attribute _formatExportInvoice.
using FormatNames = std::map<int, std::string>;
FormatNames ReadFormatNames(tsql::Database& session);

// format: text (also table), tsv or json.
void PrintExportResults(const std::vector<ExportResult>& results, const FormatNames& names, const std::string& format,
                        std::ostream& out);

// One line of `status`.
struct DocumentStatus {
  SelectedDocument document;
  std::vector<std::string> files;  // the files in the buyer's folder named for the document
};
// The files in the buyers' export folders named as the export names them
// (prefix, buyer's number, message number, document number, extension; an archive's .zip).
std::vector<DocumentStatus> FindExportedFiles(tsql::Database& session, const std::vector<SelectedDocument>& documents);
void PrintStatus(const std::vector<DocumentStatus>& rows, const FormatNames& names, const std::string& format,
                 std::ostream& out);

}  // namespace simhost
