// Rules for the export settings of an organisation, as `org --set` applies them.
#include "simhost/ExportSettingRules.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "simhost/CommandLine.h"
#include "simhost/HostTexts.h"

namespace simhost {

namespace {

// The export's own temporary files begin with it; it removes them as leftovers.
const char* const kTempFileMarker = ".~PlugKorvelFakturyExp.";

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Bytes from 0x80 up pass, so accented letters in UTF-8 aren't taken for control characters.
bool hasControlCharacter(const std::string& s) {
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

// The message has to hold two {} places, filled with the name and then the value. Callers mark it
// with N_ because it is translated here.
SettingVerdict refused(const char* english, const std::string& name, const std::string& value) {
  return {Fmt(Tr(english), {name, value}), std::nullopt};
}

// ParseDecimal does the range check; its UsageError is replaced by a message that explains the
// counter. An empty verdict means the value is accepted.
SettingVerdict counter(const std::string& name, const std::string& value) {
  try {
    ParseDecimal(name, value, 0, 99999);
    return {};
  } catch (const UsageError&) {
    return refused(N_("Attribute {}: the value '{}' is not a whole number from 0 to 99999 (the number of the last "
                      "message sent; 99999 is followed by 1)."),
                   name, value);
  }
}

// Looks at the text first and at the file system after that, so a relative path is refused without
// being looked up.
SettingVerdict folder(const std::string& name, const std::string& value) {
  if (hasControlCharacter(value)) return refused(N_("Attribute {}: the value '{}' holds control characters."), name, value);
  // An empty value would also end here, since value[0] of an empty string is the null character.
  if (value[0] != '/')
    return refused(N_("Attribute {}: the value '{}' is not an absolute path of a folder (it begins with /)."), name,
                   value);
  struct stat st;
  // stat follows symbolic links, so a link to a folder passes as a folder.
  if (::stat(value.c_str(), &st) != 0) {
    if (errno == ENOENT)  // e.g. a share not mounted yet: the export says so when it runs
      return {std::nullopt,
              Fmt(Tr("Warning: the folder {} does not exist yet; the export writes into it once it is there."), {value})};
    // Other failures, such as a parent folder that may not be searched, refuse the value with the
    // system's own reason.
    return {Fmt(Tr("Attribute {}: the value '{}' cannot be checked: {}."), {name, value, std::strerror(errno)}),
            std::nullopt};
  }
  if (!S_ISDIR(st.st_mode)) return refused(N_("Attribute {}: the value '{}' is not a folder."), name, value);
  // Creating a file in a folder takes both write and search permission, hence the two flags.
  if (::access(value.c_str(), W_OK | X_OK) != 0)
    return refused(N_("Attribute {}: the value '{}' is a folder that cannot be written into."), name, value);
  return {};
}

// Serves the prefix and the suffix of a file name; the flag adds the check against the temporary
// file marker.
SettingVerdict namePart(const std::string& name, const std::string& value, bool prefix) {
  // Both kinds of slash are refused, and so is ".." anywhere in the value, even inside "a..b".
  if (value.find('/') != std::string::npos || value.find('\\') != std::string::npos ||
      value.find("..") != std::string::npos || hasControlCharacter(value))
    return refused(N_("Attribute {}: the value '{}' holds a path separator, \"..\" or control characters; it is only "
                      "a part of a file name."),
                   name, value);
  // rfind with position 0 tests just the beginning, so a prefix with the marker further in is
  // accepted.
  if (prefix && value.rfind(kTempFileMarker, 0) == 0)
    return {Fmt(Tr("Attribute {}: the value '{}' begins like the export's temporary files ({}), which the export "
                   "removes."),
                {name, value, kTempFileMarker}),
            std::nullopt};
  return {};
}

}  // namespace

// The lower-cased copy only picks the rule; the checks get the name as typed, so messages show it
// that way.
SettingVerdict CheckExportSetting(const std::string& name, const std::string& value) {
  const std::string n = lower(name);
  if (n == "_edifv_nummsg") return counter(name, value);
  if (n == "_edifv_directorymsg") return folder(name, value);
  if (n == "_edifv_prefixsouboru") return namePart(name, value, true);
  if (n == "_edifv_priponasouboru") return namePart(name, value, false);
  return {};
}

}  // namespace simhost
