// Browse-action objects: action registration, lookup by GUID and the
// TabExtKom registration script the installation runs for a browse.
#include "plugin/plgAkce.h"

#include <algorithm>
#include <cctype>

#include "host/PlgError.h"
#include "plugin/plgDefinice.h"
#include "plugin/plgExtAkce.h"
#include "framework/plgFormat.h"
#include "plugin/plgKonfig.h"
#include "framework/plgKonfigBase.h"
#include "plugin/plgSpravce.h"

namespace {

std::string velkymi(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool stejneBezVelikosti(const std::string& a, const std::string& b) { return velkymi(a) == velkymi(b); }

// A caption given by text number is written as the text's host identifier
// (its GUID without braces) when it has one, so the host shows it translated.
std::string textNeboIdentifikator(const std::string& text, TplgTxt cislo) {
  if (cislo != 0) {
    std::string guid(plgTxtGUID(cislo));
    if (!guid.empty()) {
      guid.erase(std::remove_if(guid.begin(), guid.end(), [](char c) { return c == '{' || c == '}'; }), guid.end());
      return guid;
    }
  }
  return text;
}

constexpr const char* FormatRegistrace =
    "%s\rSET @GUID = CAST(CAST(%s AS uniqueidentifier) AS BINARY(16))\r"
    "IF EXISTS(SELECT*FROM TabExtKom WHERE GUID = @GUID)\r"
    "UPDATE TabExtKom SET\rTyp=3,\rIdBrowse=@Cislo,\rPopis=%s,\rUP=%s,\rParamHe=0,\rHotKey=ISNULL(%s,HotKey),\r"
    "Skupina=%s,\rNazevPodmenu=%s,\rPoradiVPodmenu=%d,\rDatZmeny=@DatPorizeni,\rZmenil=@Autor,\rNapoveda=%s,\r"
    "VerejnaAkce=%d\r%sWHERE GUID = @GUID\rELSE\r"
    "INSERT TabExtKom(Typ,IdBrowse,GUID,Popis,UP,ParamHe,HotKey,\r"
    "Skupina,NazevPodmenu,PoradiVPodmenu,DatPorizeni,Autor,Napoveda,VerejnaAkce,Parametry)\r"
    "VALUES(3,@Cislo,@GUID,%2:s,%s,0,ISNULL(%s,0),%s,%s,%d,@DatPorizeni,@Autor,%s,%d,%11:s)\r"
    "IF @@ERROR<>0 GOTO CHYBAROLLBACK";

}  // namespace

TplgAkcePrehledu::TplgAkcePrehledu(const Vodovi& aVodovi, TplgBrowse aBrowse, TplgEditorClass aPlgEditorClass)
    : FBrowse(aBrowse), FVodovi(aVodovi), FLastID(Variant::null()), FPlgEditorClass(aPlgEditorClass) {
  const TplgVychoziNastaveniBrowse* browse = plgPrvek(plgVychoziBrowse(), static_cast<std::size_t>(aBrowse));
  if (browse) FTabulka = browse->HlavniTabulka;
  plgSpravceVodoviu().NastavAkce(FVodovi, this);
  if (browse) {
    PridejStandardniAkci(browse->GUID_ActionNew, "ActionNew", 11, 113, &TplgAkcePrehledu::ActionNew);
    PridejStandardniAkci(browse->GUID_ActionEdit, "ActionEdit", 12, 13, &TplgAkcePrehledu::ActionEdit);
    PridejStandardniAkci(browse->GUID_ActionDelete, "ActionDelete", 13, 46, &TplgAkcePrehledu::ActionDelete);
  }
}

TplgAkcePrehledu::~TplgAkcePrehledu() { plgSpravceVodoviu().NastavAkce(FVodovi, nullptr); }

void TplgAkcePrehledu::PridejStandardniAkci(const std::string& guid, const char* nazevSys, TplgTxt nazevTxt,
                                            std::int32_t hotKey, void (TplgAkcePrehledu::*handler)()) {
  if (guid.empty()) return;
  TplgAkctionContainer a;
  a.NazevSys = nazevSys;
  a.NazevTxt = nazevTxt;
  a.Akce = [this, handler] { (this->*handler)(); };
  a.GUID = guid;
  a.HotKey = hotKey;
  a.Verejna = true;
  a.NazevPodmenuTxt = 10;
  a.KdyZapsatParametry = kzpNikdy;
  AddAction(std::move(a));
}

void TplgAkcePrehledu::AddAction(TplgAkctionContainer akce) {
  if (stejneBezVelikosti(akce.GUID, plgGUIDRegistracniSkript))
    throw EPlgError(std::string("GUID akce nemůže být ") + plgGUIDRegistracniSkript + "!");
  if (akce.NazevTxt != 0) akce.Nazev = plgTxt(akce.NazevTxt);
  if (akce.NazevPodmenuTxt != 0) akce.NazevPodmenu = plgTxt(akce.NazevPodmenuTxt);
  if (akce.NapovedaTxt != 0) akce.Napoveda = plgTxt(akce.NapovedaTxt);
  FSeznamAkci.push_back(std::make_unique<TplgAkctionContainer>(std::move(akce)));
}

std::string TplgAkcePrehledu::SpustAkci(const std::string& GUIDAkce) {
  if (stejneBezVelikosti(GUIDAkce, plgGUIDRegistracniSkript)) return RegistracniSkript();
  for (const auto& a : FSeznamAkci)
    if (stejneBezVelikosti(a->GUID, GUIDAkce)) {
      if (a->Akce) a->Akce();
      break;
    }
  return {};
}

std::string TplgAkcePrehledu::RegistracniSkript() const {
  const TPluginKonfigBase& k = PluginKonfig();
  const std::string skupina = plgSqlN(plgPrvnichZnaku(k.PluginVerejneJmeno(), 30));
  const std::string up = plgSqlN(k.PluginProgID());
  std::string skript;
  int i = 0;
  for (const auto& a : FSeznamAkci) {
    ++i;
    TplgGUIDyAkci& guidy = plgGUIDyAkci();
    GUID g;
    const bool platny = plgStringToGuid(a->GUID, g);
    if (guidy.JeOtevrena() && platny && !guidy.Pridej(a->GUID))
      throw EPlgError(plgFormat("Duplicitni GUID externi akce %s - trida %s !", {a->NazevSys, NazevTridy()}));
    if (!platny)
      throw EPlgError(plgFormat("Chybne GUID externi akce %s - trida %s !", {a->NazevSys, NazevTridy()}));

    const std::string hotKey = a->HotKey != 0 ? std::to_string(a->HotKey) : "NULL";
    std::string popis = textNeboIdentifikator(a->Nazev, a->NazevTxt);
    if (a->PridatOddelovacMenu && popis.rfind('-', 0) != 0) popis = "-" + popis;
    const std::string podmenu = textNeboIdentifikator(a->NazevPodmenu, a->NazevPodmenuTxt);
    const std::string napoveda = plgPrvnichZnaku(textNeboIdentifikator(a->Napoveda, a->NapovedaTxt), 255);
    const std::string parametryUpdate =
        a->KdyZapsatParametry == kzpInsertUpdate ? ",Parametry=" + plgSqlN(a->Parametry) + "\r" : std::string();
    const std::string parametryInsert = a->KdyZapsatParametry == kzpNikdy ? plgSqlN("") : plgSqlN(a->Parametry);

    skript = plgFormat(FormatRegistrace, {skript, plgSqlN(a->GUID), plgSqlN(popis), up, hotKey, skupina,
                                          plgSqlN(podmenu), i, plgSqlN(napoveda), a->Verejna ? 1 : 0,
                                          parametryUpdate, parametryInsert});
  }
  return skript;
}


void TplgAkceVodoviPrehledu::PoVytvoreni(const TplgExtAkceDef& def) {
  FTabName = FVodovi.BrowseTableName();
  PridejStandardniAkci(def.GUID_ActionNew, "ActionNew", 11, 113, &TplgAkcePrehledu::ActionNew);
  PridejStandardniAkci(def.GUID_ActionEdit, "ActionEdit", 12, 13, &TplgAkcePrehledu::ActionEdit);
}

void TplgGUIDyAkci::Otevri() {
  FGUIDy.clear();
  FOtevrena = true;
}

void TplgGUIDyAkci::Zavri() {
  FGUIDy.clear();
  FOtevrena = false;
}

bool TplgGUIDyAkci::Pridej(const std::string& guid) {
  std::string g = velkymi(guid);
  if (std::find(FGUIDy.begin(), FGUIDy.end(), g) != FGUIDy.end()) return false;
  FGUIDy.push_back(std::move(g));
  return true;
}

TplgGUIDyAkci& plgGUIDyAkci() {
  static TplgGUIDyAkci guidy;
  return guidy;
}
