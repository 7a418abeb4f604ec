// Record editing of browse actions: New, Edit and Delete of a table's rows,
// the editor's lock in BlokovaniEditoru, saving the edited row, and the
// helpers of detail browses (first free number, the header's ID).
#include "plugin/plgEditace.h"

#include <strings.h>

#include <cstdio>

#include "framework/plgFormat.h"
#include "host/PlgError.h"
#include "plugin/plgAkce.h"
#include "plugin/plgSpravce.h"

namespace {

// Doubles every apostrophe so that the text cannot end its own literal: O'Neil becomes 'O''Neil'.
std::string Apostrofy(const std::string& text) {
  std::string r = "'";
  for (char c : text) {
    if (c == '\'') r += '\'';
    r += c;
  }
  return r + "'";
}

// Ignores letter case, so a column declared as DATZMENY is recognised as DatZmeny.
bool JeSloupec(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// The prefix decides how the value is read. Text starting with 0x is taken as ready hexadecimal
// digits and only uppercased, so 0x4a gives 0x4A; anything else is encoded byte by byte, so the
// two characters AB give 0x4142.
std::string HexBloby(const std::string& hodnota) {
  std::string r = "0x";
  if (hodnota.size() >= 2 && hodnota[0] == '0' && (hodnota[1] == 'x' || hodnota[1] == 'X')) {
    // The host hands binary values over as 0x and hexadecimal digits already.
    for (std::size_t i = 2; i < hodnota.size(); ++i) {
      char c = hodnota[i];
      if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
      // The result goes into the statement without quotes, so a character that is not a
      // hexadecimal digit has to stop the save here.
      if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) throw EPlgError("Chybná binární hodnota " + hodnota);
      r += c;
    }
    return r;
  }
  char buf[3];
  // The unsigned type keeps bytes from 0x80 up from being sign-extended; each byte then prints as
  // exactly two digits, which with the terminator fill buf.
  for (unsigned char c : hodnota) {
    std::snprintf(buf, sizeof buf, "%02X", c);
    r += buf;
  }
  return r;
}

// The batch runs as one statement with the after-script when there is one.
constexpr const char* ObalUpdateSeSkriptem =
    "BEGIN TRANSACTION\rDECLARE @ID INT\r%s\rIF @@ERROR<>0 GOTO CHYBAROLLBACK\rSET @ID=%s\r%s\r"
    "IF @@ERROR<>0 GOTO CHYBAROLLBACK\rCOMMIT\rSELECT @ID\rGOTO KONEC\rCHYBAROLLBACK:\rROLLBACK\rKONEC:";
// The placeholders are the type of @ID, the INSERT and the after-script, which can refer to the
// new row through @ID. @@ERROR is reset by each statement, so it must be tested directly after the
// one it guards. The failure branch rolls back and skips SELECT @ID, so the caller gets no ID from
// it.
constexpr const char* ObalInsertSeSkriptem =
    "BEGIN TRANSACTION\rDECLARE @ID %s\r%s\rIF @@ERROR<>0 GOTO CHYBAROLLBACK\rSET @ID=SCOPE_IDENTITY()\r%s\r"
    "IF @@ERROR<>0 GOTO CHYBAROLLBACK\rCOMMIT\rSELECT @ID\rGOTO KONEC\rCHYBAROLLBACK:\rROLLBACK\rKONEC:";
// The placeholders are the lock check, the table's script and the table name; the caller puts the
// declaration of @ID in front. The script may set @Mazat to 0 to keep the row from being deleted
// here. @@TRANCOUNT is tested before COMMIT and ROLLBACK because the script may have ended the
// transaction itself. RETURN keeps the successful path out of the rollback branch.
constexpr const char* SmazaniSeSkriptem =
    "%s\rDECLARE @Mazat BIT\rSET @Mazat = 1\rBEGIN TRANSACTION\r%s\rIF @@ERROR <> 0 GOTO CHYBAROLLBACK\r"
    "IF @Mazat = 1\rBEGIN\rDELETE %s WHERE ID=@ID\rIF @@ERROR <> 0 GOTO CHYBAROLLBACK\rEND\r"
    "IF @@TRANCOUNT <> 0 COMMIT\rRETURN\rCHYBAROLLBACK:\rIF @@TRANCOUNT <> 0 ROLLBACK";

constexpr const char* NeniPorizeni = "Pořízení záznamu není v tomto přehledu k dispozici.";
constexpr const char* NeniOprava = "Oprava záznamu není v tomto přehledu k dispozici.";
constexpr const char* NeniRuseni = "Rušení záznamů není v tomto přehledu k dispozici.";

}  // namespace

