// The module's exported entry points (C linkage), as the host resolves them.
// Everything else in the module stays hidden (exports.map).
#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <string>

#include "export/qt/plgOknaQt.h"
#include "host/com/ComTypes.h"
#include "plugin/plgModul.h"

#define PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Absolute path of this module file.
std::string CestaModulu() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&CestaModulu), &info) || !info.dli_fname) return {};
  char plna[PATH_MAX];
  if (realpath(info.dli_fname, plna)) return plna;
  return info.dli_fname;
}

// The windows are connected when the module is loaded; each shows itself
// only when the host runs a Qt application.
[[maybe_unused]] const bool oknaPripojena = (plgPripojOknaQt(), true);

}  // namespace

PLUGIN_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  return plgDllGetClassObject(clsid, riid, ppv);
}

PLUGIN_EXPORT HRESULT DllCanUnloadNow() { return plgDllCanUnloadNow(); }

PLUGIN_EXPORT HRESULT DllRegisterServer() {
  const std::string modul = CestaModulu();
  if (modul.empty()) return E_FAIL;
  return plgZapisRegistraci(plgSlozkaRegistrace(modul), modul);
}

PLUGIN_EXPORT HRESULT DllUnregisterServer() { return plgSmazRegistraci(plgSlozkaRegistrace(CestaModulu())); }

PLUGIN_EXPORT std::int32_t PluginGetSysAndClassName(char* buffer) { return plgPluginGetSysAndClassName(buffer); }

// No effect: their presence tells the host that silent installation is supported.
PLUGIN_EXPORT void PluginReadyForSilentInstall() {}
PLUGIN_EXPORT void PluginReadyForSuperSilentInstall() {}
