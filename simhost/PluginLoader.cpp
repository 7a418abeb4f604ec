// The host's side of the in-process COM server contract, with dlopen.
#include "simhost/PluginLoader.h"

#include "simhost/HostTexts.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "host/Text.h"

namespace fs = std::filesystem;

namespace simhost {

namespace {

std::string hex(HRESULT hr) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(hr));
  return buf;
}

std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool sameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec) && !ec;
}

// Sets an environment variable for the lifetime of the object.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnvironment() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace

std::optional<GUID> ParseGuid(const std::string& input) {
  std::string t = trim(input);
  if (t.size() == 38 && t.front() == '{' && t.back() == '}') t = t.substr(1, 36);
  if (t.size() != 36 || t[8] != '-' || t[13] != '-' || t[18] != '-' || t[23] != '-') return std::nullopt;
  std::string digits;
  for (size_t i = 0; i < t.size(); ++i) {
    if (i == 8 || i == 13 || i == 18 || i == 23) continue;
    if (hexDigit(t[i]) < 0) return std::nullopt;
    digits += t[i];
  }
  auto value = [&](size_t from, size_t count) {
    std::uint64_t v = 0;
    for (size_t i = 0; i < count; ++i) v = v * 16 + static_cast<std::uint64_t>(hexDigit(digits[from + i]));
    return v;
  };
  GUID g{};
  g.Data1 = static_cast<std::uint32_t>(value(0, 8));
  g.Data2 = static_cast<std::uint16_t>(value(8, 4));
  g.Data3 = static_cast<std::uint16_t>(value(12, 4));
  for (int i = 0; i < 8; ++i) g.Data4[i] = static_cast<std::uint8_t>(value(16 + 2 * i, 2));
  return g;
}

std::string GuidToString(const GUID& g) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
                g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return buf;
}

std::optional<RegistrationRecord> ParseRegistrationRecord(const std::string& text) {
  RegistrationRecord record;
  bool haveClsid = false;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = trim(line.substr(0, eq));
    const std::string value = trim(line.substr(eq + 1));
    if (key == "ProgID") {
      record.progId = value;
    } else if (key == "CLSID") {
      auto g = ParseGuid(value);
      if (!g) return std::nullopt;
      record.clsid = *g;
      haveClsid = true;
    } else if (key == "Module") {
      record.module = value;
    } else if (key == "ThreadingModel") {
      record.threadingModel = value;
    }
  }
  if (record.progId.empty() || !haveClsid || record.module.empty()) return std::nullopt;
  return record;
}

std::optional<RegistrationRecord> ReadRegistrationRecord(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return ParseRegistrationRecord(text.str());
}

std::string ProgramDirectory() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return fs::current_path().string();
  return exe.parent_path().string();
}

std::string RegistryDirectory(const std::string& moduleFileName) {
  if (const char* dir = std::getenv("VODOVI_REGISTRY_DIR"); dir && *dir) return dir;
  const fs::path beside = fs::path(ProgramDirectory()) / "registry";
  std::error_code ec;
  if (moduleFileName.empty() || fs::exists(fs::path(ProgramDirectory()) / moduleFileName, ec)) return beside.string();
  // Installed: the program's folder is shared and not the user's to write.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
    return (fs::path(data) / "vodovi-sim" / "registry").string();
  if (const char* home = std::getenv("HOME"); home && *home)
    return (fs::path(home) / ".local" / "share" / "vodovi-sim" / "registry").string();
  return beside.string();
}

std::string DefaultModulePath(const std::string& moduleFileName) {
  const fs::path program = ProgramDirectory();
  std::error_code ec;
  if (fs::exists(program / moduleFileName, ec)) return (program / moduleFileName).string();
  // The installed layout, then the one of earlier installations.
  for (const fs::path& folder : {fs::path(VODOVI_MODULE_DIR), fs::path("lib") / fs::path(moduleFileName).stem()}) {
    const fs::path installed = (program / ".." / folder / moduleFileName).lexically_normal();
    if (fs::exists(installed, ec)) return installed.string();
  }
  return (program / moduleFileName).string();
}

std::string LocateModule(const std::string& progId, const std::string& moduleFileName,
                         const std::string& explicitModulePath) {
  if (!explicitModulePath.empty()) return fs::absolute(explicitModulePath).string();
  const auto record = ReadRegistrationRecord((fs::path(RegistryDirectory(moduleFileName)) / (progId + ".reg")).string());
  std::error_code ec;
  // A record naming a module that is gone is replaced by the program's own on the next load.
  return record && fs::exists(record->module, ec) ? record->module : DefaultModulePath(moduleFileName);
}

std::optional<std::string> ReadModuleVersion(const std::string& modulePath) {
  std::ifstream in(modulePath, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string data = bytes.str();
  const std::string marker = "VODOVI-MODULE-VERSION:";
  const size_t at = data.find(marker);
  if (at == std::string::npos) return std::nullopt;
  const size_t start = at + marker.size();
  const size_t end = data.find('\0', start);
  if (end == std::string::npos || end == start || end - start > 40) return std::nullopt;
  return data.substr(start, end - start);
}

std::unique_ptr<PluginModule> PluginModule::Load(const std::string& path) {
  dlerror();
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    throw std::runtime_error(Fmt(Tr("The plug-in module {} cannot be loaded: {}"), {path, why ? why : Tr("unknown error")}));
  }
  return std::unique_ptr<PluginModule>(new PluginModule(handle, path));
}

PluginModule::~PluginModule() {
  // A module whose objects are still alive must stay loaded; the process
  // ends soon after, which unloads it.
  if (CanUnloadNow())
    dlclose(handle_);
  else
    keptLoaded_ = true;
}

