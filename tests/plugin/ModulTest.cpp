// The built plug-in module loaded as a host loads it: class factory, object
// lifetime and unload permission, a call across the module boundary, and the
// registration record.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/Text.h"
#include "host/ddPlugin_TLB.h"
#include "framework/plgKonfigBase.h"
#include "plugin/plgModul.h"
#include "testing/ScriptedVodovi.h"

namespace fs = std::filesystem;

namespace {

const char* const ModulePath = TEST_BIN_DIR "/PlugKorvelFakturyExp.so";

class Modul : public ::testing::Test {
 protected:
  void SetUp() override {
    // RTLD_NOW resolves the module's symbols at once, so an unresolved one fails here with a
    // readable message and not in the middle of a test.
    handle = dlopen(ModulePath, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    getClassObject = reinterpret_cast<PFN_DllGetClassObject>(dlsym(handle, "DllGetClassObject"));
    canUnloadNow = reinterpret_cast<PFN_DllCanUnloadNow>(dlsym(handle, "DllCanUnloadNow"));
    registerServer = reinterpret_cast<PFN_DllRegisterServer>(dlsym(handle, "DllRegisterServer"));
    unregisterServer = reinterpret_cast<PFN_DllUnregisterServer>(dlsym(handle, "DllUnregisterServer"));
    ASSERT_TRUE(getClassObject && canUnloadNow && registerServer && unregisterServer);
    ASSERT_TRUE(plgStringToGuid("{5A1E9445-6FF7-40F1-9635-607C3B738027}", clsid));
  }
  void TearDown() override {
    // TearDown also runs after a failed SetUp, when the handle can still be null.
    if (handle) dlclose(handle);
  }

  // The caller owns the returned reference and must Release it. EXPECT is used because ASSERT
  // cannot return from a function with a result.
  IClassFactory* factory() {
    IClassFactory* f = nullptr;
    EXPECT_EQ(getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&f)), S_OK);
    return f;
  }

  void* handle = nullptr;
  PFN_DllGetClassObject getClassObject = nullptr;
  PFN_DllCanUnloadNow canUnloadNow = nullptr;
  PFN_DllRegisterServer registerServer = nullptr;
  PFN_DllUnregisterServer unregisterServer = nullptr;
  GUID clsid{};
};

