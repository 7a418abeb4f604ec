// Entries of the host's journal written by the framework.
#pragma once

#include <string>

#include "framework/plgKonfigBase.h"
#include "host/Vodovi.h"

// EXEC dbo.hp_ZapisDoZurnalu with the two numbers and the first 255
// characters of "<system name> - <text>".
void ZapisDoZurnalu(const Vodovi& vodovi, const TPluginKonfigBase& k, int druh, int cislo, const std::string& text);
