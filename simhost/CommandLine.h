// The command line of vodovi-sim: subcommands, their operands and options.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/Variant.h"
#include "simhost/HostAnswers.h"

namespace simhost {

// A command line that cannot be understood; the message says why.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Invocation {
  std::string command;   // init, sql, plugin, action, journal, help
  std::string database;  // the host database file
  // init
  std::optional<std::string> demoDirectory;
  int documents = 0;  // 0: the demo's own set
  // sql
  std::optional<std::string> sqlFile;  // "-" or absent: standard input
  std::optional<std::string> idsQuery;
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
};

// Parses argv[1..]; throws UsageError.
Invocation ParseCommandLine(const std::vector<std::string>& args);

// The usage text printed by "vodovi-sim help" and on usage errors.
std::string UsageText();

}  // namespace simhost
