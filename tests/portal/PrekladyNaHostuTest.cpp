// Commands -6 and -5 of browse 871 run by the stand-in host program against
// the local translation portal: the archives written, the result lines, the
// calls the portal saw, the failures, and that the password leaks nowhere.
#include <gtest/gtest.h>

#include <filesystem>

#include "LocalPortal.h"
#include "SimProcess.h"

namespace testportal {
namespace {

namespace fs = std::filesystem;

// Distinctive enough that finding it anywhere can only mean it leaked.
const std::string kHeslo = "Tajne-Heslo-7f3a9c";

std::string VsechnyBajty() {
  std::string s;
  for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
  return s + "\r\n\n\r";
}

// Served in this order on purpose: not sorted by number or name.
std::vector<Jazyk> Jazyky() {
  return {{5, "DE", "Deutsch", VsechnyBajty()},
          {1, "EN", "English", std::string("PK\x03\x04\x14\x00\x00\x00\x08\x00", 10) + "archive"},
          {3, "SK", "Slovenčina", std::string("PK\x05\x06", 4) + std::string(18, '\0')}};
}

class PrekladyNaHostu : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(sim_.Spust({"init", sim_.db()}).status, 0);
    sim_.Nastaveni("# the local portal of the tests\nTranslationPortalAddress=" + portal_.Adresa() +
                   "\nTranslationPortalNamespace=" + LocalPortal::kNamespace + "\nTranslationPortalAllowHttp=1\n");
    cil_ = sim_.dir() / "jazyky";
    fs::create_directories(cil_);
  }

  Beh Stahni(const std::string& heslo) {
    return sim_.Spust({"plugin", sim_.db(), "--command", "-6", "--answer", "password=" + heslo, "--answer",
                       "folder=" + cil_.string()});
  }

  std::string Soubor(int id) const { return (cil_ / ("PlugKorvelFakturyExpLng" + std::to_string(id) + ".zip")).string(); }

  // Every output and every file the run left behind, the database included,
  // and the statement log of the suite.
  void OverHesloNikde(const Beh& b) {
    EXPECT_EQ(b.out.find(kHeslo), std::string::npos) << b.out;
    EXPECT_EQ(b.err.find(kHeslo), std::string::npos) << b.err;
    std::vector<fs::path> slozky{sim_.dir()};
    if (const char* log = std::getenv("VODOVI_SQL_LOG_DIR")) slozky.emplace_back(log);
    for (const fs::path& slozka : slozky) {
      std::error_code ec;
      for (const auto& e : fs::recursive_directory_iterator(slozka, ec))
        if (e.is_regular_file()) {
          EXPECT_EQ(PrectiSoubor(e.path()).find(kHeslo), std::string::npos) << e.path();
        }
    }
  }

  SimSlozka sim_;
  LocalPortal portal_{kHeslo, Jazyky()};
  fs::path cil_;
};

TEST_F(PrekladyNaHostu, DownloadWritesTheServedBytesInThePortalsOrder) {
  const Beh b = Stahni(kHeslo);
  ASSERT_EQ(b.status, 0) << b.err;

  const std::string ocekavano = "Deutsch (5)\n" + Soubor(5) + " (260 bytes)\n\n" + "English (1)\n" + Soubor(1) +
                                " (17 bytes)\n\n" + "Slovenčina (3)\n" + Soubor(3) + " (22 bytes)\n\n";
  EXPECT_EQ(b.out, ocekavano);
  for (const Jazyk& j : Jazyky()) {
    ASSERT_TRUE(fs::exists(Soubor(j.id))) << j.id;
    EXPECT_EQ(PrectiSoubor(Soubor(j.id)), j.archiv) << j.id;
  }
  // Nothing else in the folder: no temporary files left over.
  EXPECT_EQ(std::distance(fs::directory_iterator(cil_), fs::directory_iterator()), 3);

  EXPECT_EQ(portal_.Operace(), (std::vector<std::string>{"Login", "GetLanguages", "GetLanguageFile", "GetLanguageFile",
                                                         "GetLanguageFile", "Logoff"}));
  const std::vector<Volani> volani = portal_.Volani_();
  for (const Volani& v : volani) {
    EXPECT_TRUE(v.obalkaPlatna && v.akcePlatna) << v.operace << ": " << v.problem;
    EXPECT_EQ(v.userAgent, "PlugKorvelFakturyExp");
  }
  EXPECT_EQ(volani[0].pole, (std::map<std::string, std::string>{
                                {"LoginName", "PlugKorvelFakturyExp"}, {"Password", kHeslo}, {"ApiVer", "2"}}));
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_EQ(volani[2 + i].pole, (std::map<std::string, std::string>{{"Language", std::to_string(Jazyky()[i].id)},
                                                                      {"Typ", "VodoviClassicPluginLangDll"}}));
  OverHesloNikde(b);
}

