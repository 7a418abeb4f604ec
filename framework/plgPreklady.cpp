// The list of active languages and how it is filled: language libraries found
// beside the plug-in's module, looked up by their known exports, or the
// built-in Slovak texts; plgTxt then asks the list in order.
#include "framework/plgPreklady.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "framework/plgPrekladyJazyky.h"
#include "framework/plgTxt.h"
#include "host/PlgError.h"

namespace {

constexpr const char* kSystemoveJmeno = "PlugKorvelFakturyExp";
constexpr int kSlovenstina = 4;

struct TplgJazykVSeznamu {
  std::string cislo;  // the language number written in decimal
  std::unique_ptr<TplgAktivniJazyk> jazyk;
};

std::vector<TplgJazykVSeznamu> g_jazyky;
std::pair<int, int> g_ulozenyPar{-1, -1};
std::function<std::string(int)> g_jmenoDLL;

std::string VychoziJmenoDLL(int jazyk) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%sLng%d.DLL", kSystemoveJmeno, jazyk);
  return buf;
}

std::string TextZeSeznamuJazyku(const TplgHlaska& hlaska) {
  for (const auto& j : g_jazyky) {
    std::string text = j.jazyk->CtiOznam(hlaska.SelfIdent);
    if (!text.empty()) return text;
  }
  return std::string(hlaska.H);
}

void VyprazdniSeznam() {
  plgNastavZdrojTextu(nullptr);
  g_jazyky.clear();
}

std::string PosledniChybaDl(const char* vychozi) {
  const char* chyba = dlerror();
  return chyba ? chyba : vychozi;
}

// Loads the library and wraps it in the language object of its first known
// export; throws EPlgError with the loader's message when either fails.
std::unique_ptr<TplgAktivniJazyk> NactiJazykovouDLL(const std::string& cesta) {
  dlerror();
  void* handle = dlopen(cesta.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) throw EPlgError(PosledniChybaDl("Knihovnu nelze načíst."));

  if (void* f = dlsym(handle, "CtiOznamID"))
    return std::make_unique<TplgJazykPrekladHlasekA>(handle, reinterpret_cast<TplgPrekladHlasekA>(f));
  if (void* f = dlsym(handle, "TranslateCP"))
    return std::make_unique<TplgJazykPrekladHlasekCP>(handle, reinterpret_cast<TplgPrekladHlasekCP>(f));
  if (void* f = dlsym(handle, "CtiOznamIDW"))
    return std::make_unique<TplgJazykPrekladHlasekW>(handle, reinterpret_cast<TplgPrekladHlasekW>(f));
  if (void* f = dlsym(handle, "TranslateW"))
    return std::make_unique<TplgJazykPrekladHlasekW>(handle, reinterpret_cast<TplgPrekladHlasekW>(f));

  std::string chyba = PosledniChybaDl("Knihovna neobsahuje žádnou z očekávaných funkcí.");
  dlclose(handle);
  throw EPlgError(chyba);
}

// The address of a function of this code identifies the module it is in.
void ZnackaModulu() {}

}  // namespace

void plgNastavJmenoJazykoveDLL(std::function<std::string(int)> jmeno) { g_jmenoDLL = std::move(jmeno); }

std::string plgJmenoJazykoveDLL(int jazyk) { return g_jmenoDLL ? g_jmenoDLL(jazyk) : VychoziJmenoDLL(jazyk); }

std::string plgCestaModulu() {
  namespace fs = std::filesystem;
  Dl_info info{};
  fs::path modul;
  if (dladdr(reinterpret_cast<void*>(&ZnackaModulu), &info) && info.dli_fname && *info.dli_fname)
    modul = info.dli_fname;
  // For the main program the loader reports argv[0], which may be relative or
  // a bare name found on PATH; the kernel knows the real file.
  if (modul.empty() || !modul.is_absolute()) {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && (modul.empty() || exe.filename() == modul.filename()))
      modul = exe;
    else
      modul = fs::absolute(modul, ec);
  }
  return modul.string();
}

std::string plgSlozkaPluginu() {
  std::string slozka = std::filesystem::path(plgCestaModulu()).parent_path().string();
  if (slozka.empty() || slozka.back() != '/') slozka += '/';
  return slozka;
}

void plgLoadLanguage(const Vodovi& host, int jazyk) {
  std::string jmeno = plgJmenoJazykoveDLL(jazyk);
  if (!jmeno.empty()) {
    std::string cesta = plgSlozkaPluginu() + jmeno;
    std::error_code ec;
    if (std::filesystem::exists(cesta, ec)) {
      try {
        g_jazyky.push_back({std::to_string(jazyk), NactiJazykovouDLL(cesta)});
      } catch (const EPlgError& e) {
        host.ShowError("\001Chyba při načítání jazykového DLL\001\r" + cesta + "\r\r" + e.what());
      }
      return;
    }
  }
  if (jazyk == kSlovenstina) g_jazyky.push_back({std::to_string(jazyk), std::make_unique<TplgJazykPrekladHlasek04>()});
}

bool plgSetLanguages(const Vodovi& host, int primary, int secondary) {
  if (primary == -2) primary = g_ulozenyPar.first;
  if (secondary == -2) secondary = g_ulozenyPar.second;

  VyprazdniSeznam();
  if (primary == 0 || primary == 1) return true;

  plgLoadLanguage(host, primary);
  if (secondary != primary && secondary != -1) plgLoadLanguage(host, secondary);

  if (g_jazyky.empty()) return false;
  plgNastavZdrojTextu(&TextZeSeznamuJazyku);
  return true;
}

bool plgNactiJazykyUzivatele(const Vodovi& host) {
  std::pair<int, int> par{1, -1};
  HeQuery q = host.OpenQuery("SELECT Jazyk, Jazyk2 FROM TabUziv WHERE LoginName = SUSER_SNAME()");
  if (!q.AtEnd()) {
    Variant jazyk = q.FieldValueAt(0);
    Variant jazyk2 = q.FieldValueAt(1);
    // A user without a language is Czech; without a second language has none.
    par.first = jazyk.isNullOrEmpty() ? 1 : static_cast<int>(jazyk.asInt());
    par.second = jazyk2.isNullOrEmpty() ? -1 : static_cast<int>(jazyk2.asInt());
  }
  if (par == g_ulozenyPar) return false;
  g_ulozenyPar = par;
  plgSetLanguages(host, par.first, par.second);
  return true;
}

std::pair<int, int> plgUlozeneJazyky() { return g_ulozenyPar; }

std::vector<int> plgAktivniJazyky() {
  std::vector<int> cisla;
  for (const auto& j : g_jazyky) cisla.push_back(std::stoi(j.cislo));
  return cisla;
}

void plgResetJazyku() {
  VyprazdniSeznam();
  g_ulozenyPar = {-1, -1};
}
