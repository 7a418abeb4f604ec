// Loading a plug-in module the way the host does with an in-process COM
// server: find its registration record, load the module, create the plug-in
// object through the class factory, and unload only when the module allows it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "host/ComPtr.h"
#include "host/ddPlugin_TLB.h"

namespace simhost {

// The registration record a module's DllRegisterServer writes
// ("<ProgID>.reg": lines ProgID=, CLSID={...}, Module=, ThreadingModel=).
struct RegistrationRecord {
  std::string progId;
  CLSID clsid{};
  std::string module;
  std::string threadingModel;
};

// Parses the record's text; nothing when ProgID, CLSID or Module is missing
// or the CLSID is no GUID.
std::optional<RegistrationRecord> ParseRegistrationRecord(const std::string& text);
std::optional<RegistrationRecord> ReadRegistrationRecord(const std::string& file);

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (braces optional, any case).
std::optional<GUID> ParseGuid(const std::string& text);
std::string GuidToString(const GUID& guid);  // upper case, in braces

// The folder of the registration records: $VODOVI_REGISTRY_DIR; else
// "registry" beside the running program when the module runs beside it (the
// build folder); else the user's own registry, as per-user COM registration
// does: $XDG_DATA_HOME/vodovi-sim/registry or ~/.local/share/vodovi-sim/registry.
std::string RegistryDirectory(const std::string& moduleFileName = {});
// Where the module is when nothing names it: beside the program (the build
// folder), else in lib/<triplet>/<module name> beside the program's bin folder
// (installed: /usr/bin/vodovi-sim, /usr/lib/x86_64-linux-gnu/PlugKorvelFakturyExp/).
std::string DefaultModulePath(const std::string& moduleFileName);
// The module the host would load, without loading or registering anything:
// the explicit path, else the one the registration record names, else the default.
std::string LocateModule(const std::string& progId, const std::string& moduleFileName,
                         const std::string& explicitModulePath);
// The version in the module file's version record ("1.0.2026.0226"); nothing
// when the file cannot be read or has no record.
std::optional<std::string> ReadModuleVersion(const std::string& modulePath);
// The folder of the running program.
std::string ProgramDirectory();

class PluginModule {
 public:
  // Loads the module file; throws std::runtime_error naming the cause.
  static std::unique_ptr<PluginModule> Load(const std::string& path);
  ~PluginModule();
  PluginModule(const PluginModule&) = delete;
  PluginModule& operator=(const PluginModule&) = delete;

  const std::string& path() const { return path_; }
  // PluginGetSysAndClassName: "PlugKorvelFakturyExp.go".
  std::string SysAndClassName() const;
  HRESULT RegisterServer() const;
  // DllGetClassObject -> IClassFactory -> CreateInstance(IID_IHePlugin2);
  // throws std::runtime_error with the failing step and its result.
  ComPtr<IHePlugin2> CreatePlugin(const CLSID& clsid) const;
  bool CanUnloadNow() const;
  // True when the destructor left the module loaded because it was still in use.
  bool keptLoaded() const { return keptLoaded_; }

 private:
  PluginModule(void* handle, std::string path) : handle_(handle), path_(std::move(path)) {}
  void* symbol(const char* name) const;

  void* handle_;
  std::string path_;
  bool keptLoaded_ = false;
};

// Finds the plug-in's record and loads its module. With an explicit module
// path that module is loaded; its record is taken from the registry folder
// when it names that module, else the module registers itself into a
// private folder. Without a path the record "<progId>.reg" names the module;
// when there is none, "<module file name>" beside the program is registered
// first (its DllRegisterServer writes the record), and so it is when the
// record names a module that no longer exists (`notice` then says so).
struct LoadedPlugin {
  std::unique_ptr<PluginModule> module;
  RegistrationRecord record;
  std::string notice;
};
LoadedPlugin LoadRegisteredPlugin(const std::string& progId, const std::string& moduleFileName,
                                  const std::string& explicitModulePath);

// Runs the plug-in with the host. On a failing result the error information
// (the plug-in's message) is returned; nothing on success.
std::optional<std::string> RunPlugin(IHePlugin2& plugin, IVodovi& host, HRESULT* result = nullptr);

}  // namespace simhost
