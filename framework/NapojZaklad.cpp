// Core of the lookup connectors: alignment, held values, the SQL they send
// and the blocking check of a chosen row.
#include "framework/NapojZaklad.h"

#include <cctype>
#include <cstdint>
#include <limits>

#include "framework/PomFunkZaklad.h"

namespace {

// Holds the key behind a lookup field and builds the SQL that finds, fills and checks it. A
// TLocalField keeps its value alone or mirrors a data source's field; a changed value passes
// through zapis to updateField, which writes the field, refills the attached lookup and calls the
// change handler. Typed text is aligned by the settings in HGlob and becomes a search batch, and
// the row chosen can be checked against the table of blocking rules. NactiHGlob has to succeed
// before alignment of positions and registration numbers takes effect.
constexpr const char* CR = "\r";

// Whole number of a typed text: unreadable counts as 0, the fraction is cut,
// the result is held within [lo, hi].
std::int64_t CeleCislo(const std::string& text, std::int64_t lo, std::int64_t hi) {
  const TTextNumber n = TryTextToNumber(text, "");
  const Decimal v = n.ok ? n.value.truncate(0) : Decimal(0);
  // The limits are checked while the value is still a Decimal, so a very long number does not
  // reach the 64-bit conversion.
  if (v < Decimal(static_cast<long long>(lo))) return lo;
  if (v > Decimal(static_cast<long long>(hi))) return hi;
  return v.toInt64();
}

// Bool counts as a number here, so a bit column can be compared with 0 and 1.
bool JeCiselny(const Variant& v) {
  switch (v.kind()) {
    case Variant::Kind::Bool:
    case Variant::Kind::Int:
    case Variant::Kind::Decimal:
    case Variant::Kind::Double:
      return true;
    default:
      return false;
  }
}

std::optional<Decimal> JakoCislo(const Variant& v) {
  if (JeCiselny(v)) return v.asDecimal();
  if (const std::string* t = v.text()) {
    const TTextNumber n = TryTextToNumber(*t, "");
    // Blank text is no number even if the reader accepts it; otherwise an empty key could pass for
    // 0.
    if (n.ok && !TrimText(*t).empty()) return n.value;
  }
  return std::nullopt;
}

// Null and empty values are brought to one form, so that held data has a single way to say
// "nothing".
Variant Normalizuj(const Variant& v) { return v.isNullOrEmpty() ? Variant::null() : v; }

// The count may be negative when a text is longer than its target; without the test the cast to
// size_t would turn it into a huge length.
std::string Opakuj(char c, int n) { return n > 0 ? std::string(static_cast<size_t>(n), c) : std::string(); }

}  // namespace

// --- THGlob ---------------------------------------------------------------------

THGlob& HGlob() {
  // One instance serves the whole process and is created on the first call.
  static THGlob g;
  return g;
}

void THGlob::NactiHGlob(const Vodovi& aVodovi) {
  // A successful load is not repeated, so later changes to the settings row are not picked up by
  // this object.
  if (FNacteno || !aVodovi) return;
  HeQuery q = aVodovi.OpenQuery("SELECT * FROM TabHGlob");
  if (q.AtEnd()) return;  // a database without its settings row: read again next time
  const auto cele = [&q](const char* sloupec) { return static_cast<int>(q.FieldValue(sloupec).asInt()); };
  DelkaPoziceKV = cele("DelkaPoziceKV");
  ZarovnaniPoziceKV = cele("ZarovnaniPoziceKV");
  DelkaRegCislaZbozi = cele("DelkaRegCislaZbozi");
  ZarovnaniRegCislaZbozi = cele("ZarovnaniRegCislaZbozi");
  // This column may be absent from the table; the member then keeps the value it had.
  if (q.FindColumn("ZarovnaniOperaceTechPos")) ZarovnaniOperaceTechPos = cele("ZarovnaniOperaceTechPos");
  // The flag is set last, so a read that throws leaves the settings marked as not loaded and the
  // next call tries again.
  FNacteno = true;
}

// --- alignment ------------------------------------------------------------------

