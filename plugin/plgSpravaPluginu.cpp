// The translations and About windows are not part of this build: the user is
// told so plainly instead of the command silently doing nothing.
#include "plugin/plgSpravaPluginu.h"

void plgOtevriOknoPrekladu(const Vodovi& vodovi, TplgSmerPrekladu) {
  vodovi.ShowWarning("Okno překladů pluginu není v této verzi k dispozici.");
}

void plgOtevriOknoOPluginu(const Vodovi& vodovi) {
  vodovi.ShowWarning("Okno O pluginu není v této verzi k dispozici.");
}