TEST_F(PrekladyNaHostu, AnExistingArchiveIsReplaced) {
  { std::ofstream(Soubor(1)) << "an older and longer archive of language one"; }
  ASSERT_EQ(Stahni(kHeslo).status, 0);
  EXPECT_EQ(PrectiSoubor(Soubor(1)), Jazyky()[1].archiv);
}

struct Selhani {
  const char* nazev;
  std::function<void(LocalPortal&)> priprav;
  std::string heslo;
  std::string chyba;                 // the start of the message the host shows
  std::vector<std::string> operace;  // the calls the portal saw
  std::vector<int> zapsane;          // archives written before the failure
};

TEST_F(PrekladyNaHostu, PortalFailuresReachTheErrorHandlingAndTheSessionIsClosed) {
  const std::vector<Selhani> pripady = {
      {"login refused", [](LocalPortal&) {}, "spatne-heslo",
       "Chyba: Překladový portál odmítl přihlášení: Neplatné přihlašovací údaje.", {"Login"}, {}},
      {"fault on the second file",
       [](LocalPortal& p) { p.PoruchaPri("GetLanguageFile", "Soubor jazyka se nepodařilo sestavit.", 2); }, kHeslo,
       "Chyba: Překladový portál ohlásil chybu při GetLanguageFile: Soubor jazyka se nepodařilo sestavit.",
       {"Login", "GetLanguages", "GetLanguageFile", "GetLanguageFile", "Logoff"}, {5}},
      {"fault on the list", [](LocalPortal& p) { p.PoruchaPri("GetLanguages", "Databáze překladů není dostupná."); },
       kHeslo, "Chyba: Překladový portál ohlásil chybu při GetLanguages: Databáze překladů není dostupná.",
       {"Login", "GetLanguages", "Logoff"}, {}},
      {"connection dropped", [](LocalPortal& p) { p.ZavriPri("GetLanguages"); }, kHeslo,
       "Chyba: Spojení s překladovým portálem " + std::string() /* address follows */,
       {"Login", "GetLanguages", "Logoff"}, {}},
  };
  for (const Selhani& c : pripady) {
    SCOPED_TRACE(c.nazev);
    LocalPortal portal(kHeslo, Jazyky());
    c.priprav(portal);
    sim_.Nastaveni("TranslationPortalAddress=" + portal.Adresa() + "\nTranslationPortalAllowHttp=1\n");
    fs::remove_all(cil_);
    fs::create_directories(cil_);

    const Beh b = Stahni(c.heslo);
    EXPECT_EQ(b.status, 1);
    EXPECT_EQ(b.err.rfind(c.chyba, 0), 0u) << b.err;
    if (std::string(c.nazev) == "connection dropped") {
      EXPECT_NE(b.err.find(portal.Adresa() + " se nezdařilo (GetLanguages): "), std::string::npos) << b.err;
    }
    EXPECT_EQ(portal.Operace(), c.operace);
    std::vector<int> zapsane;
    for (const Jazyk& j : Jazyky())
      if (fs::exists(Soubor(j.id))) zapsane.push_back(j.id);
    EXPECT_EQ(zapsane, c.zapsane);
    EXPECT_EQ(std::distance(fs::directory_iterator(cil_), fs::directory_iterator()),
              static_cast<std::ptrdiff_t>(c.zapsane.size()));
    OverHesloNikde(b);
  }
}