// Turns a value into text that can stand directly in a statement, with the column's kind, not the
// variant's, choosing the form. A null value and the kind Jiny both give NULL.
std::string plgSqlLiteral(TplgDruhPole druh, const Variant& hodnota) {
  if (hodnota.isNullOrEmpty()) return "NULL";
  switch (druh) {
    case TplgDruhPole::String:
    case TplgDruhPole::Memo:
      return Apostrofy(hodnota.asText());
    case TplgDruhPole::WideString:
    case TplgDruhPole::WideMemo:
      return plgSqlN(hodnota.asText());
    case TplgDruhPole::Integer:
    case TplgDruhPole::LargeInt:
    case TplgDruhPole::SmallInt:
    case TplgDruhPole::Byte:
      return std::to_string(hodnota.asInt());
    case TplgDruhPole::Boolean:
      return hodnota.asBool() ? "1" : "0";
    case TplgDruhPole::Float: {
      // Six decimals, computed exactly: a binary float never formats the number.
      return hodnota.asDecimal().round(6).toFixed(6);
    }
    case TplgDruhPole::DateTime: {
      const DateTime d = hodnota.asDate();
      // A default-constructed DateTime counts as no date and is not written as a row of zeros.
      if (d == DateTime{}) return "NULL";
      char buf[40];
      // The date part has no separators, a form SQL Server reads the same way under every language
      // setting: 5 March 2024 7:08:09.010 gives '20240305 07:08:09.010'.
      std::snprintf(buf, sizeof buf, "'%04d%02d%02d %02d:%02d:%02d.%03d'", d.year, d.month, d.day, d.hour, d.minute,
                    d.second, d.millisecond);
      return buf;
    }
    case TplgDruhPole::Time: {
      const DateTime d = hodnota.asDate();
      char buf[24];
      std::snprintf(buf, sizeof buf, "'%02d:%02d:%02d.%03d'", d.hour, d.minute, d.second, d.millisecond);
      return buf;
    }
    case TplgDruhPole::Blob:
      return HexBloby(hodnota.asText());
    case TplgDruhPole::Jiny:
      break;
  }
  return "NULL";
}

// Keys are spliced into statements unquoted, so this check is what guarantees that only a whole
// number gets there. It accepts an integer, a decimal without a fraction (5.0 passes, 5.5 throws)
// and text of digits with an optional minus sign and surrounding spaces.
std::string plgSqlKlic(const Variant& klic) {
  const std::string chyba = "Klíč záznamu '" + klic.asText() + "' není celé číslo.";
  switch (klic.kind()) {
    case Variant::Kind::Int:
      return std::to_string(klic.asInt());
    case Variant::Kind::Decimal: {
      const Decimal d = klic.asDecimal();
      if (d.truncate(0) != d) throw EPlgError(chyba);
      return std::to_string(d.toInt64());
    }
    case Variant::Kind::Text: {
      std::string t = klic.asText();
      const auto zacatek = t.find_first_not_of(' ');
      const auto konec = t.find_last_not_of(' ');
      t = zacatek == std::string::npos ? std::string() : t.substr(zacatek, konec - zacatek + 1);
      // The sign is skipped only when something follows it; a lone minus stays at index 0 and
      // fails the digit test below. The limit of 19 characters includes the sign.
      std::size_t i = t.size() > 1 && t[0] == '-' ? 1 : 0;
      if (t.size() == i || t.size() > 19) throw EPlgError(chyba);
      for (; i < t.size(); ++i)
        if (t[i] < '0' || t[i] > '9') throw EPlgError(chyba);
      return t;
    }
    default:
      throw EPlgError(chyba);
  }
}

