// The plug-in identity record: construction checks and their messages, the
// derived names, the SQL Server version names and the format strings.
#include <gtest/gtest.h>

#include <functional>

#include "framework/plgFormat.h"
#include "plugin/plgKonfig.h"
#include "plugin/plgSqlServer.h"
#include "framework/plgVerze.h"

namespace {

// A configuration whose identity the test fills on top of a sound one.
class TTestKonfig : public TPluginKonfigBase {
 public:
  // The public name is a separate argument because it comes from a virtual getter, not from a
  // field that uprav could change.
  explicit TTestKonfig(std::function<void(TTestKonfig&)> uprav = {}, std::string verejne = "Pokus")
      : uprav_(std::move(uprav)), verejne_(std::move(verejne)) {}
  std::string GetPluginVerejneJmeno() const override { return verejne_; }
  void FillIdentity() override {
    plgStringToGuid("{00000000-0000-0000-0000-000000000001}", FPluginClass_ID);
    FPluginSystemoveJmeno = "PlugPokus";
    FPluginClassName = "go";
    FPluginPrefixTabulek = "PTab";
    FPluginMinimalniPozadovanaVerzeVodoviu = 0x10020080601;
    // Runs last, so that a case can overwrite any value set above. The test is needed because
    // calling an empty std::function throws.
    if (uprav_) uprav_(*this);
  }
  std::string PartnerIdentification() override { return {}; }

