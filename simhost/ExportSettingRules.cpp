// Rules for the export settings of an organisation, as `org --set` applies them.
#include "simhost/ExportSettingRules.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "simhost/CommandLine.h"

namespace simhost {

namespace {

// The export's own temporary files begin with it; it removes them as leftovers.
const char* const kTempFileMarker = ".~PlugKorvelFakturyExp.";

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool hasControlCharacter(const std::string& s) {
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

std::string refusal(const std::string& name, const std::string& value, const std::string& why) {
  return "Atribut " + name + ": hodnota '" + value + "' " + why;
}

SettingVerdict counter(const std::string& name, const std::string& value) {
  try {
    ParseDecimal(name, value, 0, 99999);
    return {};
  } catch (const UsageError&) {
    return {refusal(name, value, "není celé číslo od 0 do 99999 (číslo poslední odeslané zprávy; po 99999 následuje 1)."),
            std::nullopt};
  }
}

SettingVerdict folder(const std::string& name, const std::string& value) {
  if (hasControlCharacter(value)) return {refusal(name, value, "obsahuje řídicí znaky."), std::nullopt};
  if (value[0] != '/')
    return {refusal(name, value, "není absolutní cesta ke složce (začíná znakem /)."), std::nullopt};
  struct stat st;
  if (::stat(value.c_str(), &st) != 0) {
    if (errno == ENOENT)  // e.g. a share not mounted yet: the export says so when it runs
      return {std::nullopt, "Upozornění: složka " + value + " zatím neexistuje; export do ní zapíše, až bude připravena."};
    return {refusal(name, value, "nelze ověřit: " + std::string(std::strerror(errno)) + "."), std::nullopt};
  }
  if (!S_ISDIR(st.st_mode)) return {refusal(name, value, "není složka."), std::nullopt};
  if (::access(value.c_str(), W_OK | X_OK) != 0)
    return {refusal(name, value, "je složka, do které nelze zapisovat."), std::nullopt};
  return {};
}

SettingVerdict namePart(const std::string& name, const std::string& value, bool prefix) {
  if (value.find('/') != std::string::npos || value.find('\\') != std::string::npos ||
      value.find("..") != std::string::npos || hasControlCharacter(value))
    return {refusal(name, value, "obsahuje oddělovač cesty, \"..\" nebo řídicí znaky; je jen částí názvu souboru."),
            std::nullopt};
  if (prefix && value.rfind(kTempFileMarker, 0) == 0)
    return {refusal(name, value,
                    std::string("začíná jako dočasné soubory exportu (") + kTempFileMarker +
                        "), které export odstraňuje."),
            std::nullopt};
  return {};
}

}  // namespace

SettingVerdict CheckExportSetting(const std::string& name, const std::string& value) {
  const std::string n = lower(name);
  if (n == "_edifv_nummsg") return counter(name, value);
  if (n == "_edifv_directorymsg") return folder(name, value);
  if (n == "_edifv_prefixsouboru") return namePart(name, value, true);
  if (n == "_edifv_priponasouboru") return namePart(name, value, false);
  return {};
}

}  // namespace simhost
