// The record editor's stored window size: key, batches and the decision what
// closing the window writes.
#include "framework/plgEditOkno.h"

#include "framework/plgFormat.h"
#include "framework/plgTxt.h"
#include "host/PlgError.h"

// The result is already a quoted SQL literal. The batch builders below insert it with a plain %s,
// so callers must pass it on unchanged and not quote it again.
std::string plgKlicRozmeruOkna(const Vodovi& vodovi, const std::string& nazevTridy) {
  const int prehled = vodovi.BrowseNumber();
  std::string klic;
  // User-defined browses carry an offset of 100000: browse 100007 is looked up as Cislo=7.
  if (prehled > 99999) {
    // A user-defined browse: numbers move with each database, its system name does not.
    HeQuery q = vodovi.OpenQuery(plgFormat("SELECT NazevSys FROM TabObecnyPrehled WHERE Cislo=%d", {prehled - 100000}));
    if (q.AtEnd())
      throw EPlgError(plgFormat(plgTxt(87), {std::to_string(prehled - 100000)}) + "\r\r\001" + plgTxt(61) + "\001");
    klic = q.FieldValueAt(0).asText();
  }
  // Ordinary browses use their number, and so does a user-defined one whose system name is empty;
  // the number keeps its offset here, for example "100007".
  if (klic.empty()) klic = std::to_string(prehled);
  // Only the class name is shortened; the browse part is appended whole, so two browses of one
  // long-named editor still get different keys.
  return plgSqlN(plgPrvnichZnaku(nazevTridy, 100) + klic);
}

std::string plgSqlNacteniRozmeru(const std::string& klic) {
  return plgFormat(
      "SELECT FormLeft,FormTop,FormWidth,FormHeight,Maximized\rFROM TabVelikostEditOkna\r"
      "WHERE LoginName = SUSER_SNAME() AND FormIdent = %s",
      {klic});
}

std::string plgSqlUlozeniRozmeru(const std::string& klic, const TplgUmisteniOkna& u) {
  // The numbers travel as text because the same %s places must also be able to take NULL.
  const auto cislo = [&u](int n) { return u.Maximized ? std::string("NULL") : std::to_string(n); };
  // %0:s goes back to the key, and the plain directives after it continue with argument 1, so the
  // INSERT reuses the same five values as the UPDATE.
  return plgFormat(
      "IF EXISTS(SELECT*FROM TabVelikostEditOkna\rWHERE LoginName = SUSER_SNAME() AND FormIdent = %s)\r"
      "UPDATE TabVelikostEditOkna SET\rFormLeft=%s,\rFormTop=%s,\rFormWidth=%s,\rFormHeight=%s,\rMaximized=%d\r"
      "WHERE LoginName = SUSER_SNAME() AND FormIdent = %0:s\rELSE\rINSERT TabVelikostEditOkna(\r"
      "FormIdent, FormLeft, FormTop, FormWidth, FormHeight, Maximized)\rVALUES(%0:s,%s,%s,%s,%s,%d)",
      {klic, cislo(u.Left), cislo(u.Top), cislo(u.Width), cislo(u.Height), u.Maximized ? 1 : 0});
}

std::string plgSqlSmazaniRozmeru(const std::string& klic) {
  return plgFormat("DELETE FROM TabVelikostEditOkna\rWHERE LoginName = SUSER_SNAME() AND FormIdent = %s", {klic});
}

std::optional<TplgUmisteniOkna> plgNactiRozmery(const Vodovi& vodovi, const std::string& klic,
                                                 const TplgUmisteniOkna& vychozi) {
  HeQuery q = vodovi.OpenQuery(plgSqlNacteniRozmeru(klic));
  if (q.RecordCount() <= 0) return std::nullopt;
  TplgUmisteniOkna u = vychozi;
  const Variant max = q.FieldValueAt(4);
  // A NULL in Maximized counts as not maximised.
  u.Maximized = !max.isNullOrEmpty() && max.asBool();
  if (!u.Maximized) {
    const auto cislo = [&q](int i, int jinak) {
      // Each column falls back on its own, so a row with only some values stored is still usable.
      const Variant v = q.FieldValueAt(i);
      return v.isNullOrEmpty() ? jinak : static_cast<int>(v.asInt());
    };
    u.Left = cislo(0, vychozi.Left);
    u.Top = cislo(1, vychozi.Top);
    u.Width = cislo(2, vychozi.Width);
    u.Height = cislo(3, vychozi.Height);
  }
  return u;
}

// Example with only the width differing, designed 800 and remembered 900: closing at 1000 saves,
// closing at 900 writes nothing, and closing at 800 deletes the stored row if one had been loaded.
TplgZapisRozmeru plgCoZapsatRozmery(const TplgUmisteniOkna& aktualni, const TplgUmisteniOkna& navrzene,
                                     const TplgUmisteniOkna& pamatovane, bool byloNactenoDB) {
  // A maximised window compares by its state alone: its position and size are not stored.
  const auto stejne = [](const TplgUmisteniOkna& a, const TplgUmisteniOkna& b) {
    return a.Maximized == b.Maximized && (a.Maximized || a == b);
  };
  if (!stejne(aktualni, navrzene) && !stejne(aktualni, pamatovane)) return TplgZapisRozmeru::Ulozit;
  if (stejne(aktualni, navrzene) && byloNactenoDB) return TplgZapisRozmeru::Smazat;
  return TplgZapisRozmeru::Nic;
}