// Builds the UPDATE from the changed fields only, so columns the user left alone are not
// overwritten. The result is empty when there is nothing to assign, which UlozZaznam takes as
// success without running a statement. The lock value arrives as finished SQL text, either a
// number or NULL.
std::string plgSqlUpdateZaznamu(const TplgDefiniceTabulky& t, const TplgEditovanyZaznam& z, const Variant& klic,
                                bool zmenaEditorem, const std::string& blokovani) {
  std::string prirazeni;
  const auto pridej = [&prirazeni](const std::string& sloupec, const std::string& hodnota) {
    prirazeni += ",\r" + sloupec + "=" + hodnota;
  };
  if (zmenaEditorem) {
    if (t.Atribut("Zmenil")) pridej("Zmenil", "SUSER_SNAME()");
    if (t.Atribut("DatZmeny")) pridej("DatZmeny", "GETDATE()");
  }
  // On a table with the lock column this assignment is always present, so even a save without
  // changes produces a statement and can release the lock.
  if (t.MaBlokovaniEditoru()) pridej("BlokovaniEditoru", blokovani);
  for (std::size_t i = 0; i < z.PocetPoli(); ++i) {
    const TplgSloupecZaznamu& s = z.Sloupec(i);
    // The identity cannot be updated, and the three named columns are assigned above; naming a
    // column twice in one SET is an error in T-SQL. Fields that are not attributes of the table
    // are left out too.
    if (s.Identity || JeSloupec(s.Jmeno, "Zmenil") || JeSloupec(s.Jmeno, "DatZmeny") ||
        JeSloupec(s.Jmeno, "BlokovaniEditoru") || !t.Atribut(s.Jmeno))
      continue;
    if (z.FieldWasChanged(z.Pole(i))) pridej(s.Jmeno, plgSqlLiteral(s.Druh, z.Pole(i).Hodnota()));
  }
  if (prirazeni.empty()) return {};
  // Each assignment begins with a comma, so substr(1) drops the first one.
  return plgFormat("UPDATE %s SET %s\rWHERE %s=%s", {t.Jmeno, prirazeni.substr(1), "ID", plgSqlKlic(klic)});
}

// Both forms finish by selecting the key, because UlozZaznam reads the saved ID from the first
// column of the result.
std::string plgObalUpdate(const std::string& update, const Variant& klic, const std::string& poUpdate) {
  if (!poUpdate.empty()) return plgFormat(ObalUpdateSeSkriptem, {update, plgSqlKlic(klic), poUpdate});
  return plgFormat("%s\rSELECT %s", {update, plgSqlKlic(klic)});
}

std::string plgSqlInsertZaznamu(const TplgDefiniceTabulky& t, const TplgEditovanyZaznam& z) {
  std::string sloupce, hodnoty;
  for (std::size_t i = 0; i < z.PocetPoli(); ++i) {
    const TplgSloupecZaznamu& s = z.Sloupec(i);
    // Null fields are omitted rather than inserted as NULL, which lets the column defaults of the
    // database apply.
    if (s.Identity || z.Pole(i).JeNull() || !t.Atribut(s.Jmeno)) continue;
    sloupce += "," + s.Jmeno;
    hodnoty += "," + plgSqlLiteral(s.Druh, z.Pole(i).Hodnota());
  }
  // A row of defaults only (T-SQL has no empty column list).
  if (sloupce.empty()) return plgFormat("INSERT %s DEFAULT VALUES", {t.Jmeno});
  return plgFormat("INSERT %s(%s)VALUES(%s)", {t.Jmeno, sloupce.substr(1), hodnoty.substr(1)});
}

