// Installation entry point. The installation steps are not built yet; the
// command says so instead of reporting success.
#include "plugin/plgInstalace.h"

#include "host/PlgError.h"

int TfrmInstalace::ShowModalEx(const Vodovi&, bool) {
  throw EPlgError("Instalace pluginu není v této verzi k dispozici.");
}
