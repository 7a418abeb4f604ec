// The real plug-in module loaded as the host loads an in-process COM server:
// registration record, exports, class factory, unload permission.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "simhost/PluginLoader.h"

namespace {

const std::string kModule = std::string(TEST_BIN_DIR) + "/PlugKorvelFakturyExp.so";
const GUID kPluginClass = {0x5A1E9445, 0x6FF7, 0x40F1, {0x96, 0x35, 0x60, 0x7C, 0x3B, 0x73, 0x80, 0x27}};

class PluginModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/simhost-registry-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    registry_ = pattern;
    setenv("VODOVI_REGISTRY_DIR", registry_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("VODOVI_REGISTRY_DIR");
    std::error_code ec;
    std::filesystem::remove_all(registry_, ec);
  }
  std::filesystem::path registry_;
};

}  // namespace

TEST_F(PluginModuleTest, UnregisteredModuleBesideTheProgramRegistersItself) {
  const simhost::LoadedPlugin loaded =
      simhost::LoadRegisteredPlugin("PlugKorvelFakturyExp.go", "PlugKorvelFakturyExp.so", "");
  EXPECT_EQ(loaded.record.progId, "PlugKorvelFakturyExp.go");
  EXPECT_EQ(loaded.record.clsid, kPluginClass);
  EXPECT_EQ(loaded.record.threadingModel, "Apartment");
  EXPECT_TRUE(std::filesystem::equivalent(loaded.record.module, kModule));
  EXPECT_TRUE(std::filesystem::exists(registry_ / "PlugKorvelFakturyExp.go.reg"));
  EXPECT_EQ(loaded.module->SysAndClassName(), "PlugKorvelFakturyExp.go");
}

TEST_F(PluginModuleTest, ExplicitModuleIsRegisteredPrivatelyWithoutTouchingTheRegistry) {
  const simhost::LoadedPlugin loaded = simhost::LoadRegisteredPlugin("PlugKorvelFakturyExp.go", "", kModule);
  EXPECT_EQ(loaded.record.clsid, kPluginClass);
  EXPECT_TRUE(std::filesystem::is_empty(registry_));
}

// An installation moved or removed since its record was written: the
// program's own module takes the record over, and the notice says so.
TEST_F(PluginModuleTest, RecordNamingAMissingModuleIsReplacedByTheProgramsOwn) {
  {
    std::ofstream f(registry_ / "PlugKorvelFakturyExp.go.reg");
    f << "ProgID=PlugKorvelFakturyExp.go\nCLSID={5A1E9445-6FF7-40F1-9635-607C3B738027}\n"
         "Module=/nonexistent/PlugKorvelFakturyExp.so\nThreadingModel=Apartment\n";
  }
  const simhost::LoadedPlugin loaded =
      simhost::LoadRegisteredPlugin("PlugKorvelFakturyExp.go", "PlugKorvelFakturyExp.so", "");
  EXPECT_TRUE(std::filesystem::equivalent(loaded.record.module, kModule));
  EXPECT_NE(loaded.notice.find("/nonexistent/PlugKorvelFakturyExp.so"), std::string::npos) << loaded.notice;
  std::ifstream record(registry_ / "PlugKorvelFakturyExp.go.reg");
  const std::string text((std::istreambuf_iterator<char>(record)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.find("/nonexistent/"), std::string::npos) << text;
}

TEST_F(PluginModuleTest, PluginObjectComesFromTheClassFactoryAndTheModuleMayUnloadAfterwards) {
  auto module = simhost::PluginModule::Load(kModule);
  {
    ComPtr<IHePlugin2> plugin = module->CreatePlugin(kPluginClass);
    ASSERT_TRUE(plugin);
    ComPtr<DUvEdured3> level;
    ASSERT_EQ(plugin->QueryInterface(IID_DUvEdured3, reinterpret_cast<void**>(level.put())), S_OK);
    float value = 0;
    ASSERT_EQ(level->InterfaceLevel(&value), S_OK);
    EXPECT_EQ(value, 36.0f);
    EXPECT_FALSE(module->CanUnloadNow());  // objects are alive
  }
  EXPECT_TRUE(module->CanUnloadNow());
  const GUID other = {0x12345678, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
  EXPECT_THROW(module->CreatePlugin(other), std::runtime_error);
  module.reset();  // unloads
}
