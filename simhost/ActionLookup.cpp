// External actions by GUID, known name or caption.
#include "simhost/ActionLookup.h"

#include <cctype>
#include <stdexcept>
#include <vector>

#include "simhost/CommandLine.h"
#include "simhost/HostTexts.h"
#include "simhost/PluginLoader.h"

namespace simhost {

namespace {

// System and handler names of the plug-in actions, for scripts that name an
// action instead of quoting its GUID.
struct KnownActionName {
  const char* name;
  const char* guid;
};
constexpr KnownActionName kKnownActionNames[] = {
    {"ActionExportEdiFak", "{EF9D55DF-94A6-41C8-A269-255D906C1606}"},
    {"ExportEdiInvoices", "{EF9D55DF-94A6-41C8-A269-255D906C1606}"},
};

std::string lowerAscii(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string comparableCaption(std::string s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  if (s.size() >= 3 && s.compare(s.size() - 3, 3, "...") == 0) s.resize(s.size() - 3);
  size_t b = 0;
  while (b < s.size() && (s[b] == '-' || std::isspace(static_cast<unsigned char>(s[b])))) ++b;
  s = s.substr(b);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  return lowerAscii(s);
}

std::vector<ExternalAction> allActions(tsql::Session& session) {
  const tsql::BatchResult r = session.Execute(
      "SELECT ID, IdBrowse, CAST(CAST(GUID AS UNIQUEIDENTIFIER) AS NVARCHAR(36)), Popis FROM TabExtKom ORDER BY ID");
  if (!r.ok()) throw std::runtime_error(Fmt(Tr("The external actions cannot be read: {}"), {r.errors.front().message}));
  std::vector<ExternalAction> actions;
  if (!r.lastResult) return actions;
  for (const auto& row : r.lastResult->rows) {
    ExternalAction a;
    a.id = static_cast<int>(row.at(0).asInt());
    a.browse = static_cast<int>(row.at(1).asInt());
    const auto g = ParseGuid(row.at(2).asText());
    a.guid = g ? GuidToString(*g) : row.at(2).asText();
    a.caption = row.at(3).asText();
    actions.push_back(a);
  }
  return actions;
}

}  // namespace

ExternalAction FindExternalAction(tsql::Session& session, int browse, const std::string& which) {
  std::optional<GUID> guid = ParseGuid(which);
  if (!guid)
    for (const auto& known : kKnownActionNames)
      if (lowerAscii(which) == lowerAscii(known.name)) guid = ParseGuid(known.guid);

  const std::vector<ExternalAction> actions = allActions(session);
  std::vector<ExternalAction> matches;
  if (guid) {
    const std::string text = GuidToString(*guid);
    for (const auto& a : actions)
      if (a.guid == text) matches.push_back(a);
  } else {
    const std::string wanted = comparableCaption(which);
    for (const auto& a : actions)
      if (!wanted.empty() && comparableCaption(a.caption) == wanted && a.browse == browse) matches.push_back(a);
  }

  if (matches.empty()) {
    // A mistyped name gets the nearest one this browse knows, as options and commands do.
    std::vector<std::string> names;
    for (const auto& known : kKnownActionNames) names.emplace_back(known.name);
    for (const auto& a : actions) {
      if (a.browse != browse) continue;
      std::string caption = a.caption;  // as it is typed: without the menu's "..."
      while (!caption.empty() && (caption.back() == '.' || std::isspace(static_cast<unsigned char>(caption.back()))))
        caption.pop_back();
      names.push_back(caption);
    }
    const std::string nearest = guid ? std::string() : NearestWord(which, names);
    throw std::runtime_error(nearest.empty()
                                 ? Fmt(Tr("The external action '{}' is not registered in TabExtKom (is the plug-in "
                                          "installed?)."),
                                       {which})
                                 : Fmt(Tr("The external action '{}' is not registered in TabExtKom (did you mean {}?)."),
                                       {which, nearest}));
  }
  if (matches.size() > 1)
    throw std::runtime_error(Fmt(Tr("The name '{}' matches several external actions of browse {}; give the GUID."),
                                 {which, std::to_string(browse)}));
  if (matches.front().browse != browse)
    throw std::runtime_error(Fmt(Tr("The external action '{}' belongs to browse {}, not to browse {}."),
                                 {which, std::to_string(matches.front().browse), std::to_string(browse)}));
  return matches.front();
}

}  // namespace simhost
