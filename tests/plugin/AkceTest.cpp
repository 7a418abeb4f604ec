// Browse-action objects: registering and running actions by GUID, the
// TabExtKom registration script, the GUID checks of an installation, and the
// process-wide host registry.
#include <gtest/gtest.h>

#include "export/pdmEATabDokladyZboziFaktury.h"
#include "host/PlgError.h"
#include "plugin/plgAkce.h"
#include "plugin/plgExtAkce.h"
#include "plugin/plgSpravce.h"
#include "testing/ScriptedVodovi.h"

namespace {

// The registration block of the export action, written from the TabExtKom
// script format with the action's registered values.
const char* const SkriptExportuFaktur =
    "\rSET @GUID = CAST(CAST(N'{EF9D55DF-94A6-41C8-A269-255D906C1606}' AS uniqueidentifier) AS BINARY(16))\r"
    "IF EXISTS(SELECT*FROM TabExtKom WHERE GUID = @GUID)\r"
    "UPDATE TabExtKom SET\r"
    "Typ=3,\r"
    "IdBrowse=@Cislo,\r"
    "Popis=N'Export faktury EDI...',\r"
    "UP=N'PlugKorvelFakturyExp.go',\r"
    "ParamHe=0,\r"
    "HotKey=ISNULL(NULL,HotKey),\r"
    "Skupina=N'Export faktur',\r"
    "NazevPodmenu=N'EDI',\r"
    "PoradiVPodmenu=1,\r"
    "DatZmeny=@DatPorizeni,\r"
    "Zmenil=@Autor,\r"
    "Napoveda=N'',\r"
    "VerejnaAkce=1\r"
    "WHERE GUID = @GUID\r"
    "ELSE\r"
    "INSERT TabExtKom(Typ,IdBrowse,GUID,Popis,UP,ParamHe,HotKey,\r"
    "Skupina,NazevPodmenu,PoradiVPodmenu,DatPorizeni,Autor,Napoveda,VerejnaAkce,Parametry)\r"
    "VALUES(3,@Cislo,@GUID,N'Export faktury EDI...',N'PlugKorvelFakturyExp.go',0,ISNULL(NULL,0),"
    "N'Export faktur',N'EDI',1,@DatPorizeni,@Autor,N'',1,N'')\r"
    "IF @@ERROR<>0 GOTO CHYBAROLLBACK";

// A browse-action object whose actions the test defines.
class TTestAkce : public TplgAkcePrehledu {
 public:
  explicit TTestAkce(const Vodovi& v) : TplgAkcePrehledu(v, 0, nullptr) {}
  const char* NazevTridy() const override { return "TTestAkce"; }
  // The handler copies nazevSys, because it runs long after this parameter is gone, and it reaches
  // the object through this. Running an action therefore shows up as its name in spustene.
  void Pridej(const std::string& nazevSys, const std::string& guid) {
    TplgAkctionContainer a;
    a.NazevSys = nazevSys;
    a.Nazev = nazevSys;
    a.GUID = guid;
    a.Akce = [this, nazevSys] { spustene.push_back(nazevSys); };
    AddAction(std::move(a));
  }
  std::vector<std::string> spustene;
};

class AkceTest : public ::testing::Test {
 protected:
  // Declared before vodovi because members are initialised in declaration order and vodovi is
  // built from host.get().
  ComPtr<ScriptedVodovi> host = ScriptedVodovi::create();
  Vodovi vodovi{host.get()};
};

// Gives the message of a thrown EPlgError, or an empty string when nothing was thrown. Any other
// exception type passes through and fails the test.
std::string chyba(const std::function<void()>& f) {
  try {
    f();
  } catch (const EPlgError& e) {
    return e.what();
  }
  return {};
}

TEST_F(AkceTest, InvoiceBrowseRegistersTheExportAction) {
  const PplgExtAkceDef def = plgNajdiExtAkceProBrowse(29);
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->DMAkceClass, &TdmPlgEATabDokladyZboziFakVyd_Trida);
  // A browse number without a definition (30) and an index without one (2) both give null, so
  // callers must test the result before using it.
  EXPECT_EQ(plgNajdiExtAkceProBrowse(30), nullptr);
  EXPECT_EQ(plgExtAkceDef(0)->BrowseID, 0);
  EXPECT_EQ(plgExtAkceDef(2), nullptr);