std::string ZarovnejText(const std::string& text, TZarovnani zarovnani, const THGlob& g) {
  // This mode returns the text as typed, outer spaces included; the other modes start from the
  // trimmed text.
  if (zarovnani == TZarovnani::zrNic) return text;
  const std::string t = TrimText(text);
  if (t.empty()) return t;
  switch (zarovnani) {
    case TZarovnani::zrNic:
    case TZarovnani::zrTrimOnly:
      return t;
    case TZarovnani::zrNumber:
      // Unreadable text becomes "0" here and in the next mode, as CeleCislo decides.
      return std::to_string(
          CeleCislo(t, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    case TZarovnani::zrByte:
      // Values outside a byte are held at its limits: "300" gives "255" and "-5" gives "0".
      return std::to_string(CeleCislo(t, 0, 255));
    case TZarovnani::zrPoziceKVazby: {
      // Without loaded settings the target length is unknown, so the text is only trimmed.
      if (!g.JeNacten()) return t;
      // The text is cut to the length first and padded afterwards. With length 4, "12" becomes two
      // spaces and "12" in mode 1, "0012" in mode 2 and stays "12" otherwise.
      const std::string s = TextLeft(t, g.DelkaPoziceKV);
      const int chybi = g.DelkaPoziceKV - TextLength(s);
      if (g.ZarovnaniPoziceKV == 1) return Opakuj(' ', chybi) + s;
      if (g.ZarovnaniPoziceKV == 2) return Opakuj('0', chybi) + s;
      return s;
    }
    case TZarovnani::zrOperace: {
      const std::string s = TextLeft(t, 4);
      // The width is fixed at 4 and does not wait for loaded settings: "5" becomes "0005" in mode
      // 1, else it gets three leading spaces.
      return Opakuj(g.ZarovnaniOperaceTechPos == 1 ? '0' : ' ', 4 - TextLength(s)) + s;
    }
    case TZarovnani::zrRegCis: {
      if (!g.JeNacten()) return t;
      const std::string s = TextLeft(t, g.DelkaRegCislaZbozi);
      const int chybi = g.DelkaRegCislaZbozi - TextLength(s);
      // Mode 2 puts the zeros in front and mode 3 behind: with length 6, "A12" becomes "000A12" or
      // "A12000".
      if (g.ZarovnaniRegCislaZbozi == 2) return Opakuj('0', chybi) + s;
      if (g.ZarovnaniRegCislaZbozi == 3) return s + Opakuj('0', chybi);
      return s;
    }
  }
  return t;
}

// --- data sources and held values ------------------------------------------------

TplgDataSource plgZdrojZaznamu(TPlgZaznam& zaznam) {
  TplgDataSource z;
  // The record is captured by reference, so it must outlive the returned source and its copies.
  z.Pole = [&zaznam](const std::string& jmeno) { return zaznam.Pole(jmeno); };
  return z;
}

TplgDataSource plgZdrojEditace(TplgEditovanyZaznam& zaznam) {
  TplgDataSource z;
  z.Pole = [&zaznam](const std::string& jmeno) { return zaznam.Pole(jmeno); };
  // The state is asked for at each call, because the record can be opened, closed or locked after
  // the source was made.
  z.LzeModifikovat = [&zaznam] {
    return zaznam.LzeMenit() && zaznam.Stav() != TplgEditovanyZaznam::TStav::Zavreno;
  };
  return z;
}

bool plgStejneHodnoty(const Variant& a, const Variant& b) {
  const bool an = a.isNullOrEmpty(), bn = b.isNullOrEmpty();
  // Null and empty text equal each other and differ from anything else, 0 included.
  if (an || bn) return an && bn;
  if (JeCiselny(a) || JeCiselny(b)) {
    // If either side is a number, both are compared by value, so 5 equals "5"; text that is no
    // number makes them unequal. Two texts are compared as written, so "05" and "5" differ.
    const auto x = JakoCislo(a), y = JakoCislo(b);
    if (x && y) return *x == *y;
    return false;
  }
  return a.asText() == b.asText();
}

TLocalField::TLocalField(const Variant& data_, bool autoDestroy_, TProcZmena procZmena_)
    : autoDestroy(autoDestroy_), data(Normalizuj(data_)), procZmena(std::move(procZmena_)) {}

TLocalField::TLocalField(const std::string& field_Name, TplgDataSource* data_Source, TProcZmena procZmena_)
    : autoDestroy(true), fieldName(field_Name), procZmena(std::move(procZmena_)), dataSource(data_Source) {
  // The first load is silent: the change handler is stored already but is not called for the
  // initial value.
  updateData(false);
}

// The field is looked up anew at each use and the result may be null, so callers test it before
// use.
TPlgPole* TLocalField::Field() const {
  if (!dataSource || !dataSource->Pole) return nullptr;
  return dataSource->Pole(fieldName);
}

bool TLocalField::isRO() const { return isDB() && !dataSource->Modifikovatelny(); }

bool TLocalField::isNull() const {
  if (data.isNullOrEmpty()) return true;
  // Only a value of the integer kind is treated this way; a decimal 0 or the text "0" is still a
  // value.
  return FNula_is_null && data.kind() == Variant::Kind::Int && data.asInt() == 0;
}

void TLocalField::updateData(bool WithProcZmena) {
  if (!isDB()) return;
  const TPlgPole* f = Field();
  const Variant v = f ? Normalizuj(f->Hodnota()) : Variant::null();
  // The handler runs before the new value is stored, so it still finds the old one in data. In
  // updateField it runs after the change.
  if (WithProcZmena && procZmena && !plgStejneHodnoty(v, data)) procZmena(*this);
  data = v;
}

void TLocalField::updateField(bool bezNaplneni) {
  // If the source or the field refuses the change, nothing is written there, but data keeps the
  // new value and the steps below still run.
  if (isDB() && dataSource->Modifikovatelny()) {
    if (TPlgPole* f = Field(); f && f->LzeMenit()) {
      // A key found as text goes into a number field by the field's own reading.
      if (f->JeCiselne() && data.text())
        f->NastavEditText(*data.text());
      else
        f->NastavHodnotu(data);
    }
  }
  // The lookup is refilled before the handler is called, so the handler runs after that refill.
  if (!bezNaplneni && ObjectNapojTab) ObjectNapojTab->napln(true);
  if (procZmena) procZmena(*this);
}

void TLocalField::clear(bool bezNaplneni) {
  // Clearing an empty value does nothing and calls no handler. With FNula_is_null set, a held 0
  // counts as empty and stays in data.
  if (isNull()) return;
  data = Variant::null();
  updateField(bezNaplneni);
}

std::int64_t TLocalField::AsInteger() const {
  if (isNull()) return 0;
  // The fraction is cut, not rounded, and text that is no number gives 0.
  if (const auto n = JakoCislo(data)) return n->truncate(0).toInt64();
  return 0;
}

std::string TLocalField::AsString() const { return isNull() ? std::string() : data.asText(); }

Decimal TLocalField::AsFloat() const {
  if (isNull()) return Decimal(0);
  return JakoCislo(data).value_or(Decimal(0));
}

Variant TLocalField::AsVariant() const { return isNull() ? Variant::null() : data; }

int TLocalField::Precision() const {
  // A number field keeps the platform's precision of a floating field.
  if (const TPlgPole* f = Field(); f && f->Typ() == TTypPole::Cislo) return 15;
  return 6;
}

void TLocalField::zapis(const Variant& hodnota) {
  const Variant v = Normalizuj(hodnota);
  // The kind of the value held so far, not of the new one, decides whether the new number is
  // rounded.
  const bool realny = data.kind() == Variant::Kind::Double || data.kind() == Variant::Kind::Decimal;
  // Writing an equal value returns early, with no field write, refill or handler call.
  // FPriNextSETOffOpti lifts this for a single write.
  if (!FPriNextSETOffOpti) {
    if (plgStejneHodnoty(v, data)) return;
    if (realny) {
      const auto n = JakoCislo(v);
      // Real numbers are equal when they agree after rounding: with precision 6, writing 1,5000001
      // over 1,5 changes nothing.
      if (n && RoundDecimal(*n, Precision(), false) == RoundDecimal(data.asDecimal(), Precision(), false)) return;
    }
  }
  // The flag is cleared before updateField, so a further write made from the change handler is
  // compared again.
  FPriNextSETOffOpti = false;
  if (realny && !v.isNull()) {
    if (const auto n = JakoCislo(v))
      data = Variant(RoundDecimal(*n, Precision(), false));
    else
      data = v;
  } else {
    data = v;
  }
  updateField(false);
}

void TLocalField::SetAsInteger(std::int64_t v) { zapis(Variant(v)); }
void TLocalField::SetAsString(const std::string& v) { zapis(Variant(v)); }
void TLocalField::SetAsFloat(const Decimal& v) { zapis(Variant(v)); }
void TLocalField::SetAsVariant(const Variant& v) { zapis(v); }

// --- filters ----------------------------------------------------------------------

std::string plgUlozWhereSys(const std::string& whereSys) {
  const std::string t = TrimText(whereSys);
  return t.empty() ? std::string() : "(" + t + ")";
}

std::string TNapojFiltr::C() const {
  // GetWhereSys takes precedence over the stored text whenever it is set, even if the text it
  // gives is blank.
  const std::string c = GetWhereSys ? *GetWhereSys : FwhereSys;
  return TrimText(c).empty() ? std::string() : "(" + c + ")";
}

std::string TNapojFiltr::F() const {
  const std::string c = C();
  // A blank additional filter adds nothing (an empty "()" is no condition).
  if (Doplnujici && !TrimText(*Doplnujici).empty()) {
    // Each part gets its own parentheses, so an OR inside one cannot reach into the other.
    std::string f = "(" + TrimText(*Doplnujici) + ")";
    if (!c.empty()) f += " AND " + c;
    return f;
  }
  return c;
}

std::string TNapojFiltr::Suffix(bool sFiltrovanim) const {
  // The result starts with AND because it is appended to an existing condition. With the
  // additional filter A=1 and the system filter B=2, true gives " AND (A=1) AND (B=2)" and false
  // gives " AND (A=1)".
  if (sFiltrovanim) {
    const std::string f = F();
    return f.empty() ? std::string() : " AND " + f;
  }
  if (Doplnujici && !TrimText(*Doplnujici).empty()) return " AND (" + TrimText(*Doplnujici) + ")";
  return {};
}

// --- SQL ----------------------------------------------------------------------------

std::string plgKlicSql(const std::string& klic, bool keyIsInt) {
  if (keyIsInt) {
    const std::string t = TrimText(klic);
    const TTextNumber n = TryTextToNumber(t, "");
    // A whole number goes into the SQL as bare digits, written from the parsed value. Anything
    // else, such as "12x" under an integer key, falls through to the quoted form.
    if (n.ok && !t.empty() && n.value == n.value.truncate(0)) return n.value.truncate(0).toString();
  }
  return SqlUnicodeQuote(klic);
}

std::string plgNaplnSql(const std::vector<std::string>& sloupce, const std::string& tabulka,
                        const std::string& sloupecKlice, const std::string& klic, bool keyIsInt,
                        const std::string& suffix) {
  std::string seznam;
  for (const std::string& s : sloupce) seznam = JoinWithSeparator(seznam, s, ",");
  // The key alone is quoted here. Columns, table and suffix are inserted as they are, and the
  // suffix has to bring its own leading AND, as TNapojFiltr::Suffix does.
  return "SELECT " + seznam + " FROM " + tabulka + " WHERE " + sloupecKlice + "=" + plgKlicSql(klic, keyIsInt) +
         " " + suffix;
}

std::string plgPodminkaPrefixu(const std::string& sloupec, const std::string& T, const std::string& N,
                               TZarovnani zarovnani, const THGlob& g) {
  // T is the text as typed and N its fallback when T is blank.
  const std::string text = TrimText(T).empty() ? N : TrimText(T);
  std::string dalsi;
  int delka = 0;
  if (zarovnani == TZarovnani::zrRegCis && g.ZarovnaniRegCislaZbozi == 2)
    delka = g.DelkaRegCislaZbozi;
  else if (zarovnani == TZarovnani::zrOperace && g.ZarovnaniOperaceTechPos == 1)
    delka = 4;
  // Stored keys may carry padding zeros the user did not type. For length 4 and the text "12", k
  // runs over 1 and 2 and adds the patterns 012% and 0012%, so "0012" is found too. If the length
  // is 0 nothing is added; padding by spaces is covered by LTRIM.
  for (int k = 1; k <= delka - TextLength(text); ++k)
    dalsi += " OR LTRIM(" + sloupec + ") LIKE " + SqlUnicodeQuote(Opakuj('0', k) + text + "%") + " ";
  return " (LTRIM(" + sloupec + ") LIKE " + SqlUnicodeQuote(text + "%") + " " + dalsi + ") ";
}

std::string plgDavkaVyhledani(const std::string& sloupecKlice, const std::string& tabulka,
                              const std::string& sloupec, const std::string& T, const std::string& N,
                              TZarovnani zarovnani, const std::string& filtr, const THGlob& g) {
  // An exact match on N is tried first, so a complete key "10" is not lost among "100" and "101".
  // Two rows are enough to tell a single hit from several, hence TOP 2.
  const std::string presne = sloupecKlice + " FROM " + tabulka + " WHERE " + sloupec + "=" + SqlUnicodeQuote(N) +
                             " " + filtr;
  return "IF EXISTS(SELECT " + presne + ") \r\n" + "  SELECT TOP 2 " + presne + " \r\n" + " ELSE \r\n" +
         "  SELECT TOP 2 " + sloupecKlice + " FROM " + tabulka + " WHERE " +
         plgPodminkaPrefixu(sloupec, T, N, zarovnani, g) + " " + filtr + " ";
}

// --- blocking -----------------------------------------------------------------------

namespace {

// Most code lists are blocked by their own flag only: no closed state, no note.
constexpr TBlokaceTabulky PriznakBlokovano(const char* tabulka, const char* popis, const char* zprava) {
  // The constants "0" and "NULL" keep the query at four columns, since the result is read by
  // position.
  return {tabulka, popis, "X.Blokovano", "0", "NULL", nullptr, zprava, nullptr};
}

// In the expressions X is the table itself and D the joined definition. A join must contain %d,
// because plgBlokaceSql replaces it without testing that it was found. State codes differ between
// tables: 2 in Ukonceno means blocked and 1 closed, while in Stav it is the other way round.
const TBlokaceTabulky kBlokace[] = {
    {"TabKmenZbozi", "X.SkupZbo+N' '+X.RegCis+N' '+X.Nazev1", "X.Blokovano", "0", "X.Upozorneni", nullptr,
     "Vybraná položka kmene zboží je blokovaná.", nullptr},
    PriznakBlokovano("TabUmisteni", "X.Kod+N' '+X.Nazev", "Vybrané umístění je blokované."),
    {"TabZakazka", "X.CisloZakazky+N' '+X.nazev", "CASE WHEN X.Ukonceno=2 THEN 1 ELSE 0 END",
     "CASE WHEN X.Ukonceno=1 THEN 1 ELSE 0 END", "X.Upozorneni", nullptr, "Vybraná zakázka je blokovaná.",
     "Vybraná zakázka je uzavřená."},
    {"TabCisOrg", "convert(nvarchar(20),X.CisloOrg)+N' '+ISNULL(X.Firma,'')", "CASE WHEN X.Stav=1 THEN 1 ELSE 0 END",
     "CASE WHEN X.Stav=2 THEN 1 ELSE 0 END", "X.Upozorneni", nullptr, "Vybraná organizace je blokovaná.",
     "Vybraná organizace je zakázána."},
    {"TabStrom", "X.Cislo+N' '+X.Nazev", "convert(int,D.Blokovano)", "convert(int,D.Zakazano)", "NULL",
     "INNER JOIN TabStromDef D ON (D.IdStrom=X.ID AND D.IdObdobi=%d)", "Vybrané středisko je blokované.",
     "Vybrané středisko je zakázáno."},
    {"TabDruhDokZbo", "X.RadaDokladu+N' '+X.nazev", "convert(int,D.Blokovano)", "0", "NULL",
     "INNER JOIN TabDruhDokZboDef D ON (D.IdDruhDZ=X.ID AND D.IdObdobi=%d)", "Vybraná dokladová řada je blokovaná.",
     nullptr},
    PriznakBlokovano("TabCisOPN", "RTRIM(X.Kod)+N' '+ISNULL(X.nazev,'')", "Vybraný OPN je blokován."),
    PriznakBlokovano("TabCisStroju", "X.Kod+N' '+ISNULL(X.nazev,'')", "Vybraný stroj je blokován."),
    PriznakBlokovano("TabVyrPerZdroje", "X.Kod+N' '+ISNULL(X.nazev,'')",
                     "Vybraný výrobní personální zdroj je \001blokován\001."),
    PriznakBlokovano("TabCKoop", "RTRIM(X.rada)+N' '+X.kod+N' '+ISNULL(X.nazev,'')", "Vybraná kooperace je blokovaná."),
    PriznakBlokovano("TabCPraco", "X.IDTabStrom+N' '+X.Pracoviste+N' '+ISNULL(X.nazev,'')",
                     "Vybrané pracoviště je blokované."),
    PriznakBlokovano("TabVyrProfese", "X.Profese+N' '+ISNULL(X.nazev,'')", "Vybraná výrobní profese je blokovaná."),
    PriznakBlokovano("TabCZavad", "RTRIM(X.Kod)+N' '+ISNULL(X.nazev,'')", "Vybraný typ závady je blokován."),
    PriznakBlokovano("TabCSmeny", "RTRIM(X.Kod)+N' '+ISNULL(X.nazev,'')", "Vybraná směna je blokovaná."),
    PriznakBlokovano("TabTarH", "RTRIM(X.Tarif)+N' '+ISNULL(X.nazev,'')", "Vybraný tarif je blokován."),
    PriznakBlokovano("TabZakazModif", "RTRIM(X.Kod)+N' '+ISNULL(X.nazev,'')",
                     "Vybraná zakázková modifikace je blokovaná."),
};

// Case is ignored for ASCII letters; bytes from 128 up must match exactly.
bool StejneBezVelikosti(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x < 128) x = static_cast<unsigned char>(std::tolower(x));
    if (y < 128) y = static_cast<unsigned char>(std::tolower(y));
    if (x != y) return false;
  }
  return true;
}

}  // namespace