std::string readFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST_F(Modul, FactoryMakesThePluginObjectAndUnloadWaitsForIt) {
  // Starts as a non-null value, so the check below proves that a refused call clears the output
  // pointer.
  void* none = reinterpret_cast<void*>(1);
  GUID other = clsid;
  // Flipping one bit is enough to make a class ID the module does not know.
  other.Data1 ^= 1;
  EXPECT_EQ(getClassObject(other, IID_IClassFactory, &none), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(none, nullptr);

  IClassFactory* f = factory();
  ASSERT_NE(f, nullptr);
  // Holding the factory alone does not keep the module loaded; a living plug-in object or a server
  // lock does, as the checks below show.
  EXPECT_EQ(canUnloadNow(), S_OK);
  void* aggregated = nullptr;
  EXPECT_EQ(f->CreateInstance(reinterpret_cast<IUnknown*>(f), IID_IUnknown, &aggregated), CLASS_E_NOAGGREGATION);

  DUvEdured3* plugin = nullptr;
  ASSERT_EQ(f->CreateInstance(nullptr, IID_DUvEdured3, reinterpret_cast<void**>(&plugin)), S_OK);
  EXPECT_EQ(canUnloadNow(), S_FALSE);
  float level = 0;
  EXPECT_EQ(plugin->InterfaceLevel(&level), S_OK);
  EXPECT_EQ(level, 36.0f);
  plugin->Release();
  EXPECT_EQ(canUnloadNow(), S_OK);

  // The lock works without any object: the plug-in was released above, yet unloading is refused
  // until the matching LockServer(0).
  EXPECT_EQ(f->LockServer(1), S_OK);
  EXPECT_EQ(canUnloadNow(), S_FALSE);
  EXPECT_EQ(f->LockServer(0), S_OK);
  EXPECT_EQ(canUnloadNow(), S_OK);
  f->Release();
}

TEST_F(Modul, RunAcrossTheModuleBoundary) {
  IClassFactory* f = factory();
  IHePlugin2* plugin = nullptr;
  ASSERT_EQ(f->CreateInstance(nullptr, IID_IHePlugin2, reinterpret_cast<void**>(&plugin)), S_OK);
  auto host = ScriptedVodovi::create();
  host->BrowseNumberValue = 871;
  host->ExternalActionIDValue = -7;
  EXPECT_EQ(plugin->Run(host.get()), S_OK);
  EXPECT_EQ(host->warnings(), std::vector<std::string>{"Tento plugin nepodporuje automatickou odinstalaci."});

  host->ExternalActionIDValue = 0;
  // Command 0 goes through the version checks, unlike -7 above, which is answered before them.
  // 0x09000000 is below the minimum, so the error text must come back across the module boundary.
  host->SQLServerVersionValue = 0x09000000;
  EXPECT_EQ(plugin->Run(host.get()), E_UNEXPECTED);
  BSTR d = TakeErrorDescription();
  EXPECT_NE(BstrToUtf8(d).find("MS SQL Server 2008 SP1"), std::string::npos);
  SysFreeString(d);
  plugin->Release();
  f->Release();
  // Only the test's own reference is left, so the module kept none after its calls.
  EXPECT_EQ(host->refCount(), 1u);
}

TEST_F(Modul, RegistrationRecordIsWrittenAndRemovedIdempotently) {
  // mkdtemp writes the final name into this buffer, so it must be a writable array ending in six X
  // characters.
  char templ[] = "/tmp/vodovi-registry-XXXXXX";
  ASSERT_NE(mkdtemp(templ), nullptr);
  const fs::path dir = fs::path(templ) / "nested" / "registry";  // folders made as needed
  const fs::path record = dir / "PlugKorvelFakturyExp.go.reg";
  ASSERT_EQ(setenv("VODOVI_REGISTRY_DIR", dir.c_str(), 1), 0);

  EXPECT_EQ(unregisterServer(), S_OK) << "removing a missing record";
  EXPECT_EQ(registerServer(), S_OK);
  // Registering again must replace the record with the same content, not append to it or fail.
  EXPECT_EQ(registerServer(), S_OK);
  const std::string expected = "ProgID=PlugKorvelFakturyExp.go\n"
                               "CLSID={5A1E9445-6FF7-40F1-9635-607C3B738027}\n"
                               "Module=" + fs::canonical(ModulePath).string() + "\n"
                               "ThreadingModel=Apartment\n";
  EXPECT_EQ(readFile(record), expected);
  std::size_t files = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 1u) << "no temporary file left behind";
  EXPECT_EQ(unregisterServer(), S_OK);
  EXPECT_FALSE(fs::exists(record));
  EXPECT_EQ(unregisterServer(), S_OK);

  unsetenv("VODOVI_REGISTRY_DIR");
  fs::remove_all(templ);
}

TEST(ModulRegistrace, DefaultFolderIsBesideTheModule) {
  // The variable overrides the default folder, so it is cleared before the first check and again
  // at the end, where it would otherwise affect later tests in this process.
  unsetenv("VODOVI_REGISTRY_DIR");
  EXPECT_EQ(plgSlozkaRegistrace("/opt/vodovi/plugins/PlugKorvelFakturyExp.so"), "/opt/vodovi/plugins/registry");
  setenv("VODOVI_REGISTRY_DIR", "/srv/reg", 1);
  EXPECT_EQ(plgSlozkaRegistrace("/opt/vodovi/plugins/PlugKorvelFakturyExp.so"), "/srv/reg");
  unsetenv("VODOVI_REGISTRY_DIR");
}

TEST(ModulRegistrace, NamesAreHandedOverInCodePage1250) {
  EXPECT_EQ(plgDoWindows1250("PlugKorvelFakturyExp.go"), "PlugKorvelFakturyExp.go");
  EXPECT_EQ(plgDoWindows1250("Škoda ř"), "\x8Akoda \xF8");
  // Three UTF-8 bytes form one character and give one question mark. The literal is split because
  // b is a hexadecimal digit and would otherwise be read as part of the escape before it.
  EXPECT_EQ(plgDoWindows1250("a\xE6\x97\xA5" "b"), "a?b");  // a character the code page lacks
}

}  // namespace
