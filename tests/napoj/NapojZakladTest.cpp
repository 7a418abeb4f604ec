// The toolkit-free core of the lookup connectors: code alignment before and
// after the host globals are read, filters, the lookup's prefix search, the
// blocking verdict, payroll periods and the held value in both modes.
#include <gtest/gtest.h>

#include <vector>

#include "framework/NapojZaklad.h"

namespace {

// The members are filled by position in the helpers below, so their order is part of the contract.
// The defaults describe globals that have not been read yet.
struct Globaly {
  bool nacteno = false;
  int delkaKV = 0, zarKV = 0, delkaReg = 0, zarReg = 0, zarOp = 0;
  // Builds the globals by hand, so the alignment rules can be tested without a database.
  THGlob g() const {
    THGlob h;
    h.FNacteno = nacteno;
    h.DelkaPoziceKV = delkaKV;
    h.ZarovnaniPoziceKV = zarKV;
    h.DelkaRegCislaZbozi = delkaReg;
    h.ZarovnaniRegCislaZbozi = zarReg;
    h.ZarovnaniOperaceTechPos = zarOp;
    return h;
  }
};

struct PripadZarovnani {
  const char* popis;
  std::string text;
  TZarovnani zarovnani;
  Globaly globaly;
  std::string ocekavano;
};

// One test body serves the whole table below; popis is printed on a failure, because the parameter
// index alone would not name the case.
class Zarovnani : public ::testing::TestWithParam<PripadZarovnani> {};

TEST_P(Zarovnani, NormalisesTheTypedText) {
  const PripadZarovnani& p = GetParam();
  EXPECT_EQ(ZarovnejText(p.text, p.zarovnani, p.globaly.g()), p.ocekavano) << p.popis;
}

const Globaly kNenacteno{};
// The fill codes do not mean the same everywhere: for positions 1 is spaces and 2 zeros, for
// registration codes 2 is zeros on the left and 3 zeros on the right, and for operations 1 is
// zeros and 0 spaces.
const Globaly kKV(int zar) { return {true, 4, zar, 0, 0, 0}; }
const Globaly kReg(int zar) { return {true, 0, 0, 10, zar, 0}; }
// Operations get neither a length nor the loaded flag, yet "5" still becomes "0005": their width
// of four does not depend on the globals having been read.
const Globaly kOp(int zar) { return {false, 0, 0, 0, 0, zar}; }

// Numbers are cut towards zero, not rounded (42.9 gives 42, -7,5 gives -7), and are clamped to the
// 32-bit or byte range. Text that is not wholly a number gives 0, while a blank stays empty so
// that it does not turn into a code. Before the globals are loaded, positions and codes are only
// trimmed; afterwards an overlong one keeps its first characters.
INSTANTIATE_TEST_SUITE_P(
    Druhy, Zarovnani,
    ::testing::Values(
        PripadZarovnani{"nothing is touched", "  a b ", TZarovnani::zrNic, kNenacteno, "  a b "},
        PripadZarovnani{"trimmed", " ab  ", TZarovnani::zrTrimOnly, kNenacteno, "ab"},
        PripadZarovnani{"blank stays empty", "   ", TZarovnani::zrNumber, kNenacteno, ""},
        PripadZarovnani{"number truncated", "42.9", TZarovnani::zrNumber, kNenacteno, "42"},
        PripadZarovnani{"negative with comma", " -7,5", TZarovnani::zrNumber, kNenacteno, "-7"},
        PripadZarovnani{"unreadable is 0", "abc", TZarovnani::zrNumber, kNenacteno, "0"},
        PripadZarovnani{"partly a number is 0", "12abc", TZarovnani::zrNumber, kNenacteno, "0"},
        PripadZarovnani{"clamped above", "99999999999", TZarovnani::zrNumber, kNenacteno, "2147483647"},
        PripadZarovnani{"clamped below", "-99999999999", TZarovnani::zrNumber, kNenacteno, "-2147483648"},
        PripadZarovnani{"byte above", "300", TZarovnani::zrByte, kNenacteno, "255"},
        PripadZarovnani{"byte below", "-5", TZarovnani::zrByte, kNenacteno, "0"},
        PripadZarovnani{"byte inside", "17.8", TZarovnani::zrByte, kNenacteno, "17"},
        PripadZarovnani{"position before globals", " 7 ", TZarovnani::zrPoziceKVazby, kNenacteno, "7"},
        PripadZarovnani{"position with spaces", "7", TZarovnani::zrPoziceKVazby, kKV(1), "   7"},
        PripadZarovnani{"position with zeros", "7", TZarovnani::zrPoziceKVazby, kKV(2), "0007"},
        PripadZarovnani{"position without fill", "7", TZarovnani::zrPoziceKVazby, kKV(0), "7"},
        PripadZarovnani{"position cut", "123456", TZarovnani::zrPoziceKVazby, kKV(2), "1234"},
        PripadZarovnani{"operation with zeros", "5", TZarovnani::zrOperace, kOp(1), "0005"},
        PripadZarovnani{"operation with spaces", "5", TZarovnani::zrOperace, kOp(0), "   5"},
        PripadZarovnani{"operation cut", "123456", TZarovnani::zrOperace, kOp(1), "1234"},
        PripadZarovnani{"code before globals", " 42 ", TZarovnani::zrRegCis, kNenacteno, "42"},
        PripadZarovnani{"code zero-filled left", "42", TZarovnani::zrRegCis, kReg(2), "0000000042"},
        PripadZarovnani{"code zero-filled right", "42", TZarovnani::zrRegCis, kReg(3), "4200000000"},
        PripadZarovnani{"code without fill", "42", TZarovnani::zrRegCis, kReg(0), "42"},
        PripadZarovnani{"code cut", "123456789012", TZarovnani::zrRegCis, kReg(2), "1234567890"}));

TEST(NapojSql, PrefixSearchTriesTheCodeBehindZerosForZeroFilledCodes) {
  // Length 5 with zeros on the left: "42" leaves room for three zeros, so four patterns are
  // expected, the last being the whole code 00042.
  THGlob g = Globaly{true, 0, 0, 5, 2, 0}.g();
  EXPECT_EQ(plgPodminkaPrefixu("RegCis", " 42 ", "00042", TZarovnani::zrRegCis, g),
            " (LTRIM(RegCis) LIKE N'42%'  OR LTRIM(RegCis) LIKE N'042%'  OR LTRIM(RegCis) LIKE N'0042%'  OR "
            "LTRIM(RegCis) LIKE N'00042%' ) ");
  // With zeros on the right, the stored code already begins with the typed text, so a single
  // pattern is enough.
  g.ZarovnaniRegCislaZbozi = 3;
  EXPECT_EQ(plgPodminkaPrefixu("RegCis", "42", "42000", TZarovnani::zrRegCis, g), " (LTRIM(RegCis) LIKE N'42%' ) ");
  // Operations are four characters wide, so "7" is tried with no zeros and with one to three of
  // them.
  g.ZarovnaniOperaceTechPos = 1;
  EXPECT_EQ(plgPodminkaPrefixu("Operace", "7", "0007", TZarovnani::zrOperace, g),
            " (LTRIM(Operace) LIKE N'7%'  OR LTRIM(Operace) LIKE N'07%'  OR LTRIM(Operace) LIKE N'007%'  OR "
            "LTRIM(Operace) LIKE N'0007%' ) ");
  // A blank typed text searches by the normalised one.
  EXPECT_EQ(plgPodminkaPrefixu("Firma", "  ", "X", TZarovnani::zrNic, g), " (LTRIM(Firma) LIKE N'X%' ) ");
}

TEST(NapojSql, TypedTextEntersTheSqlOnlyAsAQuotedLiteral) {
  // The quote in O'Neil has to be doubled in the exact comparison and in the LIKE pattern; one
  // place left out would end the literal early.
  const std::string davka =
      plgDavkaVyhledani("ID", "TabCisOrg", "Firma", "O'Neil", "O'Neil", TZarovnani::zrNic, "", THGlob());
  EXPECT_EQ(davka,
            "IF EXISTS(SELECT ID FROM TabCisOrg WHERE Firma=N'O''Neil' ) \r\n"
            "  SELECT TOP 2 ID FROM TabCisOrg WHERE Firma=N'O''Neil'  \r\n"
            " ELSE \r\n"
            "  SELECT TOP 2 ID FROM TabCisOrg WHERE  (LTRIM(Firma) LIKE N'O''Neil%' )   ");
  // A key is written as digits only when it is an integer.
  EXPECT_EQ(plgKlicSql("15", true), "15");
  // The flag says the key column is an integer, but the text decides: anything not readable as an
  // integer is written as a quoted literal.
  EXPECT_EQ(plgKlicSql("1;DROP TABLE X", true), "N'1;DROP TABLE X'");
  EXPECT_EQ(plgKlicSql("A'B", false), "N'A''B'");
  // The filter is appended as given, so it has to bring its own leading AND.
  EXPECT_EQ(plgNaplnSql({"CisloOrg", "Firma"}, "TabCisOrg", "ID", "7", true, " AND (Stav=0)"),
            "SELECT CisloOrg,Firma FROM TabCisOrg WHERE ID=7  AND (Stav=0)");
}

// C is the filter from the fixed or replacing part, F puts the additional one before it. The last
// two strings are the SQL suffixes with and without that main filter.
struct PripadFiltru {
  const char* popis;
  std::string whereSys;
  std::optional<std::string> metoda, doplnujici;
  std::string C, F, sFiltrem, bezFiltru;
};

TEST(NapojFiltr, CombinesTheFixedTheReplacingAndTheAdditionalFilter) {
  // A method that is present but blank is not the same as no method: it replaces the fixed filter
  // with nothing, while an absent one leaves the fixed filter in force. A blank additional filter
  // simply adds nothing.
  const std::vector<PripadFiltru> pripady = {
      {"none", "", {}, {}, "", "", "", ""},
      {"fixed", "Stav=0", {}, {}, "((Stav=0))", "((Stav=0))", " AND ((Stav=0))", ""},
      {"method replaces fixed", "Stav=0", std::string("A=1"), {}, "(A=1)", "(A=1)", " AND (A=1)", ""},
      {"method blank", "Stav=0", std::string("  "), {}, "", "", "", ""},
      {"additional first", "Stav=0", {}, std::string(" B=2 "), "((Stav=0))", "(B=2) AND ((Stav=0))",
       " AND (B=2) AND ((Stav=0))", " AND (B=2)"},
      {"additional alone", "", {}, std::string("B=2"), "", "(B=2)", " AND (B=2)", " AND (B=2)"},
      {"blank additional adds nothing", "", {}, std::string(" "), "", "", "", ""},
  };
  for (const PripadFiltru& p : pripady) {
    TNapojFiltr f;
    // The fixed filter has to go through plgUlozWhereSys, whereas the method's text is set as it
    // is; hence the two pairs of brackets around Stav=0 and the single pair around A=1.
    f.FwhereSys = plgUlozWhereSys(p.whereSys);
    f.GetWhereSys = p.metoda;
    f.Doplnujici = p.doplnujici;
    EXPECT_EQ(f.C(), p.C) << p.popis;
    EXPECT_EQ(f.F(), p.F) << p.popis;
    EXPECT_EQ(f.Suffix(true), p.sFiltrem) << p.popis;
    // Without the filter only the fixed or replacing part is dropped; the additional condition
    // still applies.
    EXPECT_EQ(f.Suffix(false), p.bezFiltru) << p.popis;
  }
}

// --- blocking -----------------------------------------------------------------------

const std::string kNadpis = "\001\003Upozornění\003\001\r\r";

TEST(NapojBlokace, TheCheckQueryOfEachKindOfTable) {
  // The caller's condition has to use the alias X. Every kind of table returns the same four
  // columns (description, blocked, closed, note), with constants where the table has no such
  // column, so one evaluation can read them all.
  EXPECT_EQ(*plgBlokaceSql("TabUmisteni", "X.ID=5", 0),
            "SELECT X.Kod+N' '+X.Nazev, X.Blokovano, 0, NULL FROM TabUmisteni X WHERE X.ID=5");
  // The flags of this table are kept per period in a second table, so the period, 7 here, enters
  // the join. The other two queries ignore it.
  EXPECT_EQ(*plgBlokaceSql("TabStrom", "X.Cislo=N'100'", 7),
            "SELECT X.Cislo+N' '+X.Nazev, convert(int,D.Blokovano), convert(int,D.Zakazano), NULL FROM TabStrom X "
            "INNER JOIN TabStromDef D ON (D.IdStrom=X.ID AND D.IdObdobi=7) WHERE X.Cislo=N'100'");
  EXPECT_EQ(*plgBlokaceSql("TabCisOrg", "X.ID=1", 0),
            "SELECT convert(nvarchar(20),X.CisloOrg)+N' '+ISNULL(X.Firma,''), CASE WHEN X.Stav=1 THEN 1 ELSE 0 END, "
            "CASE WHEN X.Stav=2 THEN 1 ELSE 0 END, X.Upozorneni FROM TabCisOrg X WHERE X.ID=1");
  // A table without blocking rules gives no query at all, which callers have to test before
  // dereferencing the result.
  EXPECT_FALSE(plgBlokaceSql("TabMJ", "X.Kod=N'ks'", 0).has_value());
}

TEST(NapojBlokace, VerdictListsAtMostFiveRowsThenTheCount) {
  const TBlokaceTabulky& org = *plgBlokaceTabulky("TabCisOrg");
  std::vector<TRadekBlokace> sedm;
  // The spaces around the text are there to show that descriptions are trimmed before they are
  // joined.
  for (int i = 1; i <= 7; ++i) sedm.push_back({" " + std::to_string(i) + " Firma ", 1, 0, ""});
  const TVysledekBlokace v = plgVyhodnotBlokaci(org, sedm);
  EXPECT_EQ(v.Vysledek, 1);
  // Rows six and seven are replaced by the dots, but the total still counts all seven.
  EXPECT_EQ(v.Text, kNadpis + "1 Firma\r2 Firma\r3 Firma\r4 Firma\r5 Firma\r...\r(Celkový počet záznamů: 7)\r\r" +
                        "Vybraná organizace je blokovaná.");
}

TEST(NapojBlokace, ClosedWinsNotesAreAddedAndAFreeRowSaysNothing) {
  const TBlokaceTabulky& zak = *plgBlokaceTabulky("TabZakazka");
  struct Pripad {
    const char* popis;
    std::vector<TRadekBlokace> radky;
    int vysledek;
    std::string text;
  };
  // The result is 0 for free, 1 for blocked and 2 for closed. When one row is blocked and another
  // closed, only the closed one is listed, as it alone decides. A note does not raise the result:
  // a free row with a note gives 0 together with a text, so a caller cannot take 0 to mean there
  // is nothing to show.
  const std::vector<Pripad> pripady = {
      {"free", {{"Z1 Stavba", 0, 0, ""}}, 0, ""},
      {"no row", {}, 0, ""},
      {"closed over blocked",
       {{"Z1 Stavba", 1, 0, ""}, {"Z2 Most", 0, 1, ""}},
       2,
       kNadpis + "Z2 Most\r\rVybraná zakázka je uzavřená."},
      {"a note alone", {{"Z1 Stavba", 0, 0, " Jen po dohodě "}}, 0, kNadpis + "Z1 Stavba\r\rJen po dohodě"},
      {"blocked with a note",
       {{"Z1 Stavba", 1, 0, "Volat"}},
       1,
       kNadpis + "Z1 Stavba\r\rVybraná zakázka je blokovaná.\r\rVolat"},
  };
  for (const Pripad& p : pripady) {
    const TVysledekBlokace v = plgVyhodnotBlokaci(zak, p.radky);
    EXPECT_EQ(v.Vysledek, p.vysledek) << p.popis;
    EXPECT_EQ(v.Text, p.text) << p.popis;
  }
}

// --- payroll periods ----------------------------------------------------------------

TEST(NapojMzdObd, MonthAndYearWithDefaultsAndCentury) {
  struct Pripad {
    std::string text;
    bool zadano;
    int mesic, rok;
  };
  // Two-digit years up to 50 belong to 2000 and those from 51 to 1900, so 50 gives 2050 and 51
  // gives 1951. A blank month becomes 1 and a blank year 1951. Only when both are blank is zadano
  // false, and the defaults are filled in even then, so zadano has to be checked first.
  const std::vector<Pripad> pripady = {
      {" 3 \\ 24  ", true, 3, 2024}, {"   \\ 75  ", true, 1, 1975}, {"12 \\     ", true, 12, 1951},
      {"01 \\ 2030", true, 1, 2030}, {" 5 \\ 50  ", true, 5, 2050}, {" 5 \\ 51  ", true, 5, 1951},
      {"   \\     ", false, 1, 1951},
  };
  for (const Pripad& p : pripady) {
    const TMesicRok mr = plgMesicRok(p.text);
    EXPECT_EQ(mr.zadano, p.zadano) << p.text;
    EXPECT_EQ(mr.mesic, p.mesic) << p.text;
    EXPECT_EQ(mr.rok, p.rok) << p.text;
  }
}

// --- held values --------------------------------------------------------------------

TEST(NapojLocalField, ZeroCountsAsNoValueUnlessSwitchedOff) {
  TLocalField f(Variant(0), false, {});
  EXPECT_TRUE(f.isNull());
  EXPECT_EQ(f.AsString(), "");
  EXPECT_TRUE(f.AsVariant().isNull());
  // Nothing is set again here: the zero was held all along, and the switch only changes how it is
  // read.
  f.FNula_is_null = false;
  EXPECT_FALSE(f.isNull());
  EXPECT_EQ(f.AsString(), "0");
}

// Stands in for a connector and notes each refill with its argument, so a test can check both how
// many there were and whether the filter was used.
class Plnitel : public TNaplnitelny {
 public:
  void napln(bool sFiltrem) override { volani.push_back(sFiltrem); }
  std::vector<bool> volani;
};

TEST(NapojLocalField, RecordModeWritesTheFieldOnlyOnAChangeAndRefills) {
  TPlgZaznam zaznam;
  TPlgPole& id = zaznam.PridejPole("IDOrg", TTypPole::Cele);
  id.NastavHodnotu(Variant(5));
  TplgDataSource zdroj = plgZdrojZaznamu(zaznam);
  int zmeny = 0;
  // The name differs from the field's in case only, and the field is still found.
  TLocalField f("idorg", &zdroj, [&](TLocalField&) { ++zmeny; });
  Plnitel plnitel;
  f.ObjectNapojTab = &plnitel;
  EXPECT_TRUE(f.autoDestroy);
  EXPECT_EQ(f.AsInteger(), 5);
  // Reading the value already in the record is not a change, so the callback stays silent when the
  // field is bound.
  EXPECT_EQ(zmeny, 0);

  // The text is converted to the type of the record's field, which is why an integer comes back
  // below.
  f.SetAsString("7");
  EXPECT_EQ(id.Hodnota().asInt(), 7);
  EXPECT_EQ(zmeny, 1);
  EXPECT_EQ(plnitel.volani, std::vector<bool>{true});

  f.SetAsInteger(7);  // the same value, as a number
  EXPECT_EQ(zmeny, 1);
  // Switches off the comparison with the held value for one call only: the next set of 7 is
  // reported though nothing differs, and the one after it is ignored again.
  f.PriNextSETOffOpti();
  f.SetAsInteger(7);
  EXPECT_EQ(zmeny, 2);
  f.SetAsInteger(7);
  EXPECT_EQ(zmeny, 2);

  f.clear(true);
  EXPECT_TRUE(id.JeNull());
  EXPECT_EQ(zmeny, 3);
  // The two refills come from the first 7 and from the forced one; clearing with true adds none.
  EXPECT_EQ(plnitel.volani.size(), 2u);  // cleared without refilling

  // A change made to the record is read back, and told only when asked.
  id.NastavHodnotu(Variant(9));
  // The new value is taken over even when nobody is told, so the later update compares 10 with 9
  // and not with the cleared state.
  f.updateData(false);
  EXPECT_EQ(zmeny, 3);
  id.NastavHodnotu(Variant(10));
  f.updateData(true);
  EXPECT_EQ(zmeny, 4);
  EXPECT_EQ(f.AsInteger(), 10);
  // The record has not changed since the last update, so even a call that asks for the report
  // makes none.
  f.updateData(true);
  EXPECT_EQ(zmeny, 4);
}

TEST(NapojLocalField, AReadOnlyRecordIsNeverWritten) {
  TPlgZaznam zaznam;
  TPlgPole& id = zaznam.PridejPole("IDOrg", TTypPole::Cele);
  TplgDataSource zdroj = plgZdrojZaznamu(zaznam);
  bool lze = false;
  zdroj.LzeModifikovat = [&] { return lze; };
  TLocalField f("IDOrg", &zdroj, {});
  EXPECT_TRUE(f.isRO());
  // The write is dropped without an exception, so a caller that needs to know has to ask isRO
  // first.
  f.SetAsInteger(3);
  EXPECT_TRUE(id.JeNull());
  lze = true;
  EXPECT_FALSE(f.isRO());
  f.SetAsInteger(4);
  EXPECT_EQ(id.Hodnota().asInt(), 4);
}

TEST(NapojLocalField, AnEditedRowCanBeWrittenOnlyWhileItIsEdited) {
  TplgEditovanyZaznam radek;
  TplgSloupecZaznamu sloupec;
  sloupec.Jmeno = "IDOrg";
  sloupec.Druh = TplgDruhPole::Integer;
  radek.PridejPole(sloupec);
  // Loads the row's original value before editing begins; the write further down is what has to
  // mark the row as modified.
  radek.NactiHodnotu("IDOrg", Variant(4));
  TplgDataSource zdroj = plgZdrojEditace(radek);
  TLocalField f("IDOrg", &zdroj, {});
  EXPECT_EQ(f.AsInteger(), 4);
  // An existing row is read-only to the connector until editing starts, even though its field can
  // be read.
  EXPECT_TRUE(f.isRO());
  radek.ZacniEditaci();
  EXPECT_FALSE(f.isRO());
  f.SetAsInteger(6);
  EXPECT_EQ(radek.Pole("IDOrg")->Hodnota().asInt(), 6);
  EXPECT_TRUE(radek.Modified());
  // A row locked by another editor is edited read-only: the key is not the user's to change.
  radek.NastavReadOnly(true);
  EXPECT_TRUE(f.isRO());
}

TEST(NapojLocalField, RealValuesCompareAfterRoundingToThePrecision) {
  TLocalField f(Variant(Decimal::parseOrThrow("1.5")), false, {});
  int zmeny = 0;
  // Attached after construction, so only the sets below are counted.
  f.procZmena = [&](TLocalField&) { ++zmeny; };
  EXPECT_EQ(f.Precision(), 6);
  // At six decimals 1.5000001 rounds to 1.500000, equal to the held value, so no change is
  // reported.
  f.SetAsFloat(Decimal::parseOrThrow("1.5000001"));
  EXPECT_EQ(zmeny, 0);
  f.SetAsFloat(Decimal::parseOrThrow("1.2500004"));
  EXPECT_EQ(zmeny, 1);
  // 1.2500004 differs from 1.5 and is reported, but what is held is the rounded 1.25, not the
  // value passed in.
  EXPECT_EQ(f.AsFloat(), Decimal::parseOrThrow("1.25"));
}

}  // namespace
