// vodovi-sim run inside the test program, as the stand-in host tests drive it:
// one command line with the given standard input, its exit code and what it
// wrote to its standard output and error.
#pragma once

#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "simhost/VodoviSim.h"

struct SimRun {
  int exitCode = 0;
  std::string out;
  std::string err;
};

// `withResultList`: the plug-in's console result list writes to the process's
// standard output; its lines are added to `out` after the program's own.
inline SimRun RunSimInProcess(const std::vector<std::string>& args, const std::string& input = {},
                              bool withResultList = false) {
  std::ostringstream out, err, resultList;
  std::istringstream in(input);
  SimRun r;
  {
    struct CoutCapture {
      std::streambuf* saved;
      explicit CoutCapture(std::ostream& to) : saved(std::cout.rdbuf(to.rdbuf())) {}
      ~CoutCapture() { std::cout.rdbuf(saved); }
    };
    std::optional<CoutCapture> capture;
    if (withResultList) capture.emplace(resultList);
    r.exitCode = simhost::RunVodoviSim(args, simhost::ProgramStreams{out, err, in, false, false});
  }
  r.out = out.str() + resultList.str();
  r.err = err.str();
  return r;
}
