// vodovi-sim: the stand-in Vodovi host on the command line (see `vodovi-sim help`).
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "simhost/VodoviSim.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return simhost::RunVodoviSim(
      args, simhost::ProgramStreams{std::cout, std::cerr, std::cin, isatty(STDERR_FILENO) != 0,
                                    isatty(STDIN_FILENO) != 0});
}