// The pointer leads into a static table, so it stays valid and must not be freed. Null means the
// table has no blocking rule.
const TBlokaceTabulky* plgBlokaceTabulky(const std::string& tabulka) {
  for (const TBlokaceTabulky& t : kBlokace)
    if (StejneBezVelikosti(t.Tabulka, TrimText(tabulka))) return &t;
  return nullptr;
}

std::optional<std::string> plgBlokaceSql(const std::string& tabulka, const std::string& podminka, int obdobi) {
  const TBlokaceTabulky* t = plgBlokaceTabulky(tabulka);
  if (!t) return std::nullopt;
  // The column order is description, blocked, closed, note; plgKontrolaBlokace reads them as 0 to
  // 3, so change both together.
  std::string sql = std::string("SELECT ") + t->Popis + ", " + t->Blokovano + ", " + t->Uzavreno + ", " +
                    t->Poznamka + " FROM " + t->Tabulka + " X";
  if (t->Spojeni) {
    std::string spojeni = t->Spojeni;
    spojeni.replace(spojeni.find("%d"), 2, std::to_string(obdobi));
    sql += " " + spojeni;
  }
  return sql + " WHERE " + podminka;
}

TVysledekBlokace plgVyhodnotBlokaci(const TBlokaceTabulky& t, const std::vector<TRadekBlokace>& radky) {
  // Keeps the message short: five rows are written, the sixth adds "..." and later ones are only
  // counted. Eight blocked rows give five lines, the dots and a total of 8.
  struct Seznam {
    std::string text;
    int pocet = 0;
    void pridej(const std::string& radek) {
      ++pocet;
      if (pocet <= 5)
        text += radek;
      else if (pocet == 6)
        text += "...\r";
    }
  } blokovane, uzavrene;
  std::string posledni, poznamka;
  for (const TRadekBlokace& r : radky) {
    const std::string radek = TrimText(r.Popis) + CR;
    if (r.Blokovano > 0) blokovane.pridej(radek);
    if (r.Uzavreno > 0) uzavrene.pridej(radek);
    // The note is overwritten by each row, so with several rows the last one decides, even with a
    // blank note.
    poznamka = TrimText(r.Poznamka);
    posledni = radek;
  }
  TVysledekBlokace v;
  // The last row's description is the default, used when no row is blocked or closed but there is
  // a note to show.
  std::string seznam = posledni, zprava;
  int pocet = 0;
  // Closed outranks blocked: a single closed row among many blocked ones gives 2, and the list
  // then names the closed rows alone.
  if (uzavrene.pocet > 0) {
    v.Vysledek = 2;
    // A table without a closed message has null here, which must not be assigned to a std::string.
    zprava = t.ZpravaUzavreno ? t.ZpravaUzavreno : "";
    seznam = uzavrene.text;
    pocet = uzavrene.pocet;
  } else if (blokovane.pocet > 0) {
    v.Vysledek = 1;
    zprava = t.ZpravaBlokovano;
    seznam = blokovane.text;
    pocet = blokovane.pocet;
  }
  if (pocet > 1) seznam += "(Celkový počet záznamů: " + std::to_string(pocet) + ")" + CR;
  if (!poznamka.empty()) zprava = zprava.empty() ? poznamka : zprava + CR + CR + poznamka;
  // Text stays empty when there is neither a message nor a note, which tells the caller to show
  // nothing.
  if (!zprava.empty()) v.Text = std::string("\001\003Upozornění\003\001\r\r") + seznam + CR + zprava;
  return v;
}