// SCOPE_IDENTITY() returns the identity made in this batch's own scope, so a trigger inserting
// into another table does not change the result. velkaIdentita widens @ID to BIGINT for the
// version with a script.
std::string plgObalInsert(const std::string& insert, const std::string& poInsert, bool velkaIdentita) {
  if (!poInsert.empty()) return plgFormat(ObalInsertSeSkriptem, {velkaIdentita ? "BIGINT" : "INT", insert, poInsert});
  return plgFormat("%s\rSELECT SCOPE_IDENTITY()", {insert});
}

// Assembles the batch from the inside out: first the optional lock check, then the delete with or
// without the table's script, and last the declaration of @ID that both parts use.
std::string plgSqlSmazaniZaznamu(const TplgDefiniceTabulky& t, const Variant& klic) {
  std::string cast;
  // A row with a lock is refused on the server at the moment of deletion. RAISERROR with severity
  // 16 does not end the batch by itself, so the RETURN after it is what prevents the delete.
  if (t.MaBlokovaniEditoru())
    cast = plgFormat(
        "IF EXISTS(SELECT*FROM %s WHERE ID=@ID AND BlokovaniEditoru IS NOT NULL)\rBEGIN\rRAISERROR(%s, 16, 1)\r"
        "RETURN\rEND\r",
        {t.Jmeno, plgSqlN(plgTxt(121))});
  if (!t.SQLPredSmazanim.empty())
    cast = plgFormat(SmazaniSeSkriptem, {cast, t.SQLPredSmazanim, t.Jmeno});
  else
    cast = plgFormat("%s\rDELETE %s WHERE ID=@ID", {cast, t.Jmeno});
  return plgFormat("DECLARE @ID INT\rSET @ID = %s\r%s", {plgSqlKlic(klic), cast});
}

std::string plgSqlOdblokovani(const TplgDefiniceTabulky& t, const Variant& klic) {
  return plgFormat("UPDATE %s SET BlokovaniEditoru=NULL WHERE %s=%s", {t.Jmeno, "ID", plgSqlKlic(klic)});
}

// ---- the browse action's editing ----

const TplgDefiniceTabulky* TplgAkcePrehledu::DefiniceTabulky() { return nullptr; }

bool TplgAkcePrehledu::PrehledVlastniTabulky() const {
  return strncasecmp(FVodovi.BrowseTableName().c_str(), "hvw_", 4) == 0;
}

// Besides returning the definition, the first successful call fills the index by name that
// PopisAtributu searches. The index stores pointers into the table's attribute list, so that list
// must stay in place while the action exists.
const TplgDefiniceTabulky* TplgAkceVodoviPrehledu::DefiniceTabulky() {
  const TplgVodoviTabulkaItem* t = FTabName.empty() ? nullptr : plgVodoviTabulka(FVodovi, FTabName);
  if (t && FSetrideneAtributy.empty())
    for (const auto& a : t->Atributy) FSetrideneAtributy.emplace(a.JmenoSys, &a);
  return t;
}

// Editing needs a browse over an own table and a definition that is not read-only. sKlicem adds
// the demand for a current row, which edit and delete have but a new record does not.
bool TplgAkcePrehledu::MuzeEditovat(bool sKlicem) {
  if (!PrehledVlastniTabulky()) return false;
  const TplgDefiniceTabulky* t = DefiniceTabulky();
  if (!t || t->ReadOnly) return false;
  return !sKlicem || !FVodovi.CurrentRecordKey().isNullOrEmpty();
}

bool TplgAkcePrehledu::FieldWasChanged(const TPlgPole& F) const {
  return FMemDataSet && FMemDataSet->FieldWasChanged(F);
}

// Finds nothing until DefiniceTabulky has filled the index.
std::optional<TplgPopisAtributu> TplgAkcePrehledu::PopisAtributu(const std::string& jmeno) const {
  const auto it = FSetrideneAtributy.find(jmeno);
  if (it == FSetrideneAtributy.end() || !it->second) return std::nullopt;
  const TplgAtributTabulky& a = *it->second;
  return TplgPopisAtributu{a.JmenoVerejne, a.JmenoVerejneZkr, a.Hint, a.Konverze};
}

