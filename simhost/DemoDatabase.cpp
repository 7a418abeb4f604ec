// The demo database's order of work around the plug-in's installation.
#include "simhost/DemoDatabase.h"

#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "simhost/PluginSession.h"
#include "simhost/bridge/TsqlSession.h"
#include "simhost/demo/DemoData.h"
#include "simhost/schema/HostSchema.h"

namespace simhost {

namespace {

long long CountOf(tsql::Session& session, const std::string& sql) {
  const tsql::BatchResult r = session.Execute(sql);
  if (!r.ok()) throw std::runtime_error(r.errors.front().message);
  if (!r.lastResult || r.lastResult->rows.empty()) return 0;
  return r.lastResult->rows.front().front().asInt();
}

// The installation reports a failed step in its window only; the demo must
// not go on without the plug-in's rows.
void CheckInstalled(tsql::Session& session) {
  if (CountOf(session, "SELECT COUNT(*) FROM TabPluginInfo WHERE NazevSys = N'PlugKorvelFakturyExp' AND ZmenyOK = 1") != 1)
    throw std::runtime_error("Instalace pluginu PlugKorvelFakturyExp nebyla dokončena (TabPluginInfo).");
  if (CountOf(session, "SELECT COUNT(*) FROM TabExtKom WHERE IdBrowse = 29 AND UP = N'PlugKorvelFakturyExp.go'") < 1)
    throw std::runtime_error("Instalace pluginu PlugKorvelFakturyExp nezaregistrovala akci exportu (TabExtKom).");
}

}  // namespace

void InstallPlugin(tsql::Session& session, const PluginInstallation& install) {
  install();
  CheckInstalled(session);
}

void PrepareDemoDatabase(tsql::Session& session, const std::string& exportDir, int documents,
                         const PluginInstallation& install) {
  const tsql::BatchResult begin = session.Execute("BEGIN TRANSACTION");
  if (!begin.ok()) throw std::runtime_error(begin.errors.front().message);
  DemoSettings settings;
  try {
    CreateHostSchema(session);
    settings = FillDemoData(session, exportDir, documents);
  } catch (...) {
    session.Execute("IF @@TRANCOUNT > 0 ROLLBACK");
    throw;
  }
  const tsql::BatchResult commit = session.Execute("COMMIT");
  if (!commit.ok()) throw std::runtime_error(commit.errors.front().message);

  InstallPlugin(session, install);
  StoreDemoSettings(session, settings);
}

PluginInstallation ModuleInstallation(tsql::Session& session, std::string modulePath, HostSettings host,
                                      HostConsole console) {
  return [&session, modulePath = std::move(modulePath), host, console]() {
    HostSettings settings = host;
    settings.browseNumber = kPluginBrowse;
    settings.externalActionId = kInstallCommand;
    if (const auto failure = RunPluginOnce(modulePath, session, settings, console))
      throw std::runtime_error("Instalace pluginu PlugKorvelFakturyExp selhala: " + *failure);
  };
}

PluginInstallation ModuleInstallation(tsql::Session& session, std::string modulePath, std::ostream& console) {
  auto noUser = std::make_shared<std::istringstream>();
  PluginInstallation run = ModuleInstallation(session, std::move(modulePath), HostSettings{}, HostConsole{console, *noUser});
  return [run, noUser, &console]() {
    // the installation window writes its lines to the standard output; here they belong to `console`
    std::streambuf* const standard = std::cout.rdbuf(console.rdbuf());
    try {
      run();
    } catch (...) {
      std::cout.rdbuf(standard);
      throw;
    }
    std::cout.rdbuf(standard);
  };
}

}  // namespace simhost
