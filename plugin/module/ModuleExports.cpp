// The module's exported entry points (C linkage), as the host resolves them.
#include "host/com/ComTypes.h"

#define PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

PLUGIN_EXPORT HRESULT DllGetClassObject(REFCLSID, REFIID, void** ppv) {
  if (ppv) *ppv = nullptr;
  return CLASS_E_CLASSNOTAVAILABLE;
}
PLUGIN_EXPORT HRESULT DllCanUnloadNow() { return S_OK; }
PLUGIN_EXPORT HRESULT DllRegisterServer() { return E_NOTIMPL; }
PLUGIN_EXPORT HRESULT DllUnregisterServer() { return E_NOTIMPL; }
PLUGIN_EXPORT std::int32_t PluginGetSysAndClassName(char*) { return 0; }
PLUGIN_EXPORT void PluginReadyForSilentInstall() {}
PLUGIN_EXPORT void PluginReadyForSuperSilentInstall() {}
