// The subcommands of the stand-in host program vodovi-sim.
#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "simhost/CommandLine.h"
#include "simhost/HostSettings.h"

namespace tsql {
class Database;
}

namespace simhost {

// Where a run reads and writes: results to `out`, everything the host shows
// (messages, questions, errors) to `err`.
struct ProgramStreams {
  std::ostream& out;
  std::ostream& err;
  std::istream& in;
  bool errIsTerminal = false;
  bool inIsTerminal = false;
};

// Runs one command line (without the program name). Returns the exit code:
// 0 success, 1 failure, 2 a command line that cannot be understood.
int RunVodoviSim(const std::vector<std::string>& args, ProgramStreams streams);

// Pieces of a run that the window host (vodovi-sim gui) shares.
// An existing host database with the host's procedures registered.
std::unique_ptr<tsql::Database> OpenHostDatabase(const Invocation& inv);
// Versions, answers and switches of the command line.
HostSettings HostSettingsOf(const Invocation& inv);

// What the plug-in reads from its environment in a run started by this host.
// The previous values come back when the run ends, so that one run's answers
// never answer the next run of the same process.
class PluginEnvironment {
 public:
  // outcomeFile: where the plug-in reports its results' summaries (empty: nowhere).
  PluginEnvironment(const Invocation& inv, const ProgramStreams& io, const std::string& outcomeFile = {});
  PluginEnvironment(const PluginEnvironment&) = delete;
  PluginEnvironment& operator=(const PluginEnvironment&) = delete;
  ~PluginEnvironment();

 private:
  void set(const std::string& name, const std::string& value);
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The subcommand gui lives in a library of its own (windows); the program
// that has it installs it here.
using GuiRunner = int (*)(const Invocation& inv, ProgramStreams& io);
void SetGuiRunner(GuiRunner runner);

}  // namespace simhost