void* PluginModule::symbol(const char* name) const {
  dlerror();
  return dlsym(handle_, name);
}

std::string PluginModule::SysAndClassName() const {
  auto fn = reinterpret_cast<PFN_PluginGetSysAndClassName>(symbol("PluginGetSysAndClassName"));
  if (!fn) return {};
  const std::int32_t length = fn(nullptr);
  if (length <= 0) return {};
  std::string buffer(static_cast<size_t>(length) + 1, '\0');
  fn(buffer.data());
  buffer.resize(static_cast<size_t>(length));
  return buffer;
}

HRESULT PluginModule::RegisterServer() const {
  auto fn = reinterpret_cast<PFN_DllRegisterServer>(symbol("DllRegisterServer"));
  return fn ? fn() : E_NOTIMPL;
}

bool PluginModule::CanUnloadNow() const {
  auto fn = reinterpret_cast<PFN_DllCanUnloadNow>(symbol("DllCanUnloadNow"));
  return !fn || fn() == S_OK;
}

ComPtr<IHePlugin2> PluginModule::CreatePlugin(const CLSID& clsid) const {
  auto getClassObject = reinterpret_cast<PFN_DllGetClassObject>(symbol("DllGetClassObject"));
  if (!getClassObject) throw std::runtime_error(Fmt(Tr("The module {} has no export DllGetClassObject."), {path_}));
  ComPtr<IClassFactory> factory;
  HRESULT hr = getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(factory.put()));
  if (FAILED(hr) || !factory)
    throw std::runtime_error("DllGetClassObject(" + GuidToString(clsid) + ") selhalo: " + hex(hr));
  ComPtr<IHePlugin2> plugin;
  hr = factory->CreateInstance(nullptr, IID_IHePlugin2, reinterpret_cast<void**>(plugin.put()));
  if (FAILED(hr) || !plugin) throw std::runtime_error("CreateInstance(IHePlugin2) selhalo: " + hex(hr));
  return plugin;
}

namespace {

// Registers the module into a private folder and reads its record there.
RegistrationRecord registerPrivately(const PluginModule& module, const std::string& progId) {
  char pattern[] = "/tmp/vodovi-registry-XXXXXX";
  const char* dir = mkdtemp(pattern);
  if (!dir) throw std::runtime_error(Tr("The temporary registration folder cannot be created."));
  std::optional<RegistrationRecord> record;
  HRESULT hr;
  {
    ScopedEnvironment env("VODOVI_REGISTRY_DIR", dir);
    hr = module.RegisterServer();
  }
  if (SUCCEEDED(hr)) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
      auto r = ReadRegistrationRecord(entry.path().string());
      if (r && (progId.empty() || r->progId == progId)) record = r;
    }
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  if (!record)
    throw std::runtime_error("Modul " + module.path() + " se nezaregistroval (DllRegisterServer: " + hex(hr) + ").");
  record->module = module.path();
  return *record;
}

}  // namespace

LoadedPlugin LoadRegisteredPlugin(const std::string& progId, const std::string& moduleFileName,
                                  const std::string& explicitModulePath) {
  const std::string registry = RegistryDirectory(moduleFileName);
  if (!explicitModulePath.empty()) {
    const std::string path = fs::absolute(explicitModulePath).string();
    LoadedPlugin loaded{PluginModule::Load(path), {}, {}};
    std::string name = loaded.module->SysAndClassName();
    if (name.empty()) name = progId;
    auto record = ReadRegistrationRecord((fs::path(registry) / (name + ".reg")).string());
    loaded.record = record && sameFile(record->module, path) ? *record : registerPrivately(*loaded.module, name);
    return loaded;
  }

  const std::string recordFile = (fs::path(registry) / (progId + ".reg")).string();
  auto record = ReadRegistrationRecord(recordFile);
  std::string notice;
  if (std::error_code ec; record && !fs::exists(record->module, ec)) {
    // An installation moved or removed since the record was written: the
    // program's own module takes its place instead of a load that must fail.
    notice = Fmt(Tr("The registration record {} named the module {}, which no longer exists; the module {} is "
                    "registered instead."),
                 {recordFile, record->module, DefaultModulePath(moduleFileName)});
    record.reset();
  }
  if (!record) {
    // Not registered yet: the module where it is installed registers itself.
    const std::string path = DefaultModulePath(moduleFileName);
    auto module = PluginModule::Load(path);
    std::error_code ec;
    fs::create_directories(registry, ec);
    HRESULT hr;
    {
      ScopedEnvironment env("VODOVI_REGISTRY_DIR", registry);
      hr = module->RegisterServer();
    }
    record = ReadRegistrationRecord(recordFile);
    if (!record)
      throw std::runtime_error(Fmt(Tr("The plug-in {} is not registered: DllRegisterServer of the module {} ({}) wrote "
                                      "no record {}."),
                                   {progId, path, hex(hr), recordFile}));
    if (sameFile(record->module, path)) return {std::move(module), *record, notice};
  }
  return {PluginModule::Load(record->module), *record, notice};
}

std::optional<std::string> RunPlugin(IHePlugin2& plugin, IVodovi& host, HRESULT* result) {
  SysFreeString(TakeErrorDescription());  // no stale text from earlier calls
  const HRESULT hr = plugin.Run(&host);
  if (result) *result = hr;
  if (SUCCEEDED(hr)) return std::nullopt;
  BSTR description = TakeErrorDescription();
  std::string text = BstrToUtf8(description);
  SysFreeString(description);
  if (text.empty()) text = Fmt(Tr("The plug-in ended with the error {}."), {hex(hr)});
  return text;
}

}  // namespace simhost