void TplgAkcePrehledu::OnNovaVeta(TplgEditovanyZaznam&, bool&, bool) {}

// Common start of ActionNew and ActionEdit: checks that editing is possible, builds an empty
// record with one field per attribute and connects its events. BeforePost writes the row to the
// database, OnCancel undoes what the editing has left there. Both handlers keep a reference to the
// definition, so it must outlive the record.
const TplgDefiniceTabulky& TplgAkcePrehledu::PripravZaznam(bool nova) {
  if (!FPlgEditorClass || !FPlgEditorClass->Vytvor || !MuzeEditovat(!nova))
    throw EPlgError(nova ? NeniPorizeni : NeniOprava);
  const TplgDefiniceTabulky& t = *DefiniceTabulky();
  FMemDataSet = std::make_unique<TplgEditovanyZaznam>();
  for (const auto& a : t.Atributy) {
    TplgSloupecZaznamu s;
    s.Jmeno = a.JmenoSys;
    s.Druh = a.DruhPole();
    s.Velikost = a.Presnost;
    s.Identity = a.Identity;
    s.Nullable = a.Nullable;
    s.MaDefault = !a.Default.empty();
    s.DisplayFormat = a.MaskaDisplay;
    FMemDataSet->PridejPole(s);
  }
  // A null key marks a row not yet in the table; it makes the next UlozZaznam insert instead of
  // update.
  FKlic = Variant::null();
  FZablokovano = false;
  FMemDataSet->BeforePost = [this, &t] {
    const TPlgPole* b = FMemDataSet->Pole("BlokovaniEditoru");
    // If the save throws, FZablokovano stays set, so a later cancel still releases the lock.
    UlozZaznam(t, b ? plgSqlLiteral(TplgDruhPole::Integer, b->Hodnota()) : "NULL", FMemDataSet->Modified());
    FZablokovano = false;  // the final save wrote the in-memory NULL: the lock is gone
  };
  FMemDataSet->OnCancel = [this, &t] { ZrusEditaci(t); };
  return t;
}

// Returns false when the row no longer exists, leaving FKlic as it was. On success the key is
// remembered before editing starts, because saving and cancelling both address the row through it.
bool TplgAkcePrehledu::NactiRadek(const TplgDefiniceTabulky& t, const Variant& klic) {
  std::string sloupce;
  for (const auto& a : t.Atributy) sloupce += "," + a.JmenoSys;
  HeQuery q = FVodovi.OpenQuery(
      plgFormat("SELECT %s FROM %s WHERE %s=%s", {sloupce.substr(1), t.Jmeno, "ID", plgSqlKlic(klic)}));
  if (q.AtEnd()) return false;
  for (const auto& a : t.Atributy) FMemDataSet->NactiHodnotu(a.JmenoSys, q.FieldValue(a.JmenoSys));
  FKlic = klic;
  FMemDataSet->ZacniEditaci();
  return true;
}

// Writes the lock number without counting it as an edit, so Zmenil and DatZmeny keep their values.
void TplgAkcePrehledu::Zablokuj(const TplgDefiniceTabulky& t) {
  UlozZaznam(t, std::to_string(FVodovi.EditorLockNumber()), false);
  // The lock exists only in the database; the record holds NULL, which the final save then writes,
  // storing the data and releasing the lock in one statement.
  FMemDataSet->NactiHodnotu("BlokovaniEditoru", Variant::null());
  FZablokovano = true;
}

