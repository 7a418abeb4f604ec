// The framework's numbered text table: its shape, the Czech texts other parts
// of the plug-in quote, the Slovak column, and the mapping of error numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "framework/plgPreklady.h"
#include "framework/plgTxt.h"
#include "host/PlgError.h"

namespace {

TEST(plgTabulkaTextu, NumbersEveryEntryInOrderWithItsExternalNumber) {
  ASSERT_EQ(plgTabulkaTextu.size(), 173u);
  for (int n = 0; n < plgPocetTextu; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(plgTabulkaTextu[n].SelfIdent, n);
    EXPECT_EQ(plgTabulkaTextu[n].W, 5000000u + n);
  }
  EXPECT_TRUE(plgTabulkaTextu[0].H.empty());
  EXPECT_TRUE(plgTabulkaTextu[0].SK.empty());
}

struct CeskyText {
  int n;
  const char* text;
};

TEST(plgTabulkaTextu, HoldsTheCzechTextsQuotedByTheFramework) {
  const CeskyText texty[] = {
      {1, "OK"},
      {2, "Storno"},
      {3, "Uložit změny ?"},
      {6, "Opravdu si přejete smazat\001 všechny \001označené záznamy"},
      {8, "Plugin vyžaduje minimální verzi Vodoviu \001%s\001 !"},
      {11, "Nový"},
      {15, "Zavřít"},
      {18, "Kontrola pluginu %s (%s)"},
      {48,
       "Byly nalezeny nové soubory pro import.\r\rPokud neprovedete import v tuto chvíli, máte možnost ho "
       "provést později ručně - soubory jsou umístěny v podadresáři SYSTEM v cestě, kde se nachází plugin %s."},
      {57, "Verze v DB"},
      {58, "Verze pluginu"},
      {59, "Verze pluginu je nižší než verze v databázi!"},
      {61, "Je třeba spustit instalaci pluginu!"},
      {62, "Verze pluginu je vyšší než verze v databázi!"},
      {63, "Při minulé instalaci nebyly korektně provedeny všechny změny!"},
      {69, ", dluh  %s Kč  ke dni  %s"},
      {90, "Akce pro přehled č.%d"},
      {105, "Plugin vyžaduje MS SQL Server verze minimálně \001%s\001!"},
      {114, "Identifikátor"},
      {147, "Omezení je v databází vypnuto"},
      {168, "Není zadáno heslo!"},
      {172, "Tento plugin nepodporuje automatickou odinstalaci."},
  };
  for (const auto& t : texty) {
    SCOPED_TRACE(t.n);
    EXPECT_EQ(plgTxtCesky(t.n), t.text);
  }
}

TEST(plgTabulkaTextu, CarriesGuidsEnglishAndGermanWhereGiven) {
  EXPECT_EQ(plgTxtGUID(11), "{B24F7317-2850-4E23-84C2-23759E2104BD}");
  EXPECT_EQ(plgTxtGUID(12), "{E72DC09D-A06D-4712-B44E-40F8D4023DD9}");
  EXPECT_EQ(plgTxtGUID(13), "{69B3748A-4A0D-4FAF-95DA-C5A86EAAF64C}");
  int sGuid = 0;
  for (const auto& h : plgTabulkaTextu) sGuid += h.GUID.empty() ? 0 : 1;
  EXPECT_EQ(sGuid, 3);

  EXPECT_EQ(plgHlaska(1).E, "OK");
  EXPECT_EQ(plgHlaska(1).D, "OK");
  EXPECT_EQ(plgHlaska(2).E, "Cancel");
  EXPECT_EQ(plgHlaska(7).E, "(none)");
  EXPECT_EQ(plgHlaska(75).E, "Author");
  EXPECT_EQ(plgHlaska(75).D, "Autor");
  EXPECT_EQ(plgHlaska(76).E, "Creation date");
  EXPECT_TRUE(plgHlaska(76).D.empty());
}

// Everything a caller formats or the host emphasises must survive translation:
// the same placeholders in the same order, the same \001 and CR characters.
std::string Kostra(std::string_view text) {
  std::string kostra;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size()) {
      kostra += text.substr(i, 2);
      ++i;
    } else if (text[i] == '\001' || text[i] == '\r') {
      kostra += text[i];
    }
  }
  return kostra;
}

TEST(plgTabulkaTextu, SlovakColumnTranslatesEveryTextKeepingItsPlaceholders) {
  EXPECT_EQ(plgHlaska(3).SK, "Uložiť zmeny ?");
  EXPECT_EQ(plgHlaska(7).SK, "(nie je)");
  for (int n = 1; n < plgPocetTextu; ++n) {
    SCOPED_TRACE(n);
    const TplgHlaska& h = plgHlaska(n);
    if (h.H.empty()) continue;  // a reserved number without text
    EXPECT_FALSE(h.SK.empty());
    EXPECT_EQ(Kostra(h.SK), Kostra(h.H));
  }
  EXPECT_EQ(
      std::count_if(plgTabulkaTextu.begin(), plgTabulkaTextu.end(), [](const TplgHlaska& h) { return h.H.empty(); }),
      2);  // entry 0 and the reserved 113
}

TEST(plgTxt, GivesCzechTextsAndRejectsNumbersOutsideTheTable) {
  plgResetJazyku();
  EXPECT_EQ(plgTxt(0), "");
  EXPECT_EQ(plgTxt(3), "Uložit změny ?");
  EXPECT_EQ(plgTxt(172), "Tento plugin nepodporuje automatickou odinstalaci.");
  EXPECT_THROW(plgTxt(-1), EPlgError);
  EXPECT_THROW(plgTxt(173), EPlgError);
  EXPECT_EQ(plgCisloTextu(105), "5000105");
}

struct Mapovani {
  const char* vstup;
  const char* vystup;
};

TEST(plgTxtFromText, MapsOnlyTheExternalNumbersOfEntries1To172) {
  plgResetJazyku();
  const Mapovani pripady[] = {
      {"5000003", "Uložit změny ?"},
      {"5000001", "OK"},
      {"5000172", "Tento plugin nepodporuje automatickou odinstalaci."},
      {"5000000", "5000000"},  // entry 0 is not a message
      {"5000173", "5000173"},  // one above the last entry
      {"5000113", "5000113"},  // reserved number without text
      {"4999999", "4999999"},
      {"6000000", "6000000"},
      {"", ""},
      {"Uložit", "Uložit"},
      {"5000003 ", "5000003 "},  // not a whole number as it stands
      {"+5000003", "+5000003"},
      {"-5000003", "-5000003"},
      {"99999999999999999999", "99999999999999999999"},
  };
  for (const auto& p : pripady) {
    SCOPED_TRACE(p.vstup);
    EXPECT_EQ(plgTxtFromText(p.vstup), p.vystup);
    EXPECT_EQ(plgMapujHlasku(p.vstup), p.vystup);
  }
}

}  // namespace
