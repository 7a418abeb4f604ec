// The user's languages: which languages get loaded from the test language
// libraries beside this program, in what order they answer, how each kind of
// library's texts are decoded, and how broken libraries are reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/plgPreklady.h"
#include "framework/plgTxt.h"
#include "testing/ScriptedVodovi.h"

namespace {

// Test libraries (tests/framework/jazyky) by the language number they are
// installed under with the default file naming.
constexpr int kJazykA = 91;        // "CtiOznamID", code page 1250
constexpr int kJazykW = 92;        // "CtiOznamIDW"
constexpr int kJazykCP = 93;       // "TranslateCP"
constexpr int kJazykAW = 94;       // both "CtiOznamID" and "CtiOznamIDW"
constexpr int kBezExportu = 95;    // none of the known exports
constexpr int kJazykTW = 96;       // "TranslateW"
constexpr int kNeniKnihovna = 97;  // a file that is no library
constexpr int kChybi = 98;         // no file at all

const std::string kChybaNacitani = "\001Chyba při načítání jazykového DLL\001\r";
const std::string kSelectJazyku = "SELECT Jazyk, Jazyk2 FROM TabUziv WHERE LoginName = SUSER_SNAME()";

class plgPreklady : public ::testing::Test {
 protected:
  void SetUp() override {
    plgResetJazyku();
    plgNastavJmenoJazykoveDLL(nullptr);
  }
  void TearDown() override {
    plgResetJazyku();
    plgNastavJmenoJazykoveDLL(nullptr);
  }
  // Language 4's library under a name only these tests use, so that the
  // built-in Slovak case is not disturbed by it.
  void SlovenstinaZKnihovny(bool sKnihovnou) {
    plgNastavJmenoJazykoveDLL([sKnihovnou](int jazyk) {
      if (jazyk == 4) return std::string(sKnihovnou ? "KorvelTestLng4.DLL" : "KorvelTestChybiLng4.DLL");
      return "PlugKorvelFakturyExpLng" + std::to_string(jazyk) + ".DLL";
    });
  }
  std::string Cesta(int jazyk) { return plgSlozkaPluginu() + plgJmenoJazykoveDLL(jazyk); }

