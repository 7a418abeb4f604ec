// Framework initialisation at the start of every plug-in call: definition
// checks and the legislation number once per process, the user's languages
// on every call, the user's icon set once per process.
#pragma once

#include <string>

#include "host/Vodovi.h"

void plgInicializaceFrameworku(const Vodovi& vodovi);

// The user's icon set (TabUserCfg.SadaIkonek); 0 until read or when unreadable.
int plgSadaIkonek();
// The database's legislation number (TabHGlob.Legislativa); 0 until read.
int plgLegislativa();

// The query of the icon set in the host's system database.
std::string plgDotazSadyIkonek(const std::string& systemovaDatabaze);

// Back to the state before the first call (for tests).
void plgResetInicializace();
