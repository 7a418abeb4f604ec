// The checks of the plug-in's compiled-in definitions (text table, user
// attributes, external actions and the other definition lists), run on the
// plug-in's first call in a process.
#pragma once

#include <span>
#include <string>

#include "framework/plgTxt.h"
#include "plugin/plgDefinice.h"
#include "plugin/plgExtAkce.h"
#include "plugin/plgExtAttr.h"

struct TplgDefinice {
  std::span<const TplgHlaska> Texty;
  std::span<const TplgExterniAtribut> Atributy;
  std::span<const TplgExtAkceDef> Akce;
  std::span<const TplgExterniTrigger> Triggery;
  std::span<const TplgZmenovySkript> ZmenoveSkripty;
  std::span<const TplgUlozenaProcedura> Procedury;
  std::span<const TplgUzivatelskaFunkce> Funkce;
};

// The lists this plug-in is built with.
TplgDefinice plgDefinicePluginu();

// The message of the first broken rule; empty when every definition passes.
std::string plgKontrolaTextu(std::span<const TplgHlaska> texty);
std::string plgKontrolaDefinic(const TplgDefinice& d);

// Checks the plug-in's own lists until they pass once in this process; a
// broken rule is an EPlgError with its message.
void plgKontrolujDefinicePriPrvnimVolani();
