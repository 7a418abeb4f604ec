// The work of one plug-in call (Run) after the host is registered: adopting
// the host's interface settings, initialisation, checks and routing to the
// administration commands, the installation or an external action.
#pragma once

#include "host/Vodovi.h"

// Number of the host's browse of installed plug-ins.
inline constexpr int plgBrowseSpravaPluginu = 871;

void plgRunHostitele(const Vodovi& vodovi);

// An external action of TabExtKom row extKomID: finds the action's GUID and
// browse, creates the browse's action object and runs the action.
void plgSpustExterniAkci(const Vodovi& vodovi, int extKomID);
