// The toolkit-free core of the lookup connectors: the host globals that decide
// how codes are aligned, the value a connector holds (a field of a record or
// a free value), and the SQL they send: filters, the fill query, the lookup
// batch on leaving a combo and the blocking check of a chosen row.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/plgEditZaznam.h"
#include "framework/plgZaznam.h"
#include "host/Variant.h"
#include "host/Vodovi.h"

// The host's global settings of code alignment, read once per module.
class THGlob {
 public:
  // Reads TabHGlob the first time a host is given; later calls do nothing.
  void NactiHGlob(const Vodovi& aVodovi);
  bool JeNacten() const { return FNacteno; }
  // Back to the unread state (a new database in tests).
  void Zapomen() { *this = THGlob(); }

  bool FNacteno = false;
  int DelkaPoziceKV = 0;
  int ZarovnaniPoziceKV = 0;
  int DelkaRegCislaZbozi = 0;
  int ZarovnaniRegCislaZbozi = 0;
  int ZarovnaniOperaceTechPos = 0;
};
// The module's one instance.
THGlob& HGlob();

// How the typed text of a combo is normalised before a lookup.
enum class TZarovnani { zrNic, zrTrimOnly, zrNumber, zrPoziceKVazby, zrOperace, zrRegCis, zrByte };

std::string ZarovnejText(const std::string& text, TZarovnani zarovnani, const THGlob& g = HGlob());

// A record (or any set of named fields) a connector's key may live in.
struct TplgDataSource {
  // The field of that name, or nullptr.
  std::function<TPlgPole*(const std::string&)> Pole;
  // Whether the record can be modified now (empty: always).
  std::function<bool()> LzeModifikovat;

  bool Modifikovatelny() const { return !LzeModifikovat || LzeModifikovat(); }
};
// A data source over a plain record that can always be modified.
TplgDataSource plgZdrojZaznamu(TPlgZaznam& zaznam);
// A data source over the row an editor edits: modifiable while it is being
// inserted or edited and not read-only (a row locked by another editor).
TplgDataSource plgZdrojEditace(TplgEditovanyZaznam& zaznam);

// What shows a key's row: the connector that fills its controls.
class TNaplnitelny {
 public:
  virtual ~TNaplnitelny() = default;
  virtual void napln(bool sFiltrem) = 0;
};

// The value a connector holds: a field of a data source, or a free value.
class TLocalField {
 public:
  using TProcZmena = std::function<void(TLocalField&)>;

  // Free mode: keeps the given value.
  TLocalField(const Variant& data_, bool autoDestroy_, TProcZmena procZmena_);
  // Data-source mode: the connector owns it; the field is read at once.
  TLocalField(const std::string& field_Name, TplgDataSource* data_Source, TProcZmena procZmena_);

  bool isDB() const { return dataSource != nullptr; }
  bool isRO() const;
  bool isNull() const;

  void updateData(bool WithProcZmena);
  void updateField(bool bezNaplneni);
  void clear(bool bezNaplneni);

  std::int64_t AsInteger() const;
  std::string AsString() const;
  Decimal AsFloat() const;
  Variant AsVariant() const;
  int Precision() const;

  void SetAsInteger(std::int64_t v);
  void SetAsString(const std::string& v);
  void SetAsFloat(const Decimal& v);
  void SetAsVariant(const Variant& v);
  // The next write happens even when it equals the held value.
  void PriNextSETOffOpti() { FPriNextSETOffOpti = true; }

  // The field in the data source (nullptr in free mode or when missing).
  TPlgPole* Field() const;

  bool autoDestroy = false;
  bool FNula_is_null = true;
  bool FPriNextSETOffOpti = false;
  Variant data = Variant::null();
  std::string fieldName;
  TProcZmena procZmena;
  TplgDataSource* dataSource = nullptr;
  TNaplnitelny* ObjectNapojTab = nullptr;

 private:
  void zapis(const Variant& v);
};

// Two values as the connectors compare them: both null, or the same number,
// or the same text.
bool plgStejneHodnoty(const Variant& a, const Variant& b);

