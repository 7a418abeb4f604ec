// A demo host database made the way an administrator makes one: the host's
// schema and data, the plug-in installed by its own installation, then the
// organisation settings in the attributes that installation created.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include "simhost/HostSettings.h"

namespace tsql {
class Session;
}

namespace simhost {

// Installs the plug-in into the session's database; throws on failure.
using PluginInstallation = std::function<void()>;

// Runs `install` and checks that it registered the plug-in (TabPluginInfo,
// changes complete) and its export action (TabExtKom); throws std::runtime_error otherwise.
void InstallPlugin(tsql::Session& session, const PluginInstallation& install);

// In an empty database: the host schema with the demo data that needs no
// plug-in attribute (one transaction), then `install`, a check that it
// registered the plug-in and its export action, then the demo's settings.
// Throws std::runtime_error (std::invalid_argument for an export folder too
// long for its setting).
void PrepareDemoDatabase(tsql::Session& session, const std::string& exportDir, int documents,
                         const PluginInstallation& install);

// The installation as the host's plug-in browse starts it: the plug-in module
// (modulePath; empty: the registered one) run with browse 871 and command -3.
// `host` gives the host's versions, user answers and the like; its browse and
// action are replaced. What the plug-in shows goes to `console`.
PluginInstallation ModuleInstallation(tsql::Session& session, std::string modulePath, HostSettings host,
                                      HostConsole console);
// The same with the host's defaults and no user to answer; everything the
// plug-in shows, the installation window's lines included, goes to `console`.
PluginInstallation ModuleInstallation(tsql::Session& session, std::string modulePath, std::ostream& console);

}  // namespace simhost