// The first save of a new row inserts it and keeps the returned ID in FKlic, so every later save
// of the same record is an update. FLastID receives the ID for ObnovPrehled to find the row again.
void TplgAkcePrehledu::UlozZaznam(const TplgDefiniceTabulky& t, const std::string& blokovani, bool zmenaEditorem) {
  std::string davka;
  const bool vlozit = FKlic.isNullOrEmpty();
  if (vlozit) {
    davka = plgObalInsert(plgSqlInsertZaznamu(t, *FMemDataSet), AfterInsertSkript(), t.VelkaIdentita());
  } else {
    const std::string update = plgSqlUpdateZaznamu(t, *FMemDataSet, FKlic, zmenaEditorem, blokovani);
    if (update.empty()) {  // nothing to write
      FLastID = FKlic;
      return;
    }
    davka = plgObalUpdate(update, FKlic, AfterUpdateSkript());
  }
  HeQuery q = FVodovi.OpenQuery(davka);
  const Variant id = q.AtEnd() ? Variant::null() : q.FieldValueAt(0);
  // A batch that was rolled back returns no ID, so a missing value is treated as a failed save.
  if (id.isNullOrEmpty()) throw EPlgError("Záznam tabulky " + t.Jmeno + " se nepodařilo uložit.");
  FLastID = id;
  if (vlozit) FKlic = id;
}

// Undoes the database side of an abandoned edit: a new row that was already inserted is deleted,
// an existing row only loses the lock this editor set. A row locked by another editor is left
// alone, as FZablokovano is not set for it.
void TplgAkcePrehledu::ZrusEditaci(const TplgDefiniceTabulky& t) {
  if (FKlic.isNullOrEmpty()) return;  // a new row that never reached the table
  if (FMemDataSet->NovaVeta) {
    // The new row holds this editor's lock, which the delete statement refuses: release it first.
    const std::string odblokuj = FZablokovano ? plgSqlOdblokovani(t, FKlic) + "\r" : std::string();
    FVodovi.RunSQL(odblokuj + plgSqlSmazaniZaznamu(t, FKlic));
    FLastID = Variant::null();
  } else if (FZablokovano) {
    FVodovi.RunSQL(plgSqlOdblokovani(t, FKlic));
  }
  FZablokovano = false;
}

// Runs the editor modally over the prepared record. FPlgEditor is set only while the editor is
// open, because GetIDHlavicky uses it to tell whether a header is being edited.
void TplgAkcePrehledu::OtevriEditor() {
  std::unique_ptr<TplgEditorZaznamu> editor;
  try {
    // An editor that cannot even be created (a browse without its definition) leaves no lock behind either.
    editor = FPlgEditorClass->Vytvor(FVodovi, *this, *FMemDataSet);
    FPlgEditor = editor.get();
    editor->ShowModal();
  } catch (...) {
    FPlgEditor = nullptr;
    // An editor that fails leaves no lock (nor a half-made new row) behind.
    if (FMemDataSet->Stav() != TplgEditovanyZaznam::TStav::Zavreno) {
      try {
        // An error during the clean-up is swallowed so that the original one is rethrown below.
        FMemDataSet->Cancel();
      } catch (...) {
      }
    }
    throw;
  }
  FPlgEditor = nullptr;
  // An editor closed without saving or cancelling counts as cancelled.
  if (FMemDataSet->Stav() != TplgEditovanyZaznam::TStav::Zavreno) FMemDataSet->Cancel();
}

// The refresh comes first so that a newly inserted row is in the browse before it is searched for.
// After a cancelled new row that had been inserted, FLastID is null and the search is skipped.
void TplgAkcePrehledu::ObnovPrehled() {
  FVodovi.RefreshBrowse(true);
  if (!FLastID.isNullOrEmpty()) FVodovi.LocateInBrowse("ID", FLastID);
}

// The flags are reset first because the same record can be loaded again for another row through
// NactiRadekDoZaznamu. The lock column then decides: a value there means read-only, NULL on a
// lockable table means this editor takes the lock.
bool TplgAkcePrehledu::NactiAZablokuj(const TplgDefiniceTabulky& t, const Variant& klic) {
  FMemDataSet->NovaVeta = false;
  FMemDataSet->Blokovano = false;
  FMemDataSet->NastavReadOnly(false);
  if (!NactiRadek(t, klic)) return false;
  const TPlgPole* b = FMemDataSet->Pole("BlokovaniEditoru");
  if (b && !b->JeNull()) {
    // Another editor holds the row: it opens read-only.
    FMemDataSet->Blokovano = true;
    FMemDataSet->NastavReadOnly(true);
  } else if (b && t.Blokovatelna) {
    Zablokuj(t);
  }
  return true;
}

