// Checks at the start of every plug-in call: SQL Server and host versions,
// and the installed plug-in version against this one (TabPluginInfo).
#pragma once

#include <string>

#include "host/Vodovi.h"
#include "framework/plgKonfigBase.h"

// Raises EPlgError when the host's SQL Server is older than the minimum.
void plgKontrolaSQLServeru(const Vodovi& vodovi, const TPluginKonfigBase& k);
// Raises EPlgError when the host is older than the minimum for its major version.
void plgKontrolaVerzeVodoviu(const Vodovi& vodovi, const TPluginKonfigBase& k);

enum class TplgStavVerze {
  Aktualni = 0,      // installed version equals this one
  VDatabaziVyssi = 1,  // the database holds a newer version than this module
  NutnaInstalace = 2,  // not installed, or installed older
};

struct TplgStavInstalace {
  std::string VerzeVDB;  // twelve-digit form, "000000000000" when not installed
  bool ZmenyOK = false;  // the last installation completed
  TplgStavVerze Stav = TplgStavVerze::NutnaInstalace;
};

// The query that reads the installed version.
std::string plgDotazVerzeVDB(const TPluginKonfigBase& k);
TplgStavInstalace plgNactiStavInstalace(const Vodovi& vodovi, const TPluginKonfigBase& k);
// The database holds a newer version: EPlgError.
void plgKontrolaNizsiVerze(const TplgStavInstalace& s, const TPluginKonfigBase& k);
// Not installed, older, or the last installation incomplete: EPlgError.
void plgKontrolaNainstalovano(const TplgStavInstalace& s, const TPluginKonfigBase& k);
