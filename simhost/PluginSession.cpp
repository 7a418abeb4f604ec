// The plug-in object lives only during its run, and the module is unloaded
// after the last reference to anything of it is gone.
#include "simhost/PluginSession.h"

#include "simhost/HostProcedures.h"
#include "simhost/PluginLoader.h"
#include "simhost/SimVodovi.h"

namespace simhost {

std::optional<std::string> RunPluginOnce(const std::string& modulePath, tsql::Session& session,
                                         HostSettings& settings, HostConsole console) {
  // the host's procedures belong to every database the host opens
  if (!session.HasProcedure("hp_ExterniTabulka")) RegisterHostProcedures(session);
  LoadedPlugin loaded = LoadRegisteredPlugin(kPluginProgId, kPluginModuleFile, modulePath);
  if (!loaded.notice.empty()) console.out << "vodovi-sim: " << loaded.notice << '\n';
  std::optional<std::string> failure;
  {
    ComPtr<IHePlugin2> plugin = loaded.module->CreatePlugin(loaded.record.clsid);
    ComPtr<SimVodovi> host = SimVodovi::Create(session, settings, console);
    failure = RunPlugin(*plugin.get(), *host.get());
  }
  loaded.module.reset();
  return failure;
}

}  // namespace simhost
