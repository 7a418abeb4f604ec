/* Loads the built plug-in module the way a host does (dlopen + dlsym by name)
 * and checks its exported entry points: the system-and-class name query with
 * and without a buffer, and that nothing but the seven entry points is visible.
 * Usage: exports_check <path of PlugKorvelFakturyExp.so>; exit 0 when all pass. */
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

typedef int32_t (*SysAndClassName)(char*);
typedef void (*Ready)(void);

static int failures = 0;

static void check(int ok, const char* what) {
  if (!ok) {
    fprintf(stderr, "FAILED: %s\n", what);
    ++failures;
  }
}

int main(int argc, char** argv) {
  static const char* const exported[] = {
      "DllGetClassObject",        "DllCanUnloadNow",           "DllRegisterServer",
      "DllUnregisterServer",      "PluginGetSysAndClassName",  "PluginReadyForSilentInstall",
      "PluginReadyForSuperSilentInstall"};
  /* Framework functions compiled into the module; they must stay inside it. */
  static const char* const hidden[] = {"_Z18plgDllCanUnloadNowv", "_Z27plgPluginGetSysAndClassNamePc", "plgTxt"};
  const char expected[] = "PlugKorvelFakturyExp.go";
  char buffer[32];
  void* module;
  SysAndClassName name;
  size_t i;

  if (argc != 2) {
    fprintf(stderr, "usage: %s <module>\n", argv[0]);
    return 2;
  }
  module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    fprintf(stderr, "cannot load %s: %s\n", argv[1], dlerror());
    return 1;
  }
  for (i = 0; i < sizeof exported / sizeof exported[0]; ++i) check(dlsym(module, exported[i]) != NULL, exported[i]);
  for (i = 0; i < sizeof hidden / sizeof hidden[0]; ++i) check(dlsym(module, hidden[i]) == NULL, hidden[i]);

  name = (SysAndClassName)dlsym(module, "PluginGetSysAndClassName");
  if (name) {
    check(name(NULL) == 23, "length with a null buffer is 23");
    memset(buffer, 0x7F, sizeof buffer);
    check(name(buffer) == 23, "length with a buffer is 23");
    check(memcmp(buffer, expected, 24) == 0, "text and zero byte in a 24-byte buffer");
    for (i = 24; i < sizeof buffer; ++i) check(buffer[i] == 0x7F, "nothing written beyond the zero byte");
  }
  if (dlsym(module, "PluginReadyForSilentInstall")) ((Ready)dlsym(module, "PluginReadyForSilentInstall"))();
  if (dlsym(module, "PluginReadyForSuperSilentInstall")) ((Ready)dlsym(module, "PluginReadyForSuperSilentInstall"))();

  dlclose(module);
  if (failures == 0) printf("module exports: all checks passed\n");
  return failures == 0 ? 0 : 1;
}
