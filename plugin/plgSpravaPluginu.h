// Administration commands of the host's browse of installed plug-ins (871)
// that open windows of the framework: translations and About.
#pragma once

#include "host/Vodovi.h"

enum TplgSmerPrekladu { sphDoDLL, sphNaWeb };

// The translations window in the given direction.
void plgOtevriOknoPrekladu(const Vodovi& vodovi, TplgSmerPrekladu smer);
// The About window.
void plgOtevriOknoOPluginu(const Vodovi& vodovi);
