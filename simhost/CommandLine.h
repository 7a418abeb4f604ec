// The command line of vodovi-sim: subcommands, their operands and options,
// the usage texts, and the checks that refuse what cannot be meant.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "host/Variant.h"
#include "simhost/HostAnswers.h"

namespace simhost {

// A command line that cannot be understood; the message says why.
// `command` names the subcommand whose usage helps, empty for the program's.
class UsageError : public std::runtime_error {
 public:
  explicit UsageError(const std::string& message, std::string command = {})
      : std::runtime_error(message), command_(std::move(command)) {}
  const std::string& command() const { return command_; }

 private:
  std::string command_;
};

// -q/--quiet: errors, questions and the outcome only; --verbose adds the
// installation's SQL listing to the steps and results shown by default.
enum class Verbosity { Quiet, Normal, Verbose };

struct Invocation {
  std::string command;   // init, sql, plugin, action, journal, org, gui, help, version
  std::string helpFor;   // help: the subcommand whose usage is asked for, empty for all
  std::string database;  // the host database file
  // init
  std::optional<std::string> demoDirectory;
  int documents = 0;  // 0: the demo's own set
  // sql
  std::optional<std::string> sqlFile;  // "-" or absent: standard input
  std::optional<std::string> idsQuery;
  // sql, journal, org: table, tsv, csv or json; export, status: text, tsv or json
  std::string format = "table";
  // plugin
  std::optional<int> adminCommand;
  // action
  int browse = 0;
  std::string action;
  std::optional<std::int64_t> currentKey;
  std::string markedKeys;
  std::optional<std::string> saveLog;
  std::optional<std::string> saveStates;
  std::optional<std::string> attachment;
  bool resend = false;  // --resend: a re-export question is answered yes
  bool noWait = false;  // --no-wait: the result list never waits for Enter
  // export, status: the selection (export also --resend)
  bool pending = false;
  std::vector<std::string> documentNumbers;  // --documents
  std::vector<std::int64_t> documentKeys;    // --ids
  std::optional<std::string> fromFile;       // FILE or "-"
  std::optional<std::int32_t> buyer;
  std::optional<DateTime> since, until;
  std::optional<std::string> dryRun;  // DIR or "-"
  bool strict = false;
  // org
  std::optional<std::int32_t> organisation;                    // CisloOrg
  std::vector<std::pair<std::string, std::string>> settings;  // --set NAME=VALUE, in order
  // gui
  std::optional<std::string> screenshotDirectory;
  bool testBrowse = false;  // gui: the test browse over the test-only table TabTestEditace
  // common
  std::string pluginPath;
  std::optional<DateTime> now;
  std::optional<std::string> user;
  std::optional<bool> answerAll;  // --yes / --no
  std::vector<ScriptedAnswer> answers;
  bool xx = false;
  std::optional<std::uint64_t> hostVersion;
  std::optional<std::int32_t> sqlVersion;
  std::optional<std::string> installationCode;
  bool showSqlErrors = false;
  Verbosity verbosity = Verbosity::Normal;
};

// Parses argv[1..]; throws UsageError.
Invocation ParseCommandLine(const std::vector<std::string>& args);

// A decimal integer within [min, max]: optional "-", digits only (no octal,
// no hexadecimal, no sign "+", nothing cut); throws UsageError naming `what`.
std::int64_t ParseDecimal(const std::string& what, const std::string& text, std::int64_t min, std::int64_t max);

// The candidate nearest to `word` by edit distance when it is near enough
// to be a likely typing error; empty otherwise.
std::string NearestWord(const std::string& word, const std::vector<std::string>& candidates);

// The tables the parser, the usage texts, the manual page and the shell
// completion are all made from.
struct CommandSpec {
  const char* name;
  const char* synopsis;  // after "vodovi-sim NAME "
  const char* about;
};
// `commands`: the subcommands that take the option; empty = every one.
// `common`: listed with the options the subcommands share, not as the command's own.
struct OptionSpec {
  const char* name;
  const char* value;  // nullptr: a switch
  std::vector<std::string> commands;
  const char* help;
  bool common = false;
  bool repeatable = false;  // may be given more than once
};
const std::vector<CommandSpec>& Commands();
const std::vector<OptionSpec>& Options();
// Whether `command` takes the option.
bool TakesOption(const OptionSpec& option, const std::string& command);

// The usage text printed by "vodovi-sim help" and on usage errors.
std::string UsageText();
// The usage of one subcommand with its own and the common options
// ("vodovi-sim sql --help"); the program's usage for an unknown name.
std::string CommandUsageText(const std::string& command);

}  // namespace simhost
