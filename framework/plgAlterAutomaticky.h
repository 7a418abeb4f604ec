// Whether the installation runs without a user: the installation command -3,
// or a host process started with the XX switch ("-XX..." or "/xx..."). The
// stand-in host, whose own command line spells the switch --xx, announces it
// through the environment variable VODOVI_HOST_XX=1.
#pragma once

#include <string>
#include <vector>

// The installation records whether it was started by the command -3.
void plgNastavInstalaciPrikazem3(bool ano);

// True when started by -3, or when the host was started with the switch.
bool AutomatickaInstalace();

// A parameter of at least three characters, "-" or "/" first, then "XX" in any case.
bool plgJePrepinacXX(const std::vector<std::string>& parametry);

// The host process's command line (tests may replace it; nullptr restores
// the process's own, read from /proc/self/cmdline).
void plgNastavPrikazovouRadku(const std::vector<std::string>* parametry);
std::vector<std::string> plgPrikazovaRadka();
