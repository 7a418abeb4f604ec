// The subcommands of the stand-in host program vodovi-sim.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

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

}  // namespace simhost
