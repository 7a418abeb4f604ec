// The user's languages for the framework's texts: the ordered list of active
// languages (primary first, then secondary), loading language libraries that
// lie beside the plug-in's own module, and switching plgTxt between Czech only
// and the list.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/Vodovi.h"

// Library file name of a language (no folder). The default is the plug-in's
// system name, "Lng", the number and ".DLL" ("PlugKorvelFakturyExpLng5.DLL");
// the plug-in's identity record installs its own naming here. An empty name
// means the language has no library. nullptr restores the default.
void plgNastavJmenoJazykoveDLL(std::function<std::string(int jazyk)> jmeno);
std::string plgJmenoJazykoveDLL(int jazyk);

// Full path of the module that holds this code (the plug-in's shared object,
// or the program it is linked into).
std::string plgCestaModulu();
// Folder of the module that holds this code (the plug-in's shared object, or
// the program it is linked into), with a trailing '/'.
std::string plgSlozkaPluginu();

// Sets the active languages. -2 for a position keeps the user's stored value
// of that position (see plgNactiJazykyUzivatele). 0 or 1 as primary is Czech:
// nothing is loaded and the result is true. Otherwise the primary is loaded,
// then the secondary unless it is -1 or equal to the primary; the result tells
// whether any language could be loaded (if none, texts are Czech).
// A broken language library is reported through host.ShowError and left out.
bool plgSetLanguages(const Vodovi& host, int primary, int secondary);

// Adds one language to the end of the list: its library when the file exists
// beside the plug-in; without a file, language 4 gets the built-in Slovak
// texts and any other language nothing.
void plgLoadLanguage(const Vodovi& host, int jazyk);

// Reads the user's languages ("SELECT Jazyk, Jazyk2 FROM TabUziv WHERE
// LoginName = SUSER_SNAME()"; no row: 1 and -1). When the pair differs from
// the stored one it is stored, the languages are set and the result is true:
// the caller then captions its definitions again.
bool plgNactiJazykyUzivatele(const Vodovi& host);

// The user's stored language pair (both -1 until the first reading).
std::pair<int, int> plgUlozeneJazyky();

// Numbers of the loaded languages, in the order they are asked.
std::vector<int> plgAktivniJazyky();

// Back to the starting state: no languages, Czech texts, stored pair -1/-1.
void plgResetJazyku();