 private:
  std::function<void(TTestKonfig&)> uprav_;
  std::string verejne_;
};

// Checks a configuration without Create, which would end the process at the first broken one. The
// SQL Server minimum is set by hand since FillIdentity leaves it alone, and it is set first so
// that a case can still overwrite it, for example with 0.
std::string kontrola(TTestKonfig k) {
  k.FPluginMinimalniPozadovanaVerzeSQLServeru = plgSqlServer2008SP1;
  k.FillIdentity();
  return plgKontrolaKonfigurace(k);
}

TEST(Konfigurace, PluginIdentity) {
  const TPluginKonfigBase& k = PluginKonfig();
  EXPECT_EQ(plgGuidToString(k.FPluginClass_ID), "{5A1E9445-6FF7-40F1-9635-607C3B738027}");
  EXPECT_EQ(k.PluginProgID(), "PlugKorvelFakturyExp.go");
  EXPECT_EQ(k.PluginVerejneJmeno(), "Export faktur");
  EXPECT_EQ(k.FPluginPrefixTabulek, "KTab");
  // Versions are packed as hexadecimal digits that read like decimal ones: the plug-in's own
  // 0x10020260226 is printed below as 010020260226.
  EXPECT_EQ(k.FPluginMinimalniPozadovanaVerzeVodoviu, 0x10020080601);
  EXPECT_EQ(k.FPluginMinimalniPozadovanaVerzeVodoviu_ver3, 0);
  EXPECT_EQ(k.FPluginMinimalniPozadovanaVerzeSQLServeru, 0x0A0009E3);
  EXPECT_TRUE(k.PluginJeVyzadovanRestartVodoviu());
  EXPECT_TRUE(k.FAutoImp_Formulare_Cesky.empty());
  EXPECT_EQ(VerzeDvanactimistna(plgVerzePluginu), "010020260226");
  EXPECT_EQ(PluginKonfig().PluginJazykoveDLL_Ext(5), "PlugKorvelFakturyExpLng5.DLL");
}

TEST(Konfigurace, EachBrokenFieldAddsItsLine) {
  // One broken field must give exactly one line, each starting with a carriage return: an empty
  // name is reported as missing and nothing more. The length cases use 31 characters, one over the
  // limit of 30. The host version case counts as unfilled because the _ver3 field is zero as well.
  struct Case {
    const char* nazev;
    std::function<void(TTestKonfig&)> uprav;
    const char* radek;
  } cases[] = {
      {"class id", [](auto& k) { k.FPluginClass_ID = GUID{}; }, "\r- nevyplneno FPluginClass_ID (GUID pluginu)"},
      {"system name", [](auto& k) { k.FPluginSystemoveJmeno.clear(); }, "\r- nevyplneno FPluginSystemoveJmeno"},
      {"system name 31", [](auto& k) { k.FPluginSystemoveJmeno = std::string(31, 'S'); },
       "\r- delka FPluginSystemoveJmeno muze byt max. 30 znaku"},
      {"class name", [](auto& k) { k.FPluginClassName.clear(); }, "\r- nevyplneno FPluginClassName"},
      {"class name 31", [](auto& k) { k.FPluginClassName = std::string(31, 'c'); },
       "\r- delka FPluginClassName muze byt max. 30 znaku"},
      {"prefix", [](auto& k) { k.FPluginPrefixTabulek.clear(); }, "\r- nevyplneno FPluginPrefixTabulek"},
      {"prefix V", [](auto& k) { k.FPluginPrefixTabulek = "VTab"; }, "\r- FPluginPrefixTabulek nesmi zacinat na 'V'"},
      {"prefix hvw_", [](auto& k) { k.FPluginPrefixTabulek = "hvw_Tab"; },
       "\r- FPluginPrefixTabulek nesmi zacinat na 'hvw_'"},
      {"host versions", [](auto& k) { k.FPluginMinimalniPozadovanaVerzeVodoviu = 0; },
       "\r- nevyplneno FPluginMinimalniPozadovanaVerzeVodoviu[_ver3]"},
      {"sql version", [](auto& k) { k.FPluginMinimalniPozadovanaVerzeSQLServeru = 0; },
       "\r- nevyplneno FPluginMinimalniPozadovanaVerzeSQLServeru"},
      {"sql 2005", [](auto& k) { k.FPluginMinimalniPozadovanaVerzeSQLServeru = 0x08FFFFFF; },
       "\r- FPluginMinimalniPozadovanaVerzeSQLServeru - MS SQL 2005 ci nizsi uz nelze"},
  };
  EXPECT_EQ(kontrola(TTestKonfig()), "");
  for (const auto& c : cases) EXPECT_EQ(kontrola(TTestKonfig(c.uprav)), c.radek) << c.nazev;
  // accepted edges
  EXPECT_EQ(kontrola(TTestKonfig([](auto& k) {
              // The two accented letters take two bytes each in UTF-8, so the name has 32 bytes;
              // it passes because characters are counted.
              k.FPluginSystemoveJmeno = std::string(28, 'S') + "Šč";  // 30 characters, more bytes
              // The rule on the prefix is case-sensitive: a capital V is refused, a small one
              // passes.
              k.FPluginPrefixTabulek = "vTab";
              // A zero here is accepted because the _ver3 minimum is filled; one of the two is
              // enough.
              k.FPluginMinimalniPozadovanaVerzeVodoviu = 0;
              k.FPluginMinimalniPozadovanaVerzeVodoviu_ver3 = 0x30020170300;
              k.FPluginMinimalniPozadovanaVerzeSQLServeru = 0x09000000;
            })),
            "");
}

TEST(Konfigurace, PublicNameAndSeveralErrorsAccumulate) {
  EXPECT_EQ(kontrola(TTestKonfig({}, "")), "\r- nevyplneno GetPluginVerejneJmeno");
  EXPECT_EQ(kontrola(TTestKonfig({}, std::string(101, 'x'))), "\r- delka PluginVerejneJmeno muze byt max. 30 znaku");
  EXPECT_EQ(kontrola(TTestKonfig({}, std::string(100, 'x'))), "");
  // The lines follow the order of the checks, class ID, public name, prefix, and one error does
  // not stop the later checks.
  EXPECT_EQ(kontrola(TTestKonfig(
                [](auto& k) {
                  k.FPluginClass_ID = GUID{};
                  k.FPluginPrefixTabulek = "V";
                },
                "")),
            "\r- nevyplneno FPluginClass_ID (GUID pluginu)\r- nevyplneno GetPluginVerejneJmeno"
            "\r- FPluginPrefixTabulek nesmi zacinat na 'V'");
}

TEST(KonfiguraceDeathTest, BrokenConfigurationEndsTheProcess) {
  TTestKonfig k([](auto& kk) { kk.FPluginClassName.clear(); });
  // EXPECT_EXIT runs Create in a child process, so its exit does not end the test program. On the
  // error stream the message has line feeds where the check returned carriage returns.
  EXPECT_EXIT(k.Create(), ::testing::ExitedWithCode(1), "Chyby konfigurace\n\n- nevyplneno FPluginClassName");
}

TEST(Konfigurace, CreateSetsDefaultsAndDerivesAutomaticImportNames) {
  // The base names are filled inside FillIdentity, so Create has to call it before it derives the
  // file names. The language forms keep a %.2d placeholder, which the last line fills with 5 to
  // get 05.
  TTestKonfig k([](auto& kk) {
    kk.FPluginAutoImp_FileName_Formulare = "PokusF";
    kk.FPluginAutoImp_FileName_Filtry = "PokusL";
    kk.FPluginAutoImp_FileName_Opisy = "PokusO";
  });
  k.Create();
  EXPECT_EQ(k.FPluginMinimalniPozadovanaVerzeSQLServeru, 0x0A0009E3);
  EXPECT_TRUE(k.FPluginJeVyzadovanRestartVodoviu);
  EXPECT_EQ(k.FAutoImp_Formulare_Cesky, "PokusF.HFMX");
  EXPECT_EQ(k.FAutoImp_Formulare_Jazyk, "PokusF%.2d.HFMX");
  EXPECT_EQ(k.FAutoImp_Filtry_Cesky, "PokusL.HFLX");
  EXPECT_EQ(k.FAutoImp_FiltryN_Cesky, "PokusLN.HFLX");
  EXPECT_EQ(k.FAutoImp_Filtry_Jazyk, "PokusL%.2d.HFLX");
  EXPECT_EQ(k.FAutoImp_FiltryN_Jazyk, "PokusLN%.2d.HFLX");
  EXPECT_EQ(k.FAutoImp_Opisy_Cesky, "PokusO.HDOX");
  EXPECT_EQ(k.FAutoImp_OpisyN_Jazyk, "PokusON%.2d.HDOX");
  EXPECT_EQ(plgFormat(k.FAutoImp_Opisy_Jazyk, {5}), "PokusO05.HDOX");
}

TEST(SqlServer, VersionNamesByThreshold) {
  // A version gets the name of the highest threshold it reaches: 0x0A0009E3 is already 2008 SP1,
  // and 0x0A0009E2, one less, is plain 2008. Values above the last threshold keep the newest name,
  // and 0 falls through to the oldest.
  struct Case {
    std::int32_t verze;
    const char* nazev;
  } cases[] = {
      {0x0D000000, "MS SQL Server 2014"},     {0x0C000000, "MS SQL Server 2014"},
      {0x0B0013C1, "MS SQL Server 2012 SP1"}, {0x0A0009E3, "MS SQL Server 2008 SP1"},
      {0x0A0009E2, "MS SQL Server 2008"},     {0x0A3209C4, "MS SQL Server 2008 R2 SP1"},
      {0x09000000, "MS SQL Server 2005"},     {0x07320000, "MS SQL Server 2000"},
      {0x070002BB, "MS SQL Server 7.00 SP1"}, {0x070002BA, "MS SQL Server 7.00"},
      {0, "MS SQL Server 7.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(plgNazevVerzeSQLServeru(c.verze), c.nazev) << std::hex << c.verze;
}

TEST(Format, DirectivesIndexesAndLiterals) {
  EXPECT_EQ(plgFormat("%s (%s)\r%d", {"A", "B", -7}), "A (B)\r-7");
  // An explicit index also moves the counter: after %0:s the next plain %s takes argument 1, and
  // after %2:s it takes argument 3.
  EXPECT_EQ(plgFormat("%s=%0:s,%s|%2:s%s", {"a", "b", "c", "d"}), "a=a,b|cd");
  // Precision pads numbers with zeros and width pads with blanks. Width counts characters, so the
  // two-byte letter still gets two blanks.
  EXPECT_EQ(plgFormat("%.2d|%.12x|%5s|%-3s|%%", {7, 0x10020260226LL, "ab", "č"}), "07|010020260226|   ab|č  |%");
  EXPECT_THROW(plgFormat("%s %s", {"a"}), std::exception);
  EXPECT_THROW(plgFormat("%d", {"a"}), std::exception);
  EXPECT_EQ(plgSqlN("O'Neil"), "N'O''Neil'");
  // Five characters are six bytes here; cutting by bytes would lose the last letter.
  EXPECT_EQ(plgPrvnichZnaku("Škoda auto", 5), "Škoda");
}

TEST(Guid, ParsesOnlyTheBracedForm) {
  GUID g{};
  // Small letters are accepted on input and come out as capitals. The refused forms lack the
  // braces, lack a digit, have an underscore for a hyphen, have a letter that is not hexadecimal,
  // or are empty.
  ASSERT_TRUE(plgStringToGuid("{ef9d55df-94a6-41c8-a269-255d906c1606}", g));
  EXPECT_EQ(plgGuidToString(g), "{EF9D55DF-94A6-41C8-A269-255D906C1606}");
  for (const char* bad : {"EF9D55DF-94A6-41C8-A269-255D906C1606", "{EF9D55DF-94A6-41C8-A269-255D906C160}",
                          "{EF9D55DF-94A6-41C8-A269_255D906C1606}", "{EF9D55DF-94A6-41C8-A269-255D906C160G}", ""})
    EXPECT_FALSE(plgStringToGuid(bad, g)) << bad;
}

}  // namespace
