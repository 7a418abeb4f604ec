// vodovi-sim: the stand-in Vodovi host on the command line (see `vodovi-sim help`).
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "simhost/VodoviSim.h"
#ifdef VODOVI_SIM_GUI
#include "simhost/gui/GuiHost.h"
#endif

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
#ifdef VODOVI_SIM_GUI
  simhost::SetGuiRunner(&simhost::RunGuiHost);
#endif
  return simhost::RunVodoviSim(
      args, simhost::ProgramStreams{std::cout, std::cerr, std::cin, isatty(STDERR_FILENO) != 0,
                                    isatty(STDIN_FILENO) != 0});
}
