// Installation of the plug-in's database objects, opened from the host's
// browse of installed plug-ins (commands -1 and -3).
#pragma once

#include "host/Vodovi.h"

class TfrmInstalace {
 public:
  // Runs the installation for the host; automaticka: without user
  // interaction (command -3). Returns the window's modal result.
  static int ShowModalEx(const Vodovi& vodovi, bool automaticka);
};
