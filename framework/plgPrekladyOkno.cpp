// The translations window's model: validation of OK and the two directions,
// fetching language archives through a portal session that is always closed.
#include "framework/plgPrekladyOkno.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "framework/plgCilSouboru.h"
#include "framework/plgTxt.h"
#include "host/PlgError.h"

namespace {

constexpr std::int32_t kApiVer = 2;

// Delphi's Trim: every character up to the space goes from both ends.
std::string Orizni(const std::string& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && static_cast<unsigned char>(s[a]) <= ' ') ++a;
  while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ') --b;
  return s.substr(a, b - a);
}

// Writes the bytes to a new file beside the target and renames it over the
// target, so that a failure never leaves a half-written archive.
void ZapisSoubor(const std::filesystem::path& cil, const wsTranslationPortal::TByteDynArray& data) {
  std::string docasny = cil.string() + ".XXXXXX";
  const int fd = mkstemp(docasny.data());
  if (fd < 0) throw EPlgError("Soubor " + cil.string() + " nelze vytvořit: " + std::strerror(errno));
  std::size_t zapsano = 0;
  int chyba = 0;
  while (zapsano < data.size()) {
    const ssize_t n = write(fd, data.data() + zapsano, data.size() - zapsano);
    if (n < 0) {
      if (errno == EINTR) continue;
      chyba = errno;
      break;
    }
    zapsano += static_cast<std::size_t>(n);
  }
  // mkstemp creates the file for the owner only; an archive gets the usual rights.
  if (!chyba) {
    const mode_t maska = umask(0);
    umask(maska);
    if (fchmod(fd, 0666 & ~maska) != 0) chyba = errno;
  }
  if (close(fd) != 0 && !chyba) chyba = errno;
  if (!chyba && std::rename(docasny.c_str(), cil.c_str()) != 0) chyba = errno;
  if (chyba) {
    unlink(docasny.c_str());
    throw EPlgError("Soubor " + cil.string() + " nelze zapsat: " + std::strerror(chyba));
  }
}

}  // namespace

void plgStahniJazykoveSoubory(wsTranslationPortal::wsSoap& portal, const std::string& systemoveJmeno,
                              const std::string& heslo, const std::string& slozka,
                              const std::function<void(const std::string&)>& radek) {
  using namespace wsTranslationPortal;
  portal.Login(systemoveJmeno, heslo, kApiVer);
  try {
    for (const Language& jazyk : portal.GetLanguages()) {
      // The file is named by the number; a language without one cannot be stored.
      if (!jazyk.ID)
        throw EPlgError("Překladový portál vrátil jazyk " + jazyk.PubName.value_or("") + " bez čísla.");
      const std::string id = std::to_string(*jazyk.ID);
      radek(jazyk.PubName.value_or("") + " (" + id + ")");
      const TByteDynArray data = portal.GetLanguageFile(*jazyk.ID, TypeOfFile::VodoviClassicPluginLangDll);
      const std::filesystem::path soubor = std::filesystem::path(slozka) / (systemoveJmeno + "Lng" + id + ".zip");
      plgZapisNaCil(soubor.string(), std::string(data.begin(), data.end()),
                    [](const std::string& cil, const std::string& bajty) {
                      ZapisSoubor(cil, wsTranslationPortal::TByteDynArray(bajty.begin(), bajty.end()));
                    });
      radek(soubor.string() + " (" + std::to_string(data.size()) + " bytes)");
      radek("");
    }
  } catch (...) {
    // The session is closed in any case; the first fault is the one reported.
    try {
      portal.Logoff();
    } catch (const std::exception&) {
    }
    throw;
  }
  portal.Logoff();
}

TfrmPrekladyModel::TfrmPrekladyModel(TplgSmerPrenosuHlasek smer, std::string systemoveJmeno, std::string slozkaModulu,
                                     wsTranslationPortal::TwsNastaveni portal, TplgOtevriPortal otevri)
    : FSmerPrenosu(smer),
      FSystemoveJmeno(std::move(systemoveJmeno)),
      FSlozkaModulu(std::move(slozkaModulu)),
      FPortal(std::move(portal)),
      FOtevri(otevri ? std::move(otevri) : TplgOtevriPortal(&wsTranslationPortal::GetwsSoap)) {}

std::string TfrmPrekladyModel::TitulekHeslo() const { return plgTxt(163) + ":"; }
std::string TfrmPrekladyModel::TitulekZobrazitHeslo() const { return plgTxt(164); }
std::string TfrmPrekladyModel::TitulekCesta() const { return plgTxt(165) + ":"; }
std::string TfrmPrekladyModel::TitulekVysledek() const { return plgTxt(166) + ":"; }
std::string TfrmPrekladyModel::TitulekDialoguSlozky() const { return plgTxt(165); }
std::string TfrmPrekladyModel::TitulekOK() const { return plgTxt(1); }
std::string TfrmPrekladyModel::TitulekStorno() const { return plgTxt(FHotovo ? 15 : 2); }

void TfrmPrekladyModel::Pridej(const std::string& radek) {
  FVysledek.push_back(radek);
  if (FPriRadku) FPriRadku(radek);
}

TfrmPrekladyModel::TPole TfrmPrekladyModel::Potvrdit(const Vodovi& host) {
  if (FHotovo) return TPole::Zadne;
  if (Orizni(FHeslo).empty()) {
    host.ShowError(plgTxt(168));
    return TPole::Heslo;
  }
  if (FSmerPrenosu == sphNaWeb) {
    // The plug-in has no texts of its own beyond the framework's: nothing to send.
    Pridej(plgTxt(167));
  } else {
    FCesta = Orizni(FCesta);
    if (FCesta.empty()) {
      host.ShowError(plgTxt(169));
      return TPole::Cesta;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(FCesta, ec)) {
      host.ShowError(plgTxt(170));
      return TPole::Cesta;
    }
    std::unique_ptr<wsTranslationPortal::wsSoap> portal = FOtevri(FPortal, FSystemoveJmeno);
    plgStahniJazykoveSoubory(*portal, FSystemoveJmeno, FHeslo, FCesta, [this](const std::string& r) { Pridej(r); });
  }
  FHotovo = true;
  return TPole::Zadne;
}