TEST_F(PrekladyNaHostu, NoPortalListeningIsAClearError) {
  // A port that was just free: nothing answers there.
  std::string adresa;
  {
    LocalPortal zavreny(kHeslo, {});
    adresa = zavreny.Adresa();
  }
  sim_.Nastaveni("TranslationPortalAddress=" + adresa + "\nTranslationPortalAllowHttp=1\n");
  const Beh b = Stahni(kHeslo);
  EXPECT_EQ(b.status, 1);
  EXPECT_EQ(b.err.rfind("Chyba: Spojení s překladovým portálem " + adresa + " se nezdařilo (Login): ", 0), 0u) << b.err;
  OverHesloNikde(b);
}

TEST_F(PrekladyNaHostu, RefusedInputChangesNothing) {
  struct Pripad {
    const char* nazev;
    std::vector<std::string> odpovedi;
    std::string chyba;
  };
  const std::vector<Pripad> pripady = {
      {"no password", {"--answer", "folder=" + cil_.string()}, "Chyba: Není zadáno heslo!\n"},
      {"blank password", {"--answer", "password=   ", "--answer", "folder=" + cil_.string()},
       "Chyba: Není zadáno heslo!\n"},
      {"empty folder", {"--answer", "password=" + kHeslo, "--answer", "folder=  "},
       "Chyba: Není zadán adresář pro uložení jazykových DLL!\n"},
      {"missing folder", {"--answer", "password=" + kHeslo, "--answer", "folder=" + (cil_ / "nic").string()},
       "Chyba: Adresář pro uložení jazykových DLL neexistuje!\n"},
  };
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(p.nazev);
    std::vector<std::string> args{"plugin", sim_.db(), "--command", "-6"};
    args.insert(args.end(), p.odpovedi.begin(), p.odpovedi.end());
    const Beh b = sim_.Spust(args);
    EXPECT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(b.err, p.chyba);
    EXPECT_EQ(b.out, "");
    OverHesloNikde(b);
  }
  EXPECT_TRUE(portal_.Operace().empty());
  EXPECT_TRUE(fs::is_empty(cil_));
}

TEST_F(PrekladyNaHostu, SendingTextsHasNothingToSend) {
  const Beh b = sim_.Spust({"plugin", sim_.db(), "--command", "-5", "--answer", "password=" + kHeslo});
  EXPECT_EQ(b.status, 0) << b.err;
  EXPECT_EQ(b.out, "Plugin neobsahuje žádné hlášky!\n");
  EXPECT_EQ(b.err, "");
  EXPECT_TRUE(portal_.Operace().empty());

  const Beh bezHesla = sim_.Spust({"plugin", sim_.db(), "--command", "-5"});
  EXPECT_EQ(bezHesla.out, "");
  EXPECT_EQ(bezHesla.err, "Chyba: Není zadáno heslo!\n");
  OverHesloNikde(b);
}

TEST_F(PrekladyNaHostu, ABrokenSettingsFileIsNamed) {
  sim_.Nastaveni("TranslationPortalAdress=http://127.0.0.1:1/\n");
  const Beh b = Stahni(kHeslo);
  EXPECT_EQ(b.status, 1);
  EXPECT_NE(b.err.find("PlugKorvelFakturyExp.go.settings, řádek 1"), std::string::npos) << b.err;
  EXPECT_TRUE(portal_.Operace().empty());
}

}  // namespace
}  // namespace testportal
