// One run of the plug-in as the host starts it: load the registered module,
// create the plug-in object, call Run with a host over the database, unload.
#pragma once

#include <optional>
#include <string>

#include "simhost/HostSettings.h"

namespace tsql {
class Database;
class Session;
}

namespace simhost {

inline constexpr const char* kPluginProgId = "PlugKorvelFakturyExp.go";
inline constexpr const char* kPluginModuleFile = "PlugKorvelFakturyExp.so";
inline constexpr int kPluginBrowse = 871;       // the host's browse of installed plug-ins
inline constexpr int kInstallCommand = -3;      // automatic installation

// modulePath: the module to load; empty: the one the registration record
// names. The host's procedures are registered on the session when missing. Returns the plug-in's error message when Run fails; throws
// std::runtime_error when the module cannot be loaded or the object created.
std::optional<std::string> RunPluginOnce(const std::string& modulePath, tsql::Session& session,
                                         HostSettings& settings, HostConsole console);
// The same over a database whose procedures are its own (a server's).
std::optional<std::string> RunPluginOnce(const std::string& modulePath, tsql::Database& database,
                                         HostSettings& settings, HostConsole console);

}  // namespace simhost
