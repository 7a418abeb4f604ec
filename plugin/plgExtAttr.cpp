// The 21 user attributes of the invoice export and the attribute checks.
#include "plugin/plgExtAttr.h"

#include "framework/plgFormat.h"

namespace {

TplgExterniAtribut Atr(const char* tabulka, const char* jmeno, const char* verejne, TplgTypAtributu typ,
                       std::int32_t delka = 0) {
  TplgExterniAtribut a;
  a.JmenoTabulky = tabulka;
  a.JmenoSys = jmeno;
  a.JmenoVerejne = verejne;
  a.Typ = typ;
  a.Delka = delka;
  a.TypExtAtr = eaNormal;
  a.Verejny = true;
  a.Editovatelny = vTrue;
  a.ExtEd_Zalozka = "EDI Fakturace";
  return a;
}

TplgExterniAtribut SKonverzi(TplgExterniAtribut a, const char* konverze) {
  a.Konverze = konverze;
  return a;
}

TplgExterniAtribut SPoradim(TplgExterniAtribut a, std::int32_t poradi) {
  a.ExtEd_Poradi = poradi;
  return a;
}

TplgExterniAtribut JenProCteni(TplgExterniAtribut a) {
  a.Editovatelny = vFalse;
  return a;
}

TplgExterniAtribut BankovniSpojeni() {
  TplgExterniAtribut a = Atr("TabDruhDokZbo", "_EDIGinvIDBankSpojeni", "Bankovní spojení(Škoda)", taInt);
  a.TypExtAtr = eaBrowse;
  a.ExtEd_BrowseID = 63;
  a.ExtEd_Atr = "TabBankSpojeni.ID";
  a.ExtEd_Poradi = 100;
  return a;
}

const TplgExterniAtribut Atributy[] = {
    TplgExterniAtribut{},
    Atr("TabKodMen", "_ISO4217Num", "ISO 4217 čís.", taNVarChar, 3),
    Atr("TabCisOrg", "_EDIFV_NumMsg", "Edi FV NumMsg", taInt),
    Atr("TabCisOrg", "_EDIFV_DocumentName", "Edi FV DocumentName ŠA", taNVarChar, 3),
    Atr("TabCisOrg", "_VDA4906Plant", "VDA4906 plant", taNVarChar, 3),
    Atr("TabMJ", "_EDIFV_MJ", "EDI MJ", taNVarChar, 3),
    Atr("TabCisOrg", "_EDIFV_DirectoryMsg", "Edi FV DirectoryMsg", taVarChar, 100),
    Atr("TabCisOrg", "_EDIFV_PrefixSouboru", "Edi FV PrefixSouboru", taVarChar, 30),
    Atr("TabCisOrg", "_EDIFV_PriponaSouboru", "Edi FV PriponaSouboru", taVarChar, 10),
    Atr("TabCisOrg", "_EDIOdetteID", "Odette ID", taNVarChar, 35),
    Atr("TabCisOrg", "_EDIIdentifikatorOdberatele", "Identifikátor dodavatele (odběratelem)", taNVarChar, 35),
    Atr("TabCisOrg", "_EDIIdentifikatorDodavatele", "Ident. dodavatele", taNVarChar, 35),
    JenProCteni(Atr("TabDokladyZbozi", "_DatumExpEDI", "Datum exportu EDI", taDateTime)),
    SKonverzi(Atr("TabDokladyZbozi", "_FV_GEI_TypZbozi", "Typ zboží", taNVarChar, 2),
              "NULL=nic\rPM=PM - výrobní materiál\rOM=OM - ostatní materiál\rS=S - služby\r"),
    SKonverzi(Atr("TabCisOrg", "_OznacZboziZdroj", "Zdroj pro ozn. zboží", taInt),
              "NULL=Registrační číslo\r1=SKP\r2=Název 3\r3=Náv.Skup. Název3\r4=Název 2 (jen VDA4906)\r"
              "5=EAN(BarCode) (jen VDA4938)\r6=Položka kontraktu (Škoda)\r7=Pol.fak. - Popis 2(Škoda)\r"
              "8=Pol.fak. - Popis 3(Škoda)\r"),
    SKonverzi(Atr("TabKmenZbozi", "_EDI_DESADV_IdenZboziDo", "Identifikace zboží do (Škoda)", taInt),
              "NULL=\r1=LIN segment\r2=IMD segment\r"),
    SPoradim(Atr("TabCisOrg", "_EDIGinvNevyplnovatLIN", "Nevyplňovat LIN(Škoda)", taBoolean), 100),
    BankovniSpojeni(),
    SPoradim(Atr("TabCisOrg", "_OdstranitCRLF", "Odstranit CRLF konce řádků", taBoolean), 100),
    SPoradim(Atr("TabCisOrg", "_PridatPozKNazvuZbozi", "Přidat poznámku pol. do názvu", taBoolean), 100),
    SKonverzi(Atr("TabCisOrg", "_formatExportInvoice", "Formát exportu:", taInt),
              "NULL=Global invoice Škoda\r1=D96 Invoice Faurecia\r2=VDA 4906\r3=Invoice D01B\r"
              "4=Invoice D01B Sportisimo\r5=FVDA_4938\r6=Porsche D07A\r7=FVDA_4938 Grupo Sese\r"
              "8=Global inv. Škoda - fiktivní(1pol)"),
    SPoradim(Atr("TabCisOrg", "_ArchivSPrilohou", "Škoda-arch. s přílohou", taBoolean), 50),
};

bool stejneBezVelikosti(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool maDelku(TplgTypAtributu t) {
  switch (t) {
    case taVarChar: case taChar: case taNVarChar: case taNChar: case taBinary: case taVarBinary: case taTime:
      return true;
    default:
      return false;
  }
}

bool povolenyTyp(TplgTypAtributu t) {
  switch (t) {
    case taInt: case taSmallInt: case taBoolean: case taVarChar: case taText: case taNVarChar: case taNText:
    case taVarBinary: case taDateTime: case taNumeric_19_6: case taFloat:
      return true;
    default:
      return false;
  }
}

bool desetinnyTyp(TplgTypAtributu t) { return (t >= taNumeric_4_2 && t <= taNumeric_28_0) || t == taFloat; }

std::string kontrolaVazby(TplgTypVztahu typ, const std::string& nazev, const std::string& nazevSys,
                          const char* chybiFormat, const char* identFormat, int index) {
  if (typ == tvZadny) return {};
  if (nazev.empty() || nazevSys.empty()) return plgFormat(chybiFormat, {index});
  if (!plgJePlatnyIdentifikator(nazevSys)) return plgFormat(identFormat, {index});
  return {};
}

std::string kontrolaAtributu(std::span<const TplgExterniAtribut> seznam, std::size_t i) {
  const TplgExterniAtribut& a = seznam[i];
  const int index = static_cast<int>(i);
  auto chyba = [index](const char* format) { return plgFormat(format, {index}); };
  if (a.JmenoTabulky.empty()) return chyba("Neni zadano JmenoTabulky - unita plgExtAttr (index: %d) !");
  if (a.JmenoSys.empty()) return chyba("Neni zadano JmenoSys - unita plgExtAttr (index: %d) !");
  if (a.JmenoSys[0] != '_' || (a.JmenoSys.size() > 1 && a.JmenoSys[1] == '_'))
    return chyba("Chybne zadano JmenoSys (podtrzitka na zacatku) - unita plgExtAttr (index: %d) !");
  if (plgDelkaZnaku(a.JmenoSys) > 127)
    return plgFormat("%s.%s - delka systemoveho nazvu atributu nesmi presahovat %d !",
                     {a.JmenoTabulky, a.JmenoSys, 127});
  if (!plgJePlatnyIdentifikator(a.JmenoSys))
    return plgFormat("%s.%s - systemovy nazev atributu zrejme obsahuje cesky znak nebo mezeru!",
                     {a.JmenoTabulky, a.JmenoSys});
  for (std::size_t j = 1; j < i; ++j)
    if (stejneBezVelikosti(seznam[j].JmenoTabulky, a.JmenoTabulky) && stejneBezVelikosti(seznam[j].JmenoSys, a.JmenoSys))
      return chyba("Kombinace tabulka/atribut musi byt jedinecna - unita plgExtAttr (index: %d) !");
  if (a.JmenoVerejne.empty() && a.JmenoVerejneTxt == 0)
    return chyba("Neni zadano JmenoVerejne - unita plgExtAttr (index: %d) !");
  if (!povolenyTyp(a.Typ)) return chyba("Chybne typ atributu - unita plgExtAttr (index: %d) !");
  if (maDelku(a.Typ) && a.Delka == 0) return chyba("Neni zadana Delka atributu - unita plgExtAttr (index: %d) !");
  if (a.TypExtAtr == eaChyba) return chyba("Neni zadan TypExtAtr - unita plgExtAttr (index: %d) !");
  if (a.TypExtAtr == eaUserDef && a.ExtEd_Atr.empty())
    return chyba(
        "Chybne zadano ExtEd_Atr (chybi skript pro definici uzivatelskeho atributu) - unita plgExtAttr (index: %d) !");
  if (a.TypExtAtr == eaComboBox && a.ExtEd_Atr.empty())
    return chyba("Chybne zadano ExtEd_Atr (chybi skript pro naplneni ComboBoxu) - unita plgExtAttr (index: %d) !");
  if (a.TypExtAtr == eaBrowse && a.ExtEd_Atr.find('.') == std::string::npos)
    return chyba("Chybne zadano ExtEd_Atr (chybi \"Tabulka.Atribut\") - unita plgExtAttr (index: %d) !");
  if ((a.TypExtAtr == eaDateTime || a.TypExtAtr == eaTime) && a.Typ != taDateTime)
    return chyba(
        "TypExtAtr eaDateTime ci eaTime mohou byt nastaveny pouze pro taDateTime - unita plgExtAttr (index: %d) !");
  if ((a.TypExtAtr == eaFile || a.TypExtAtr == eaDirectory) && a.Typ != taNVarChar)
    return chyba(
        "TypExtAtr eaFile ci eaDirectory mohou byt nastaveny pouze pro taNVarchar - unita plgExtAttr (index: %d) !");
  if (a.TypExtAtr == eaCalcEdit && !desetinnyTyp(a.Typ))
    return chyba(
        "TypExtAtr eaCalcEdit muze byt nastaven pouze pro desetinna cisla - unita plgExtAttr (index: %d) !");
  if ((a.TypExtAtr == eaNormal || a.TypExtAtr == eaMemo) && !a.ExtEd_Atr.empty())
    return chyba("Chybne zadano ExtEd_Atr (melo by byt prazdne) - unita plgExtAttr (index: %d) !");
  if (a.GenerujVazbu && a.TypExtAtr != eaBrowse)
    return chyba("GenerujVazbu lze nastavit pouze pro TypExtAtr = eaBrowse - unita plgExtAttr (index: %d) !");
  if (a.VazbaTypCizi == tv1N) return chyba("VazbaTypCizi nelze nastavit na 1:N - unita plgExtAttr (index: %d) !");
  if (std::string e = kontrolaVazby(a.VazbaTypCizi, a.VazbaNazevCizi, a.VazbaNazevCiziSys,
                                    "Neni zadano: VazbaNazevCizi nebo VazbaNazevCiziSys - unita plgExtAttr (index: %d) !",
                                    "VazbaNazevCiziSys neni validni identifikator - unita plgExtAttr (index: %d) !", index);
      !e.empty())
    return e;
  return kontrolaVazby(a.VazbaTypMoje, a.VazbaNazevMoje, a.VazbaNazevMojeSys,
                       "Neni zadano: VazbaNazevMoje nebo VazbaNazevMojeSys - unita plgExtAttr (index: %d) !",
                       "VazbaNazevMojeSys neni validni identifikator - unita plgExtAttr (index: %d) !", index);
}

}  // namespace

std::span<const TplgExterniAtribut> plgExterniAtributy() { return Atributy; }

const TplgExterniAtribut* plgExtAtribut(std::size_t n) { return plgPrvek(plgExterniAtributy(), n); }

bool plgJePlatnyIdentifikator(const std::string& s) {
  if (s.empty()) return false;
  auto pismeno = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  if (!pismeno(s[0])) return false;
  for (char c : s)
    if (!pismeno(c) && !(c >= '0' && c <= '9')) return false;
  return true;
}

std::string plgKontrolaExtAtributu(std::span<const TplgExterniAtribut> seznam) {
  if (!seznam.empty() && !seznam[0].JePrazdny())
    return "První ext.atribut (s indexem 0) musí zůstat nedefinován - unita plgExtAttr !";
  for (std::size_t i = 1; i < seznam.size(); ++i)
    if (std::string e = kontrolaAtributu(seznam, i); !e.empty()) return e;
  return {};
}