  ComPtr<ScriptedVodovi> host_ = ScriptedVodovi::create();
  Vodovi vodovi_{host_.get()};
};

TEST_F(plgPreklady, LibrariesAreLookedForBesideTheModuleUnderTheSystemName) {
  EXPECT_EQ(plgJmenoJazykoveDLL(5), "PlugKorvelFakturyExpLng5.DLL");
  EXPECT_TRUE(std::filesystem::equivalent(plgSlozkaPluginu(), TEST_LANGUAGE_DIR));
  EXPECT_EQ(plgSlozkaPluginu().back(), '/');
}

TEST_F(plgPreklady, CzechAsPrimaryLoadsNothingAndLooksForNoLibrary) {
  const std::pair<int, int> pary[] = {{0, -1}, {1, -1}, {1, 4}, {0, kJazykA}};
  for (auto [primarni, sekundarni] : pary) {
    SCOPED_TRACE(std::to_string(primarni) + "/" + std::to_string(sekundarni));
    std::vector<int> hledane;
    plgNastavJmenoJazykoveDLL([&hledane](int jazyk) {
      hledane.push_back(jazyk);
      return std::string("PlugKorvelFakturyExpLng") + std::to_string(jazyk) + ".DLL";
    });
    EXPECT_TRUE(plgSetLanguages(vodovi_, primarni, sekundarni));
    EXPECT_TRUE(hledane.empty());
    EXPECT_TRUE(plgAktivniJazyky().empty());
    EXPECT_EQ(plgTxt(3), "Uložit změny ?");
  }
  EXPECT_TRUE(host_->errors().empty());
}

TEST_F(plgPreklady, SlovakWithoutLibraryComesFromTheTable) {
  SlovenstinaZKnihovny(false);
  EXPECT_TRUE(plgSetLanguages(vodovi_, 4, -1));
  EXPECT_EQ(plgAktivniJazyky(), std::vector<int>{4});
  EXPECT_EQ(plgTxt(3), "Uložiť zmeny ?");
  EXPECT_EQ(plgTxt(7), "(nie je)");
  EXPECT_EQ(plgTxtFromText("5000003"), "Uložiť zmeny ?");
  EXPECT_EQ(plgTxt(0), "");
}

TEST_F(plgPreklady, SlovakLibraryWinsOverTheTableAndFallsBackToCzech) {
  SlovenstinaZKnihovny(true);
  EXPECT_TRUE(plgSetLanguages(vodovi_, 4, -1));
  EXPECT_EQ(plgTxt(3), "Žluťoučký kůň");
  EXPECT_EQ(plgTxt(7), "(není)");  // the library lacks it: Czech, not the table's Slovak
}

TEST_F(plgPreklady, PrimaryAnswersFirstThenSecondaryThenCzech) {
  EXPECT_TRUE(plgSetLanguages(vodovi_, kJazykA, kJazykW));
  EXPECT_EQ(plgAktivniJazyky(), (std::vector<int>{kJazykA, kJazykW}));
  EXPECT_EQ(plgTxt(3), "Žluťoučký kůň");  // both have it: primary
  EXPECT_EQ(plgTxt(6), "W6");             // only the secondary has it
  EXPECT_EQ(plgTxt(7), "(není)");         // neither: Czech
  EXPECT_EQ(plgTxtFromText("5000003"), "Žluťoučký kůň");

  EXPECT_TRUE(plgSetLanguages(vodovi_, kJazykW, kJazykA));
  EXPECT_EQ(plgTxt(3), "Zimní \xF0\x9F\x98\x80");
  EXPECT_EQ(plgTxt(5), "A5");
}

TEST_F(plgPreklady, SecondaryEqualToPrimaryOrMinusOneLoadsOneLanguage) {
  const std::pair<int, int> pary[] = {{kJazykA, kJazykA}, {kJazykA, -1}};
  for (auto [primarni, sekundarni] : pary) {
    SCOPED_TRACE(sekundarni);
    EXPECT_TRUE(plgSetLanguages(vodovi_, primarni, sekundarni));
    EXPECT_EQ(plgAktivniJazyky(), std::vector<int>{kJazykA});
  }
}

TEST_F(plgPreklady, MissingLibrariesAreSilent) {
  EXPECT_TRUE(plgSetLanguages(vodovi_, kChybi, kJazykA));
  EXPECT_EQ(plgAktivniJazyky(), std::vector<int>{kJazykA});

  EXPECT_FALSE(plgSetLanguages(vodovi_, kChybi, -1));
  EXPECT_TRUE(plgAktivniJazyky().empty());
  EXPECT_EQ(plgTxt(3), "Uložit změny ?");

  EXPECT_FALSE(plgSetLanguages(vodovi_, -1, -1));
  EXPECT_TRUE(host_->errors().empty());
}

struct Preklad {
  const char* nazev;
  int jazyk;
  int text;
  const char* ocekavano;
};

TEST_F(plgPreklady, EachKindOfLibraryIsDecodedToUtf8) {
  const Preklad pripady[] = {
      {"8-bit texts are code page 1250", kJazykA, 3, "Žluťoučký kůň"},
      {"a byte 1250 lacks is marked", kJazykA, 9, "X\xEF\xBF\xBDY"},
      {"UTF-16 with a surrogate pair", kJazykW, 3, "Zimní \xF0\x9F\x98\x80"},
      {"text in the returned code page 1251", kJazykCP, 3, "Привет"},
      {"text in the returned code page 1252", kJazykCP, 7, "Ärger €"},
      {"unknown code page counts as no text", kJazykCP, 8, "Plugin vyžaduje minimální verzi Vodoviu \001%s\001 !"},
      {"TranslateW", kJazykTW, 3, "TW3"},
      {"null from the library counts as no text", kJazykTW, 4, "Prázdná nebo chybně zadaná položka"},
      {"8-bit export is preferred to UTF-16", kJazykAW, 3, "ŠA"},
      {"entry 0 stays empty", kJazykA, 0, ""},
  };
  for (const auto& p : pripady) {
    SCOPED_TRACE(p.nazev);
    ASSERT_TRUE(plgSetLanguages(vodovi_, p.jazyk, -1));
    EXPECT_EQ(plgTxt(p.text), p.ocekavano);
  }
  EXPECT_TRUE(host_->errors().empty());
}

TEST_F(plgPreklady, BrokenLibraryIsReportedThroughTheHostAndLeftOut) {
  const int rozbite[] = {kBezExportu, kNeniKnihovna};
  for (int jazyk : rozbite) {
    SCOPED_TRACE(jazyk);
    host_->clearLog();
    EXPECT_TRUE(plgSetLanguages(vodovi_, jazyk, kJazykA));
    EXPECT_EQ(plgAktivniJazyky(), std::vector<int>{kJazykA});
    EXPECT_EQ(plgTxt(3), "Žluťoučký kůň");

    auto chyby = host_->errors();
    ASSERT_EQ(chyby.size(), 1u);
    const std::string zacatek = kChybaNacitani + Cesta(jazyk) + "\r\r";
    ASSERT_GT(chyby[0].size(), zacatek.size());  // the loader's own message follows
    EXPECT_EQ(chyby[0].substr(0, zacatek.size()), zacatek);
  }
  host_->clearLog();
  EXPECT_FALSE(plgSetLanguages(vodovi_, kBezExportu, -1));
  EXPECT_EQ(host_->errors().size(), 1u);
  EXPECT_EQ(plgTxt(3), "Uložit změny ?");
}

TEST_F(plgPreklady, UsersLanguagesAreReadAndLoadedWhenTheyChange) {
  host_->answer(ScriptedVodovi::exactly(kSelectJazyku), {{"Jazyk", "Jazyk2"}, {{kJazykA, kJazykW}}}, 1);
  host_->answer(ScriptedVodovi::exactly(kSelectJazyku), {{"Jazyk", "Jazyk2"}, {{kJazykA, kJazykW}}}, 1);
  host_->answer(ScriptedVodovi::exactly(kSelectJazyku), {{"Jazyk", "Jazyk2"}, {}});

  EXPECT_TRUE(plgNactiJazykyUzivatele(vodovi_));
  EXPECT_EQ(plgUlozeneJazyky(), std::make_pair(kJazykA, kJazykW));
  EXPECT_EQ(plgAktivniJazyky(), (std::vector<int>{kJazykA, kJazykW}));

  EXPECT_FALSE(plgNactiJazykyUzivatele(vodovi_));  // same pair: nothing reloaded
  EXPECT_EQ(plgTxt(6), "W6");

  EXPECT_TRUE(plgNactiJazykyUzivatele(vodovi_));  // no row: Czech
  EXPECT_EQ(plgUlozeneJazyky(), std::make_pair(1, -1));
  EXPECT_TRUE(plgAktivniJazyky().empty());
  EXPECT_EQ(plgTxt(3), "Uložit změny ?");
  EXPECT_EQ(host_->openQueryLog(), std::vector<std::string>(3, kSelectJazyku));
}

TEST_F(plgPreklady, MissingSecondLanguageOfTheUserMeansNone) {
  host_->answer(ScriptedVodovi::exactly(kSelectJazyku), {{"Jazyk", "Jazyk2"}, {{kJazykA, Variant::null()}}});
  EXPECT_TRUE(plgNactiJazykyUzivatele(vodovi_));
  EXPECT_EQ(plgUlozeneJazyky(), std::make_pair(kJazykA, -1));
  EXPECT_EQ(plgAktivniJazyky(), std::vector<int>{kJazykA});
}

TEST_F(plgPreklady, MinusTwoReturnsToTheUsersStoredLanguages) {
  host_->answer(ScriptedVodovi::exactly(kSelectJazyku), {{"Jazyk", "Jazyk2"}, {{kJazykA, kJazykW}}});
  ASSERT_TRUE(plgNactiJazykyUzivatele(vodovi_));
  SlovenstinaZKnihovny(false);

  EXPECT_TRUE(plgSetLanguages(vodovi_, 4, -1));  // as the installation does, one language at a time
  EXPECT_EQ(plgAktivniJazyky(), std::vector<int>{4});
  EXPECT_EQ(plgUlozeneJazyky(), std::make_pair(kJazykA, kJazykW));  // the user's pair is kept

  EXPECT_TRUE(plgSetLanguages(vodovi_, -2, -2));
  EXPECT_EQ(plgAktivniJazyky(), (std::vector<int>{kJazykA, kJazykW}));

  EXPECT_TRUE(plgSetLanguages(vodovi_, kJazykW, -2));
  EXPECT_EQ(plgAktivniJazyky(), std::vector<int>{kJazykW});  // -2 took the stored secondary, equal to the primary
}

}  // namespace
