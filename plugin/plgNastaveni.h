// Settings of this installation of the plug-in that are not in the host
// database: the translation portal's address, namespace and bounds, and the
// largest attachment the Škoda archive takes. They live
// in "<ProgID>.settings" beside the registration record, as KEY=VALUE lines.
#pragma once

#include <cstdint>
#include <string>

#include "framework/wsTranslationPortal.h"

// File name of the settings in the registration record's folder.
std::string plgSouborNastaveni(const std::string& slozkaRegistrace);

// The portal settings from the file in the registration record's folder of
// this module; a missing file or key keeps the default. Keys:
// TranslationPortalAddress, TranslationPortalNamespace, TranslationPortalAllowHttp
// (0/1), TranslationPortalMaxResponseBytes, TranslationPortalTimeoutSeconds,
// TranslationPortalLowSpeedLimit (bytes per second), TranslationPortalLowSpeedSeconds
// (the TwsNastaveni fields of the same meaning), AttachmentMaxBytes; empty lines and lines
// starting with '#' are skipped. An unknown key or a line without '=' is an
// EPlgError naming the file and line.
struct TplgNastaveni {
  wsTranslationPortal::TwsNastaveni Portal;
  std::uint64_t MaxPrilohaBajtu = 64ull << 20;  // an attachment of the Škoda archive
};
TplgNastaveni plgNastaveni();
TplgNastaveni plgNactiNastaveni(const std::string& soubor);
wsTranslationPortal::TwsNastaveni plgNastaveniPortalu();
wsTranslationPortal::TwsNastaveni plgNactiNastaveniPortalu(const std::string& soubor);