  auto akce = def->DMAkceClass->CreateTab(vodovi, *def);
  ASSERT_EQ(akce->SeznamAkci().size(), 1u);
  const TplgAkctionContainer& a = *akce->SeznamAkci()[0];
  EXPECT_EQ(a.NazevSys, "ActionExportEdiFak");
  EXPECT_EQ(a.GUID, "{EF9D55DF-94A6-41C8-A269-255D906C1606}");
  // With the registration GUID, SpustAkci returns the script instead of starting the action. The
  // whole text is compared, so a moved column or a changed \r breaks this test.
  EXPECT_EQ(akce->SpustAkci(plgGUIDRegistracniSkript), SkriptExportuFaktur);
}

TEST_F(AkceTest, ExportActionIsFoundByLowerCaseGuid) {
  host->CurrentRecordKeyValue = Variant::null();  // the export ends at once without a current row
  TdmPlgEATabDokladyZboziFakVyd akce(vodovi, 0, nullptr);
  EXPECT_EQ(akce.SpustAkci("{ef9d55df-94a6-41c8-a269-255d906c1606}"), "");
  // This count proves that the handler started. The empty result above cannot, since SpustAkci
  // also returns an empty string for a GUID that matches no action.
  EXPECT_EQ(host->callCount("CurrentRecordKey"), 1);
  EXPECT_EQ(host->callCount("AskYesNo"), 0);
}

TEST_F(AkceTest, SpustAkciRunsOnlyTheMatchingHandler) {
  TTestAkce akce(vodovi);
  akce.Pridej("A", "{00000000-0000-0000-0000-00000000000A}");
  akce.Pridej("B", "{00000000-0000-0000-0000-00000000000B}");
  // Lower-case b finds action B. The next GUID ends like B's but differs in its first group, so it
  // must run nothing; both calls return an empty string, and only spustene tells them apart.
  EXPECT_EQ(akce.SpustAkci("{00000000-0000-0000-0000-00000000000b}"), "");
  EXPECT_EQ(akce.SpustAkci("{11111111-0000-0000-0000-00000000000B}"), "");
  EXPECT_EQ(akce.spustene, std::vector<std::string>{"B"});
  // the registration request in any case gives the script, runs nothing
  EXPECT_NE(akce.SpustAkci("{224bfce4-62a1-4990-b723-fcf5bd14f45d}").find("PoradiVPodmenu=2"), std::string::npos);
  EXPECT_EQ(akce.spustene.size(), 1u);
}

TEST_F(AkceTest, RegistrationRequestGuidCannotBeAnAction) {
  TTestAkce akce(vodovi);
  for (const char* guid : {"{224BFCE4-62A1-4990-B723-FCF5BD14F45D}", "{224bfce4-62a1-4990-b723-fcf5bd14f45d}"})
    EXPECT_EQ(chyba([&] { akce.Pridej("X", guid); }),
              "GUID akce nemůže být {224BFCE4-62A1-4990-B723-FCF5BD14F45D}!");
  // The refusal comes before the action is stored, so a failed AddAction leaves the list as it
  // was.
  EXPECT_TRUE(akce.SeznamAkci().empty());
}

