// What the stand-in host is told on its command line about the run: the
// browse and action the plug-in is started from, versions, user, answers.
#pragma once

#include <cstdint>
#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "host/Variant.h"
#include "simhost/HostAnswers.h"

namespace simhost {

struct HostSettings {
  int browseNumber = 0;
  std::string browseTableName;  // the browse's table; empty: the table of a known browse number
  int externalActionId = 0;
  Variant currentRecordKey = Variant::null();  // Null: the browse has no current row
  std::string markedRecordKeys;                // comma-separated, empty when none are marked
  std::uint64_t hostVersion = 0x30020260101;   // 3.0.2026.0101
  std::int32_t sqlServerVersion = 0x0C000000;  // SQL Server 2014
  std::string installationCode = "DEMO";
  std::string systemDatabaseName;  // empty: the database's own name
  int hostInstanceNumber = 1;
  int currentPeriodId = 0;
  bool startedWithXX = false;  // the host's XX switch
  bool showSqlErrors = false;  // print every failing batch with its errors (diagnostics)
  bool quiet = false;          // --quiet: the host's own notes are left out, errors and questions stay
  HostAnswers answers;
  // Filled during the run: questions and picks that nobody answered (no terminal, no
  // scripted answer, no --yes/--no) and that took the safe answer.
  int safeDefaultAnswers = 0;
};

// The host's message boxes and questions as windows (vodovi-sim gui).
class HostDialogs {
 public:
  enum class Answer { Yes, No, Cancel };
  virtual ~HostDialogs() = default;
  // heading: "Upozornění" or "Chyba"; text may carry CR line breaks and the
  // character-1 emphasis.
  virtual void Message(const std::string& heading, const std::string& text) = 0;
  virtual Answer Ask(const std::string& question, Answer defaultAnswer, bool withCancel) = 0;
  // The plug-in asked the host to show the browse's rows again.
  virtual void RefreshBrowse() {}
  // Lets the user pick one of the rows of a code list (all its columns,
  // `showColumn` the one the plug-in asked to show, `start` the row to begin
  // on). The chosen row, or nothing when the user cancels.
  virtual std::optional<std::size_t> Pick(const std::string& title, const std::vector<std::string>& columns,
                                          const std::vector<std::vector<std::string>>& rows,
                                          std::size_t showColumn, std::optional<std::size_t> start) {
    (void)title, (void)columns, (void)rows, (void)showColumn, (void)start;
    return std::nullopt;
  }
};

// Where the host's dialogs go: messages and questions to `out` (standard
// error), typed answers from `in` when a user is there to type them; with
// `dialogs`, to windows instead (scripted answers still come first, and every
// message and answer is still written to `out`).
struct HostConsole {
  std::ostream& out;
  std::istream& in;
  bool boldOutput = false;  // `out` is a terminal
  bool interactive = false;  // `in` is a terminal: questions without a scripted answer are asked
  HostDialogs* dialogs = nullptr;
};

// Names of the browses the stand-in host knows.
std::string BrowseTableNameOf(int browseNumber);

}  // namespace simhost
