// What the export needs of an organisation's export settings beyond their
// column types, checked when `org --set` stores them: a counter it can number
// on from, a folder it can write into, name parts that stay in that folder.
#pragma once

#include <optional>
#include <string>

namespace simhost {

struct SettingVerdict {
  std::optional<std::string> refused;  // why the value cannot work; nothing is written then
  std::optional<std::string> warning;  // stored, but worth a look (a folder not there yet)
};

// `name` is the attribute's system name (any case), `value` the text given
// (neither empty nor NULL); other attributes get an empty verdict.
SettingVerdict CheckExportSetting(const std::string& name, const std::string& value);

}  // namespace simhost
