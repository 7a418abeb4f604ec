// Which view shows the About and translations windows: the console views on
// standard output unless a window library has connected its own (it then
// decides per run whether a window can be shown).
#pragma once

#include "framework/plgAbout.h"
#include "framework/plgPrekladyOkno.h"
#include "host/Vodovi.h"

using TplgAboutView = void (*)(const TfrmAboutModel& model, const Vodovi& host);
// Returns 1 when the work was done, 2 when the window was closed without it.
using TplgPrekladyView = int (*)(TfrmPrekladyModel& model, const Vodovi& host);

// nullptr restores the console view.
void SetAboutView(TplgAboutView view);
void SetPrekladyView(TplgPrekladyView view);

void plgZobrazAbout(const TfrmAboutModel& model, const Vodovi& host);
int plgZobrazPreklady(TfrmPrekladyModel& model, const Vodovi& host);
