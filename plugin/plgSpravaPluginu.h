// Administration commands of the host's browse of installed plug-ins (871)
// that open windows of the framework: translations and About.
#pragma once

#include "framework/plgAbout.h"
#include "framework/plgPrekladyOkno.h"
#include "host/Vodovi.h"

// The translations window in the given direction (command -6 fetches
// language files, -5 sends texts).
void plgOtevriOknoPrekladu(const Vodovi& vodovi, TplgSmerPrenosuHlasek smer);
// The About window (command -2).
void plgOtevriOknoOPluginu(const Vodovi& vodovi);

// What the About window shows of this plug-in and the host it runs in.
TplgAboutUdaje plgUdajeOPluginu(const Vodovi& vodovi);
