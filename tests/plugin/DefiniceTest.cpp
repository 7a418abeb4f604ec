// The plug-in's installation definitions: the 21 user attributes and the
// action table as built, and every definition rule fed with a broken list.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "export/pdmEATabDokladyZboziFaktury.h"
#include "plugin/plgKontrolaDefinic.h"

namespace {

// Makes an attribute that breaks no rule on its own: an integer needs no Delka, and eaNormal wants
// ExtEd_Atr empty. A test then spoils one thing and can tie the message to it. The name is a
// parameter because two attributes of one table need different names.
TplgExterniAtribut Platny(const char* jmeno = "_EDIPokus") {
  TplgExterniAtribut a;
  a.JmenoTabulky = "TabCisOrg";
  a.JmenoSys = jmeno;
  a.JmenoVerejne = "Pokus";
  a.Typ = taInt;
  a.TypExtAtr = eaNormal;
  a.Verejny = true;
  return a;
}

// One broken attribute: poskodit spoils a sound attribute in place, and zprava is the whole text
// the check must return, so the index or the attribute name inside the message is tested too.
struct AtrCase {
  const char* nazev;
  std::function<void(TplgExterniAtribut&)> poskodit;
  std::string zprava;
};

TEST(Definice, PluginListsPassEveryRule) {
  EXPECT_EQ(plgKontrolaDefinic(plgDefinicePluginu()), "");
  EXPECT_NO_THROW(plgKontrolujDefinicePriPrvnimVolani());
}

TEST(Definice, AttributeListHoldsTheTwentyOneSettings) {
  // Size 22 is the empty element 0 plus 21 settings, so the filled indexes run from 1 to 21 and
  // index 22 must give a null pointer. A wrong size ends the test here, before the lookups below
  // are dereferenced.
  ASSERT_EQ(plgExterniAtributy().size(), 22u);
  EXPECT_TRUE(plgExtAtribut(0)->JePrazdny());
  EXPECT_EQ(plgExtAtribut(22), nullptr);
  const TplgExterniAtribut& prvni = *plgExtAtribut(1);
  EXPECT_EQ(prvni.JmenoTabulky, "TabKodMen");
  EXPECT_EQ(prvni.JmenoSys, "_ISO4217Num");
  EXPECT_EQ(prvni.JmenoVerejne, "ISO 4217 čís.");
  EXPECT_EQ(prvni.Typ, taNVarChar);
  EXPECT_EQ(prvni.Delka, 3);
  // Counts the attributes that cannot be edited. The name check inside the loop would pass
  // unnoticed if no attribute had vFalse, so the count of one after the loop proves that
  // _DatumExpEDI was really found.
  int jenProCteni = 0;
  for (std::size_t i = 1; i <= 21; ++i) {
    const TplgExterniAtribut& a = *plgExtAtribut(i);
    EXPECT_TRUE(a.Verejny) << a.JmenoSys;
    EXPECT_EQ(a.ExtEd_Zalozka, "EDI Fakturace") << a.JmenoSys;
    if (a.Editovatelny == vFalse) {
      ++jenProCteni;
      EXPECT_EQ(a.JmenoSys, "_DatumExpEDI");
    }
  }
  EXPECT_EQ(jenProCteni, 1);
  // Positions are part of what is tested: the lookups by number fail as soon as an attribute is
  // inserted or moved before them.
  const TplgExterniAtribut& banka = *plgExtAtribut(17);
  EXPECT_EQ(banka.JmenoSys, "_EDIGinvIDBankSpojeni");
  EXPECT_EQ(banka.TypExtAtr, eaBrowse);
  EXPECT_EQ(banka.ExtEd_BrowseID, 63);
  EXPECT_EQ(banka.ExtEd_Atr, "TabBankSpojeni.ID");
  const TplgExterniAtribut& format = *plgExtAtribut(20);
  EXPECT_EQ(format.JmenoSys, "_formatExportInvoice");
  EXPECT_EQ(format.Konverze.back(), ')');  // the last line has no CR
  // Konverze holds one value=caption pair per line, separated by a carriage return. Here the last
  // pair ends with one too, unlike attribute 20, so both endings occur in the list.
  EXPECT_EQ(plgExtAtribut(13)->Konverze, "NULL=nic\rPM=PM - výrobní materiál\rOM=OM - ostatní materiál\rS=S - služby\r");
  EXPECT_EQ(plgExtAtribut(21)->ExtEd_Poradi, 50);
}

TEST(Definice, EveryAttributeRuleReportsItsMessage) {
  // A name of 1 + 127 = 128 characters is one over the limit. The duplicate differs from its
  // neighbour _EDIFV_NumMsg only in letter case, so the comparison ignores case. No underscore and
  // two underscores give the same message, since exactly one is wanted. Some rows set several
  // fields to get past other rules: the file edit row gives taVarChar a Delka of 10, so that a
  // missing length cannot be reported instead of the wrong type.
  const std::vector<AtrCase> cases = {
      {"no table", [](auto& a) { a.JmenoTabulky.clear(); }, "Neni zadano JmenoTabulky - unita plgExtAttr (index: 2) !"},
      {"no name", [](auto& a) { a.JmenoSys.clear(); }, "Neni zadano JmenoSys - unita plgExtAttr (index: 2) !"},
      {"no underscore", [](auto& a) { a.JmenoSys = "EDIPokus"; },
       "Chybne zadano JmenoSys (podtrzitka na zacatku) - unita plgExtAttr (index: 2) !"},
      {"two underscores", [](auto& a) { a.JmenoSys = "__EDIPokus"; },
       "Chybne zadano JmenoSys (podtrzitka na zacatku) - unita plgExtAttr (index: 2) !"},
      {"128 characters", [](auto& a) { a.JmenoSys = "_" + std::string(127, 'a'); },
       "TabCisOrg._" + std::string(127, 'a') + " - delka systemoveho nazvu atributu nesmi presahovat 127 !"},
      {"Czech letter", [](auto& a) { a.JmenoSys = "_Číslo"; },
       "TabCisOrg._Číslo - systemovy nazev atributu zrejme obsahuje cesky znak nebo mezeru!"},
      {"blank", [](auto& a) { a.JmenoSys = "_EDI Pokus"; },
       "TabCisOrg._EDI Pokus - systemovy nazev atributu zrejme obsahuje cesky znak nebo mezeru!"},
      {"duplicate", [](auto& a) { a.JmenoSys = "_edifv_nummsg"; },
       "Kombinace tabulka/atribut musi byt jedinecna - unita plgExtAttr (index: 2) !"},
      {"no caption", [](auto& a) { a.JmenoVerejne.clear(); }, "Neni zadano JmenoVerejne - unita plgExtAttr (index: 2) !"},
      {"type", [](auto& a) { a.Typ = taInt64; }, "Chybne typ atributu - unita plgExtAttr (index: 2) !"},
      {"length", [](auto& a) { a.Typ = taNVarChar; }, "Neni zadana Delka atributu - unita plgExtAttr (index: 2) !"},
      {"edit kind", [](auto& a) { a.TypExtAtr = eaChyba; }, "Neni zadan TypExtAtr - unita plgExtAttr (index: 2) !"},
      {"user-defined", [](auto& a) { a.TypExtAtr = eaUserDef; },
       "Chybne zadano ExtEd_Atr (chybi skript pro definici uzivatelskeho atributu) - unita plgExtAttr (index: 2) !"},
      {"combo", [](auto& a) { a.TypExtAtr = eaComboBox; },
       "Chybne zadano ExtEd_Atr (chybi skript pro naplneni ComboBoxu) - unita plgExtAttr (index: 2) !"},
      {"browse", [](auto& a) { a.TypExtAtr = eaBrowse; a.ExtEd_Atr = "ID"; },
       "Chybne zadano ExtEd_Atr (chybi \"Tabulka.Atribut\") - unita plgExtAttr (index: 2) !"},
      {"date edit", [](auto& a) { a.TypExtAtr = eaTime; },
       "TypExtAtr eaDateTime ci eaTime mohou byt nastaveny pouze pro taDateTime - unita plgExtAttr (index: 2) !"},
      {"file edit", [](auto& a) { a.TypExtAtr = eaDirectory; a.Typ = taVarChar; a.Delka = 10; },
       "TypExtAtr eaFile ci eaDirectory mohou byt nastaveny pouze pro taNVarchar - unita plgExtAttr (index: 2) !"},
      {"calculator", [](auto& a) { a.TypExtAtr = eaCalcEdit; },
       "TypExtAtr eaCalcEdit muze byt nastaven pouze pro desetinna cisla - unita plgExtAttr (index: 2) !"},
      {"normal with script", [](auto& a) { a.ExtEd_Atr = "SELECT 1"; },
       "Chybne zadano ExtEd_Atr (melo by byt prazdne) - unita plgExtAttr (index: 2) !"},
      {"relation", [](auto& a) { a.GenerujVazbu = true; },
       "GenerujVazbu lze nastavit pouze pro TypExtAtr = eaBrowse - unita plgExtAttr (index: 2) !"},
      {"foreign 1:N", [](auto& a) { a.VazbaTypCizi = tv1N; },
       "VazbaTypCizi nelze nastavit na 1:N - unita plgExtAttr (index: 2) !"},
      {"foreign names", [](auto& a) { a.VazbaTypCizi = tv11; a.VazbaNazevCizi = "Org"; },
       "Neni zadano: VazbaNazevCizi nebo VazbaNazevCiziSys - unita plgExtAttr (index: 2) !"},
      {"foreign identifier", [](auto& a) { a.VazbaTypCizi = tv11; a.VazbaNazevCizi = "Org"; a.VazbaNazevCiziSys = "1Org"; },
       "VazbaNazevCiziSys neni validni identifikator - unita plgExtAttr (index: 2) !"},
      {"own names", [](auto& a) { a.VazbaTypMoje = tv1N; a.VazbaNazevMojeSys = "Org"; },
       "Neni zadano: VazbaNazevMoje nebo VazbaNazevMojeSys - unita plgExtAttr (index: 2) !"},
      {"own identifier", [](auto& a) { a.VazbaTypMoje = tv11; a.VazbaNazevMoje = "Org"; a.VazbaNazevMojeSys = "Org x"; },
       "VazbaNazevMojeSys neni validni identifikator - unita plgExtAttr (index: 2) !"},
  };
  for (const auto& c : cases) {
    // Built anew for each case, so damage does not carry over. Element 0 is empty as the rules
    // demand, element 1 is sound and serves as the partner of the duplicate, and element 2 is
    // spoiled, which is why the messages say index: 2.
    std::vector<TplgExterniAtribut> seznam = {{}, Platny("_EDIFV_NumMsg"), Platny()};
    c.poskodit(seznam[2]);
    EXPECT_EQ(plgKontrolaExtAtributu(seznam), c.zprava) << c.nazev;
  }
  // the accepted counterparts of a few rules
  std::vector<TplgExterniAtribut> dobre = {{}, Platny()};
  dobre[1].TypExtAtr = eaCalcEdit;
  dobre[1].Typ = taNumeric_19_6;
  EXPECT_EQ(plgKontrolaExtAtributu(dobre), "");
  dobre[1] = Platny();
  dobre[1].TypExtAtr = eaBrowse;
  dobre[1].ExtEd_Atr = "TabCisOrg.ID";
  dobre[1].GenerujVazbu = true;
  // 1:N is accepted on the own side of the relation, though VazbaTypCizi refuses it. Once a
  // relation type is set, both names must be filled, and the Sys name must be an identifier
  // without a blank or a leading digit.
  dobre[1].VazbaTypMoje = tv1N;
  dobre[1].VazbaNazevMoje = "Organizace";
  dobre[1].VazbaNazevMojeSys = "Organizace";
  // One underscore and 126 letters make 127 characters, the longest name that passes.
  dobre[1].JmenoSys = "_" + std::string(126, 'a');
  EXPECT_EQ(plgKontrolaExtAtributu(dobre), "");
}

TEST(Definice, EveryActionTableRuleReportsItsMessage) {
  // A second action class for the cases where two rows must differ in class, so that the message
  // comes from BrowseID or a GUID and not from the rule on unique classes.
  static const TplgAkceTrida JinaTrida = {"TJina", nullptr};
  // Makes one table row. Empty GUIDs are accepted, so a case passes them only when it is about
  // them.
  auto akce = [](int browse, TplgAkcePrehleduClass trida, std::string nove = {}, std::string oprava = {}) {
    TplgExtAkceDef d;
    d.BrowseID = browse;
    d.DMAkceClass = trida;
    d.GUID_ActionNew = std::move(nove);
    d.GUID_ActionEdit = std::move(oprava);
    return d;
  };
  const auto* faktury = &TdmPlgEATabDokladyZboziFakVyd_Trida;
  // The first case fills row 0; the others leave it empty and start at index 1. BrowseID 0 and
  // 100000 are out of range, while 99999 passes below. In the last case one GUID is ActionNew of
  // browse 29 and ActionEdit of browse 30, so uniqueness holds across both columns, and the later
  // row is reported.
  struct Case {
    std::vector<TplgExtAkceDef> seznam;
    std::string zprava;
  } cases[] = {
      {{akce(29, faktury)}, "První ext.akce (s indexem 0) musí zůstat nedefinována - unita plgExtAkce !"},
      {{{}, akce(0, faktury)}, "Chybne zadano BrowseID - unita plgExtAkce (index: 1) !"},
      {{{}, akce(100000, faktury)}, "Chybne zadano BrowseID - unita plgExtAkce (index: 1) !"},
      {{{}, akce(29, faktury), akce(29, &JinaTrida)}, "BrowseID musi byt jedinecne - unita plgExtAkce (BID: 29, index: 2) !"},
      {{{}, akce(29, nullptr)}, "Neni zadano DMAkceClass - unita plgExtAkce (BID: 29, index: 1) !"},
      {{{}, akce(29, faktury), akce(30, faktury)}, "DMAkceClass musi byt jedinecne - unita plgExtAkce (BID: 30, index: 2) !"},
      {{{}, akce(29, faktury, "{nic}")}, "Chybne zadano GUID_ActionNew - unita plgExtAkce (BID: 29, index: 1) !"},
      {{{}, akce(29, faktury, "{00000000-0000-0000-0000-000000000001}"),
        akce(30, &JinaTrida, "", "{00000000-0000-0000-0000-000000000001}")},
       "GUID_ActionEdit musi byt jedinecne - unita plgExtAkce (BID: 30, index: 2) !"},
  };
  for (const auto& c : cases) EXPECT_EQ(plgKontrolaExtAkci(c.seznam), c.zprava);
  EXPECT_EQ(plgKontrolaExtAkci(std::vector<TplgExtAkceDef>{{}, akce(99999, faktury, "{00000000-0000-0000-0000-000000000001}")}),
            "");
}

TEST(Definice, ElementZeroOfEveryListMustStayEmpty) {
  // Lists of a single element, so the filled one lands on index 0. The lambdas below capture them
  // by reference and must not outlive them.
  const TplgExterniAtribut atributy[] = {Platny()};
  const TplgExterniTrigger triggery[] = {{"TabCisOrg", {}, "CREATE TRIGGER"}};
  const TplgZmenovySkript skripty[] = {{0x10020260226, "UNICODE"}};
  const TplgUlozenaProcedura procedury[] = {{1, {}, "", "CREATE PROCEDURE"}};
  const TplgUzivatelskaFunkce funkce[] = {{1, {}, "", "CREATE FUNCTION"}};
  struct Case {
    std::function<void(TplgDefinice&)> poskodit;
    const char* zprava;
  } cases[] = {
      {[&](TplgDefinice& d) { d.Atributy = atributy; },
       "První ext.atribut (s indexem 0) musí zůstat nedefinován - unita plgExtAttr !"},
      {[&](TplgDefinice& d) { d.Triggery = triggery; },
       "První ext.trigger (s indexem 0) musí zůstat nedefinován - unita plgExtTrigger !"},
      {[&](TplgDefinice& d) { d.ZmenoveSkripty = skripty; },
       "První změnový skript (s indexem 0) musí zůstat nedefinován - unita plgZmenoveSkripty !"},
      {[&](TplgDefinice& d) { d.Procedury = procedury; },
       "První uložená procedura (s indexem 0) musí zůstat nedefinována - unita plgProcedury !"},
      {[&](TplgDefinice& d) { d.Funkce = funkce; },
       "První uživatelská funkce (s indexem 0) musí zůstat nedefinována - unita plgFunkce !"},
  };
  for (const auto& c : cases) {
    // Starts from the plug-in's own definitions, which pass as a whole, and swaps one list, so
    // only that list can cause the message. A new copy per case keeps earlier swaps out.
    TplgDefinice d = plgDefinicePluginu();
    c.poskodit(d);
    EXPECT_EQ(plgKontrolaDefinic(d), c.zprava);
  }
}

TEST(Definice, TextTableMustBeNumberedInOrderWithUniqueNumbersAndGuids) {
  std::vector<TplgHlaska> texty(plgTabulkaTextu.begin(), plgTabulkaTextu.end());
  EXPECT_EQ(plgKontrolaTextu(texty), "");
  // Where a value repeats, the later row is named: row 9 takes the number of row 8 and the message
  // says 9, row 14 takes the GUID of row 11 and the message says 14. Dropping the last row leaves
  // the order of the others intact, so the count has to reveal it.
  struct Case {
    std::function<void(std::vector<TplgHlaska>&)> poskodit;
    const char* zprava;
  } cases[] = {
      {[](auto& t) { t[5].SelfIdent = 6; }, "Chybne poradi textu - unita plgTxt (index: 5) !"},
      {[](auto& t) { t[7].W = 4999999; }, "Chybne cislo textu - unita plgTxt (index: 7) !"},
      {[](auto& t) { t[9].W = t[8].W; }, "Duplicitni cislo textu - unita plgTxt (index: 9) !"},
      {[](auto& t) { t[14].GUID = t[11].GUID; }, "Duplicitni GUID textu - unita plgTxt (index: 14) !"},
      {[](auto& t) { t.pop_back(); }, "Chybny pocet textu - unita plgTxt (172) !"},
  };
  for (const auto& c : cases) {
    std::vector<TplgHlaska> t = texty;
    c.poskodit(t);
    EXPECT_EQ(plgKontrolaTextu(t), c.zprava);
  }
}

}  // namespace