TEST_F(AkceTest, ScriptWritesTextNumbersParametersSeparatorAndHotKey) {
  TTestAkce akce(vodovi);
  TplgAkctionContainer a;
  a.NazevSys = "ActionNew";
  a.NazevTxt = 11;  // "Nový", has a host text identifier
  a.GUID = "{00000000-0000-0000-0000-000000000001}";
  a.HotKey = 113;
  a.NazevPodmenuTxt = 10;  // "Editace", no identifier
  a.PridatOddelovacMenu = true;
  a.KdyZapsatParametry = kzpInsertUpdate;
  a.Parametry = "x='1'";
  a.Napoveda = std::string(300, 'h');
  // Passed without std::move because a is changed and added to a second object below.
  akce.AddAction(a);
  // Nazev was left empty in a; adding the action filled it from text number 11.
  EXPECT_EQ(akce.SeznamAkci()[0]->Nazev, "Nový");
  const std::string s = akce.RegistracniSkript();
  EXPECT_NE(s.find("Popis=N'-B24F7317-2850-4E23-84C2-23759E2104BD',\r"), std::string::npos) << s;
  // The set key 113 replaces the stored one. Without a key the script has ISNULL(NULL,HotKey), as
  // in the export action's block, which keeps the value already in the row.
  EXPECT_NE(s.find("HotKey=ISNULL(113,HotKey),\r"), std::string::npos);
  EXPECT_NE(s.find("NazevPodmenu=N'Editace',\r"), std::string::npos);
  // The help text of 300 characters is cut to 255, here and in the INSERT values checked below.
  EXPECT_NE(s.find("Napoveda=N'" + std::string(255, 'h') + "',\r"), std::string::npos);
  // kzpInsertUpdate adds Parametry to the UPDATE branch too. Quotes inside the value are doubled:
  // x='1' becomes x=''1'', and the closing quote of the literal makes three in a row.
  EXPECT_NE(s.find("VerejnaAkce=0\r,Parametry=N'x=''1'''\rWHERE GUID = @GUID"), std::string::npos);
  EXPECT_NE(s.find(",N'" + std::string(255, 'h') + "',0,N'x=''1''')\r"), std::string::npos);

  // With kzpInsert the UPDATE goes straight from VerejnaAkce to WHERE, so a row that already
  // exists keeps its parameters; only a new row receives them.
  a.KdyZapsatParametry = kzpInsert;
  // A fresh object, because akce still holds the first action and its block would be in the script
  // as well.
  TTestAkce jenInsert(vodovi);
  jenInsert.AddAction(a);
  const std::string i = jenInsert.RegistracniSkript();
  EXPECT_NE(i.find("VerejnaAkce=0\rWHERE GUID = @GUID"), std::string::npos);
  EXPECT_NE(i.find(",0,N'x=''1''')\r"), std::string::npos);
}

TEST_F(AkceTest, InstallationRefusesDuplicateAndInvalidGuids) {
  TTestAkce prvni(vodovi), druhy(vodovi);
  prvni.Pridej("ActionA", "{00000000-0000-0000-0000-00000000000A}");
  // Differs from ActionA's GUID only in the case of the last digit, which still counts as a
  // duplicate.
  druhy.Pridej("ActionB", "{00000000-0000-0000-0000-00000000000a}");
  // outside an installation only validity counts
  EXPECT_EQ(chyba([&] { prvni.RegistracniSkript(); druhy.RegistracniSkript(); }), "");
  {
    // While this object lives, GUIDs are collected across all action objects, so the second object
    // clashes with the first. Leaving the block closes the collection, and the first object can
    // then register again without an error.
    TplgInstalaceGUIDu instalace;
    EXPECT_EQ(chyba([&] { prvni.SpustAkci(plgGUIDRegistracniSkript); }), "");
    EXPECT_EQ(chyba([&] { druhy.SpustAkci(plgGUIDRegistracniSkript); }),
              "Duplicitni GUID externi akce ActionB - trida TTestAkce !");
  }
  EXPECT_FALSE(plgGUIDyAkci().JeOtevrena());
  EXPECT_EQ(chyba([&] { prvni.RegistracniSkript(); }), "");

  TTestAkce chybny(vodovi);
  // The braces are missing. AddAction accepts this; the GUID is checked only when the script is
  // made, both outside an installation and within one.
  chybny.Pridej("ActionC", "00000000-0000-0000-0000-00000000000C");
  EXPECT_EQ(chyba([&] { chybny.RegistracniSkript(); }), "Chybne GUID externi akce ActionC - trida TTestAkce !");
  TplgInstalaceGUIDu instalace;
  EXPECT_EQ(chyba([&] { chybny.RegistracniSkript(); }), "Chybne GUID externi akce ActionC - trida TTestAkce !");
}

