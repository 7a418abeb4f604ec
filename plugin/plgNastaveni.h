// Settings of this installation of the plug-in that are not in the host
// database: the translation portal's address and message namespace. They live
// in "<ProgID>.settings" beside the registration record, as KEY=VALUE lines.
#pragma once

#include <string>

#include "framework/wsTranslationPortal.h"

// File name of the settings in the registration record's folder.
std::string plgSouborNastaveni(const std::string& slozkaRegistrace);

// The portal settings from the file in the registration record's folder of
// this module; a missing file or key keeps the default. Keys:
// TranslationPortalAddress, TranslationPortalNamespace, TranslationPortalAllowHttp
// (0/1), TranslationPortalMaxResponseBytes, TranslationPortalTimeoutSeconds,
// TranslationPortalLowSpeedLimit (bytes per second), TranslationPortalLowSpeedSeconds
// (the TwsNastaveni fields of the same meaning); empty lines and lines
// starting with '#' are skipped. An unknown key or a line without '=' is an
// EPlgError naming the file and line.
wsTranslationPortal::TwsNastaveni plgNastaveniPortalu();
wsTranslationPortal::TwsNastaveni plgNactiNastaveniPortalu(const std::string& soubor);