int plgKontrolaBlokace(const Vodovi& vodovi, const std::string& tabulka, const std::string& podminka, int obdobi) {
  const TBlokaceTabulky* t = plgBlokaceTabulky(tabulka);
  // Tables without a rule pass with 0 and no query is sent. Past this point plgBlokaceSql finds
  // the same entry, so its optional can be dereferenced.
  if (!t) return 0;
  std::vector<TRadekBlokace> radky;
  HeQuery q = vodovi.OpenQuery(*plgBlokaceSql(tabulka, podminka, obdobi));
  // Null or unreadable flags count as 0, that is, not set.
  const auto cele = [](const Variant& v) -> std::int64_t { return JakoCislo(v).value_or(Decimal(0)).toInt64(); };
  while (!q.AtEnd()) {
    radky.push_back({q.FieldValueAt(0).asText(), cele(q.FieldValueAt(1)), cele(q.FieldValueAt(2)),
                     q.FieldValueAt(3).asText()});
    q.Next();
  }
  TVysledekBlokace v = plgVyhodnotBlokaci(*t, radky);
  if (v.Text.empty()) return v.Vysledek;
  if (v.Vysledek == 1) {
    // A blocked row is left to the user. Agreeing returns 1; declining, which is passed as the
    // default, returns 2, the same as a closed row.
    if (!vodovi.AskYesNo(v.Text + CR + CR + "Přesto vybrat ?", false)) return 2;
    return 1;
  }
  // A closed row, or a note alone, is only announced and no question is asked.
  vodovi.ShowWarning(v.Text);
  return v.Vysledek;
}

// --- payroll periods --------------------------------------------------------------

TMesicRok plgMesicRok(const std::string& text) {
  // The month is read from characters 1 to 2 and the year from 6 to 9, as in "03 / 2024"; what
  // stands between is not checked.
  const std::string m = TrimText(TextCopy(text, 1, 2));
  const std::string r = TrimText(TextCopy(text, 6, 4));
  TMesicRok v;
  // Remembers whether anything was typed, since the defaults 1 and 1951 below look like real
  // input.
  v.zadano = !m.empty() || !r.empty();
  const auto cislo = [](const std::string& s) { return static_cast<int>(CeleCislo(s, 0, 9999)); };
  v.mesic = m.empty() ? 1 : cislo(m);
  v.rok = r.empty() ? 1951 : cislo(r);
  // Short years are completed around 50: 24 becomes 2024 and 75 becomes 1975, while years from 100
  // up stay as they are. An unreadable year was read as 0 and so becomes 2000.
  if (v.rok >= 0 && v.rok <= 50)
    v.rok += 2000;
  else if (v.rok >= 51 && v.rok <= 99)
    v.rok += 1900;
  return v;
}
