// The tests' local translation portal as a program of its own, for scripts
// that need a portal without the network (scripts/screens.sh): serves three
// languages with small archives on the loopback address, prints its service
// address on the first line and runs until it gets SIGTERM or SIGINT.
// Usage: vodovi-local-portal PASSWORD
#include <signal.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "LocalPortal.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: vodovi-local-portal PASSWORD\n";
    return 2;
  }
  sigset_t signaly;
  sigemptyset(&signaly);
  sigaddset(&signaly, SIGTERM);
  sigaddset(&signaly, SIGINT);
  // Blocked before the portal's thread starts, so only sigwait below takes them.
  pthread_sigmask(SIG_BLOCK, &signaly, nullptr);

  // An empty ZIP archive: its end-of-central-directory record alone.
  const std::string prazdnyZip = std::string("PK\x05\x06", 4) + std::string(18, '\0');
  testportal::LocalPortal portal(argv[1], {{1, "EN", "English", prazdnyZip},
                                           {5, "DE", "Deutsch", prazdnyZip},
                                           {4, "SK", "Slovenčina", prazdnyZip}});
  std::cout << portal.Adresa() << std::endl;
  int signal = 0;
  sigwait(&signaly, &signal);
  return 0;
}
