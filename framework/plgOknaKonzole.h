// Console views of the translations and About windows, for runs without a
// display: answers come from the run's scripted answers (or the terminal),
// what the window would show goes to a stream.
#pragma once

#include <iosfwd>

#include "framework/plgAbout.h"
#include "framework/plgPrekladyOkno.h"
#include "host/Vodovi.h"

// The translations window: the password from the answer "password" and the
// folder from "folder" (when fetching; without an answer the module's own
// folder, the combo's offer). On a terminal without answers both are asked,
// the password without echo. Then OK is pressed once; each result line goes
// to `out` as soon as it is known. The password is never written anywhere.
// Returns 1 when the work was done, 2 when OK was refused (the window would
// then be closed with Storno).
int plgPrekladyKonzole(TfrmPrekladyModel& model, const Vodovi& host, std::ostream& out);

// The About window: the caption, then one line per row (caption, tab, value;
// a warning row ends with a tab and "(!)"), then the text pages that exist.
void plgAboutKonzole(const TfrmAboutModel& model, std::ostream& out);