// Loads another row into the record already in use, so it needs a record prepared earlier. Unlike
// ActionEdit, which quietly ends when the row is gone, it throws.
void TplgAkcePrehledu::NactiRadekDoZaznamu(const Variant& klic) {
  const TplgDefiniceTabulky* t = DefiniceTabulky();
  if (!t || !FMemDataSet) throw EPlgError(NeniOprava);
  if (!NactiAZablokuj(*t, klic))
    throw EPlgError("Záznam " + plgSqlKlic(klic) + " tabulky " + t->Jmeno + " už neexistuje.");
}

// Prepares the starting values, lets OnNovaVeta adjust or refuse them, and opens the editor. On a
// lockable table the row is inserted before the editor opens; otherwise the insert waits until the
// record is posted.
void TplgAkcePrehledu::ActionNew() {
  const TplgDefiniceTabulky& t = PripravZaznam(true);
  FMemDataSet->ZacniVkladani();
  FMemDataSet->NovaVeta = true;
  // NOT NULL columns without a default start as an empty text or 0.
  for (std::size_t i = 0; i < FMemDataSet->PocetPoli(); ++i) {
    const TplgSloupecZaznamu& s = FMemDataSet->Sloupec(i);
    if (s.Identity || s.Nullable || s.MaDefault) continue;
    switch (s.Druh) {
      case TplgDruhPole::String:
      case TplgDruhPole::Memo:
      case TplgDruhPole::WideString:
      case TplgDruhPole::WideMemo:
        FMemDataSet->NactiHodnotu(s.Jmeno, Variant(""));
        break;
      case TplgDruhPole::Integer:
      case TplgDruhPole::LargeInt:
      case TplgDruhPole::SmallInt:
      case TplgDruhPole::Byte:
        FMemDataSet->NactiHodnotu(s.Jmeno, Variant(0));
        break;
      case TplgDruhPole::Boolean:
        FMemDataSet->NactiHodnotu(s.Jmeno, Variant(false));
        break;
      case TplgDruhPole::Float:
        FMemDataSet->NactiHodnotu(s.Jmeno, Variant(Decimal(0)));
        break;
      default:
        break;
    }
  }
  bool prerusit = false;
  OnNovaVeta(*FMemDataSet, prerusit, true);
  // Nothing has been written yet, so dropping the record is enough.
  if (prerusit) {
    FMemDataSet.reset();
    return;
  }
  if (t.MaBlokovaniEditoru() && t.Blokovatelna) {
    // The new row is inserted at once with the lock, so that nobody else edits it meanwhile.
    FMemDataSet->NactiHodnotu("BlokovaniEditoru", Variant(FVodovi.EditorLockNumber()));
    // An insert takes the lock number from the field set above; the NULL argument matters only for
    // updates.
    UlozZaznam(t, "NULL", false);
    FZablokovano = true;
    try {
      // Reading the row back brings the ID and the values filled in by the database into the
      // record, and switches it from inserting to editing.
      NactiRadek(t, FKlic);
    } catch (...) {
      ZrusEditaci(t);  // no locked half-made row stays behind
      throw;
    }
    FMemDataSet->NactiHodnotu("BlokovaniEditoru", Variant::null());
  }
  OtevriEditor();
  ObnovPrehled();
}

void TplgAkcePrehledu::ActionEdit() {
  const TplgDefiniceTabulky& t = PripravZaznam(false);
  if (!NactiAZablokuj(t, FVodovi.CurrentRecordKey())) return;
  OtevriEditor();
  ObnovPrehled();
}

