// Module-level services behind the exports.
#include "plugin/plgModul.h"

#include <errno.h>
#include <iconv.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "host/Text.h"
#include "plugin/plgKonfig.h"
#include "plugin/plgPluginObject.h"

namespace {

std::atomic<int> g_zamky{0};

// The one class factory; it lives as long as the module.
class TplgTovarna final : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
      *ppv = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (ppv) *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    return TPluginObject::Vytvor(riid, ppv);
  }
  HRESULT STDMETHODCALLTYPE LockServer(std::int32_t lock) override {
    if (lock)
      ++g_zamky;
    else if (g_zamky > 0)
      --g_zamky;
    return S_OK;
  }
};

TplgTovarna g_tovarna;

const char* const ThreadingModel = "Apartment";

}  // namespace

HRESULT plgDllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (clsid != PluginKonfig().FPluginClass_ID) return CLASS_E_CLASSNOTAVAILABLE;
  return g_tovarna.QueryInterface(riid, ppv);
}

HRESULT plgDllCanUnloadNow() { return TPluginObject::ZiveObjekty() == 0 && g_zamky == 0 ? S_OK : S_FALSE; }

int plgZamkyServeru() { return g_zamky; }

std::string plgDoWindows1250(const std::string& utf8) {
  iconv_t cd = iconv_open("WINDOWS-1250", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return utf8;
  std::string out;
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  char buf[256];
  while (inLeft > 0) {
    char* o = buf;
    std::size_t oLeft = sizeof buf;
    const std::size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
    out.append(buf, static_cast<std::size_t>(o - buf));
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
      // Skip one character the code page lacks (or a broken byte).
      out += '?';
      ++in;
      --inLeft;
      while (inLeft > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80) {
        ++in;
        --inLeft;
      }
    }
  }
  iconv_close(cd);
  return out;
}

std::int32_t plgPluginGetSysAndClassName(char* buffer) {
  const std::string jmeno = PluginKonfig().PluginProgID();
  const auto delka = static_cast<std::int32_t>(Utf8ToUtf16(jmeno).size());
  if (buffer) {
    const std::string ansi = plgDoWindows1250(jmeno);
    std::memcpy(buffer, ansi.data(), ansi.size());
    buffer[ansi.size()] = '\0';
  }
  return delka;
}

std::string plgSouborRegistrace(const std::string& slozka) {
  std::string s = slozka;
  if (!s.empty() && s.back() != '/') s += '/';
  return s + PluginKonfig().PluginProgID() + ".reg";
}

std::string plgSlozkaRegistrace(const std::string& cestaModulu) {
  if (const char* d = std::getenv("VODOVI_REGISTRY_DIR"); d && *d) return d;
  const auto lomitko = cestaModulu.rfind('/');
  const std::string slozkaModulu = lomitko == std::string::npos ? "." : cestaModulu.substr(0, lomitko);
  return slozkaModulu + "/registry";
}

HRESULT plgZapisRegistraci(const std::string& slozka, const std::string& cestaModulu) {
  const TPluginKonfigBase& k = PluginKonfig();
  std::error_code chyba;
  std::filesystem::create_directories(slozka, chyba);
  if (chyba) return E_FAIL;
  const std::string soubor = plgSouborRegistrace(slozka);
  const std::string docasny = soubor + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream f(docasny, std::ios::binary | std::ios::trunc);
    f << "ProgID=" << k.PluginProgID() << "\n"
      << "CLSID=" << plgGuidToString(k.FPluginClass_ID) << "\n"
      << "Module=" << cestaModulu << "\n"
      << "ThreadingModel=" << ThreadingModel << "\n";
    f.flush();
    if (!f) {
      std::remove(docasny.c_str());
      return E_FAIL;
    }
  }
  if (std::rename(docasny.c_str(), soubor.c_str()) != 0) {
    std::remove(docasny.c_str());
    return E_FAIL;
  }
  return S_OK;
}

HRESULT plgSmazRegistraci(const std::string& slozka) {
  const std::string soubor = plgSouborRegistrace(slozka);
  if (std::remove(soubor.c_str()) == 0 || errno == ENOENT) return S_OK;
  return E_FAIL;
}