TEST_F(AkceTest, ActionObjectRegistersItselfForItsHostWhileItLives) {
  TSpravceVodoviu& spravce = plgSpravceVodoviu();
  spravce.PridejVodovi(vodovi);
  {
    TTestAkce akce(vodovi);
    // Nothing here attaches the object: its constructor did. Its destructor detaches it again, so
    // the registry does not keep a pointer to a destroyed object.
    EXPECT_EQ(spravce.VratAkcePrehledu(vodovi), &akce);
  }
  EXPECT_EQ(spravce.VratAkcePrehledu(vodovi), nullptr);
  // The registry is shared by the whole process, so the host is taken out before it is destroyed
  // with the fixture.
  spravce.OdeberVodovi(vodovi);
}

TEST(SpravceVodoviu, FindsOwnerAndActionObjectNewestFirst) {
  TSpravceVodoviu spravce;
  auto hlavicka = ScriptedVodovi::create();
  auto hlavickaStara = ScriptedVodovi::create();
  auto vlastnik = ScriptedVodovi::create();  // the owner as the detail browse reports it
  auto radky = ScriptedVodovi::create();
  hlavicka->HostInstanceNumberValue = 5;
  hlavickaStara->HostInstanceNumberValue = 5;
  vlastnik->HostInstanceNumberValue = 5;
  radky->HostInstanceNumberValue = 6;
  // The owner is a separate host object that is never registered. It can be matched to hlavicka
  // only by the shared instance number 5.
  radky->OwnerVodoviValue = ComPtr<IVodovi>(vlastnik.get());
  Vodovi h(hlavicka.get()), hs(hlavickaStara.get()), r(radky.get());

  EXPECT_FALSE(spravce.VratVlastnika(Vodovi()));
  // no registered host of the owner's instance: the owner itself
  EXPECT_EQ(spravce.VratVlastnika(r).raw(), vlastnik.get());
  spravce.PridejVodovi(hs);
  spravce.PridejVodovi(h);
  spravce.PridejVodovi(r);
  // Both hs and h have instance number 5; h was added later, so it wins.
  EXPECT_EQ(spravce.VratVlastnika(r).raw(), hlavicka.get());

  // Made-up addresses that are only stored and compared. The registry must not dereference them.
  auto* akceStara = reinterpret_cast<TplgAkcePrehledu*>(0x10);
  auto* akceNova = reinterpret_cast<TplgAkcePrehledu*>(0x20);
  spravce.NastavAkce(hs, akceStara);
  spravce.NastavAkce(h, akceNova);
  EXPECT_EQ(spravce.VratAkcePrehledu(Vodovi(vlastnik.get())), akceNova);
  spravce.OdeberVodovi(h);
  EXPECT_EQ(spravce.VratAkcePrehledu(Vodovi(vlastnik.get())), akceStara);
  EXPECT_EQ(spravce.VratVlastnika(r).raw(), hlavickaStara.get());
  spravce.OdeberVodovi(h);  // not registered any more: nothing happens
  // Left are hs and r. Removal goes by the host object and not by instance number; otherwise the
  // second removal of h would have taken hs, which has number 5 too.
  EXPECT_EQ(spravce.Pocet(), 2u);
  spravce.OdeberVodovi(hs);
  spravce.OdeberVodovi(r);
  EXPECT_EQ(spravce.Pocet(), 0u);
}

}  // namespace