// Deletes the marked rows, or the current one when none is marked. All statements are built before
// the question, but each runs as its own batch, so rows deleted before a failure stay deleted.
void TplgAkcePrehledu::ActionDelete() {
  if (!MuzeEditovat(true)) throw EPlgError(NeniRuseni);
  const TplgDefiniceTabulky& t = *DefiniceTabulky();
  std::vector<Variant> klice;
  const std::string oznacene = FVodovi.MarkedRecordKeys();
  std::size_t zacatek = 0;
  // Splits the list at commas and skips blank pieces: "12, 15,,18" gives three keys, and the space
  // before 15 is trimmed later by plgSqlKlic. The <= lets an empty list pass once and end with no
  // keys.
  while (zacatek <= oznacene.size()) {
    std::size_t konec = oznacene.find(',', zacatek);
    if (konec == std::string::npos) konec = oznacene.size();
    const std::string k = oznacene.substr(zacatek, konec - zacatek);
    if (k.find_first_not_of(' ') != std::string::npos) klice.emplace_back(k);
    zacatek = konec + 1;
  }
  if (klice.empty()) klice.push_back(FVodovi.CurrentRecordKey());
  std::vector<std::string> davky;
  for (const Variant& k : klice) davky.push_back(plgSqlSmazaniZaznamu(t, k));  // every key checked before asking

  const std::string dotaz = klice.size() == 1 ? plgTxt(5) : plgFormat("%s (%d) ?", {plgTxt(6), klice.size()});
  try {
    // The batches run only after the user agrees; a refusal goes straight to the refresh.
    if (FVodovi.AskYesNo(dotaz, false))
      for (const std::string& d : davky) FVodovi.RunSQL(d);
  } catch (...) {
    FVodovi.RefreshBrowse(true);  // rows deleted before the failure leave the browse
    throw;
  }
  FVodovi.RefreshBrowse(true);
}

// Gives a detail browse the ID of its header, taken from the owner of this browse. Without an
// owner it reports the error to the user and returns false, leaving IDHlavicky unchanged.
bool TplgAkcePrehledu::GetIDHlavicky(int& IDHlavicky) {
  const Vodovi vlastnik = plgSpravceVodoviu().VratVlastnika(FVodovi);
  if (!vlastnik) {
    FVodovi.ShowError("NastavIDHlavickyDoRadku: Není přiřazen VodoviVlastnik!");
    return false;
  }
  const TplgAkcePrehledu* akce = plgSpravceVodoviu().VratAkcePrehledu(vlastnik);
  // An open header editor takes precedence over the owner's current row, since a header just being
  // created need not be the selected one. Its ID is 0 when the record has no ID field.
  if (akce && akce->FPlgEditor) {
    const TPlgPole* id = akce->FPlgEditor->Zaznam().Pole("ID");
    IDHlavicky = id ? static_cast<int>(id->Hodnota().asInt()) : 0;
  } else {
    IDHlavicky = static_cast<int>(vlastnik.CurrentRecordKey().asInt());
  }
  return true;
}

bool TplgAkcePrehledu::NastavIDHlavickyDoRadku(TPlgPole& FieldNaRadku) {
  int id = 0;
  if (!GetIDHlavicky(id)) return false;
  FieldNaRadku.NastavHodnotu(Variant(id));
  return true;
}

// Asks the server procedure for the first free number between AMin and AMax. The result is -1 for
// a reversed range, a missing table name or an answer that is empty or NULL.
int TplgAkcePrehledu::NajdiPrvniVolny(const std::string& ATabulka, const std::string& AAtribut,
                                      const std::string& AWHERE, int AMin, int AMax, bool APlnitMezery) {
  if (AMax < AMin || ATabulka.empty()) return -1;
  HeQuery q = FVodovi.OpenQuery(
      plgFormat("EXEC dbo.hp_NajdiPrvniVolny %s,%s,%d,%d,%s,0,%d",
                {plgSqlN(ATabulka), plgSqlN(AAtribut), AMin, AMax, plgSqlN(AWHERE), APlnitMezery ? 1 : 0}));
  if (q.AtEnd()) return -1;
  const Variant v = q.FieldValueAt(0);
  if (v.isNullOrEmpty()) return -1;
  const std::int64_t n = v.asInt();
  // The answer is checked against the range again: with limits 1 and 999, an answer of 1000 gives
  // -1.
  return n >= AMin && n <= AMax ? static_cast<int>(n) : -1;
}