// --- filters ----------------------------------------------------------------
// The filter texts of one connector at one moment (the methods already called).
struct TNapojFiltr {
  std::string FwhereSys;                  // "(...)" or empty
  std::optional<std::string> GetWhereSys;  // the filter method's text, when set
  std::optional<std::string> Doplnujici;   // the additional filter's text, when set

  // C: the filter method's text, else FwhereSys; "(" C ")" when not blank.
  std::string C() const;
  // F: the additional filter in parentheses, joined with C by " AND ".
  std::string F() const;
  // What a query appends after its own condition.
  std::string Suffix(bool sFiltrovanim) const;
};
// A fixed filter as a connector stores it: "(" + trimmed + ")", empty when blank.
std::string plgUlozWhereSys(const std::string& whereSys);

// --- SQL of the connectors ----------------------------------------------------
// A key as the SQL of a lookup writes it: as decimal digits for an integer
// key, else as an N-quoted literal (a key that is no integer is quoted too).
std::string plgKlicSql(const std::string& klic, bool keyIsInt);
// SELECT of the columns of one row by its key.
std::string plgNaplnSql(const std::vector<std::string>& sloupce, const std::string& tabulka,
                        const std::string& sloupecKlice, const std::string& klic, bool keyIsInt,
                        const std::string& suffix);
// The prefix condition of the lookup: the typed text T (or N when T is blank)
// as a prefix, and for zero-filled codes the text behind 1, 2, ... zeros.
std::string plgPodminkaPrefixu(const std::string& sloupec, const std::string& T, const std::string& N,
                               TZarovnani zarovnani, const THGlob& g = HGlob());
// The batch of the lookup on leaving a combo: an exact match of N, else a
// prefix search; at most two keys come back.
std::string plgDavkaVyhledani(const std::string& sloupecKlice, const std::string& tabulka,
                              const std::string& sloupec, const std::string& T, const std::string& N,
                              TZarovnani zarovnani, const std::string& filtr, const THGlob& g = HGlob());

// --- blocking check -----------------------------------------------------------
struct TBlokaceTabulky {
  const char* Tabulka;
  const char* Popis;
  const char* Blokovano;
  const char* Uzavreno;
  const char* Poznamka;
  const char* Spojeni;  // join with the period's definition table, "%d" the period; or nullptr
  const char* ZpravaBlokovano;
  const char* ZpravaUzavreno;  // nullptr when the table has no closed state
};
// The table's entry, or nullptr when its rows are never blocked.
const TBlokaceTabulky* plgBlokaceTabulky(const std::string& tabulka);
// The check's SELECT for a condition on the alias X; nullopt for tables not listed.
std::optional<std::string> plgBlokaceSql(const std::string& tabulka, const std::string& podminka, int obdobi);

struct TRadekBlokace {
  std::string Popis;
  std::int64_t Blokovano = 0;
  std::int64_t Uzavreno = 0;
  std::string Poznamka;
};
struct TVysledekBlokace {
  int Vysledek = 0;   // 0 free, 1 blocked, 2 closed
  std::string Text;   // what the user is shown; empty: nothing
};
// The verdict on the rows of the check (before the user is asked).
TVysledekBlokace plgVyhodnotBlokaci(const TBlokaceTabulky& t, const std::vector<TRadekBlokace>& radky);
// Runs the check on the host: a blocked row is chosen only when the user says
// so, a closed one never; a note alone is shown and the row accepted.
// Returns 0, 1 (blocked, accepted) or 2 (refused).
int plgKontrolaBlokace(const Vodovi& vodovi, const std::string& tabulka, const std::string& podminka, int obdobi);

// --- payroll periods ---------------------------------------------------------
struct TMesicRok {
  bool zadano = false;  // a month or a year was typed
  int mesic = 0;
  int rok = 0;
};
// Month from characters 1-2 and year from 6-9 of "MM \ YYYY"; an empty month
// is 1, an empty year 1951; years 0-50 are 2000+, 51-99 1900+.
TMesicRok plgMesicRok(const std::string& text);
