// Rules of the styled data controls without widgets: rounding half up on exact
// decimals, writing per rounding rule, the calculator's expressions and
// normalisation, hint lines, key filters and the colour choice.
#include <gtest/gtest.h>

#include "framework/DBEditHEPravidla.h"
#include "framework/plgZaznam.h"
#include "host/PlgError.h"

namespace {

// Feeds tables of cases to the free rule functions and compares texts or exact Decimal values, so
// no widget or database is needed. The two formats below give the decimal separator first and the
// grouping character second; most number tests use the comma. The last test leaves the free
// functions and drives TPlgPole fields of a TPlgZaznam through their edit texts.
const TFormatCisla kCarka{",", "\xC2\xA0"};
const TFormatCisla kTecka{".", ","};

// Throws on a malformed literal, so a typing error in a table fails the test and does not become a
// wrong expected value.
Decimal D(const char* s) { return Decimal::parseOrThrow(s); }

struct Zaokrouhleni {
  const char* x;
  int n;
  const char* vysledek;
};

TEST(RoundHalfUp, RoundsHalfAwayFromZeroOnTheWrittenDigits) {
  // 1.005 must give 1.01. As a binary double it lies slightly below the half and would round to
  // 1.00, which is why the rule works on decimal digits. Negative halves go away from zero, -2.5
  // to -3.
  const Zaokrouhleni pripady[] = {
      {"1.005", 2, "1.01"},     {"-2.5", 0, "-3"},      {"1.2449", 2, "1.24"},     {"2.5", 0, "3"},
      {"-1.005", 2, "-1.01"},   {"0.0049", 2, "0"},      {"123.456789", 8, "123.456789"},
      {"1234.567", 2, "1234.57"}, {"0.5", 0, "1"},      {"-0.4", 0, "0"},
  };
  for (const auto& p : pripady) {
    SCOPED_TRACE(std::string(p.x) + " to " + std::to_string(p.n));
    EXPECT_EQ(RoundHalfUp(D(p.x), p.n), D(p.vysledek));
  }
  // Only 25 significant digits are judged: 1.244 followed by 22 nines is written as 1.245.
  const std::string pet25 = "1.244" + std::string(21, '9'), pet26 = "1.244" + std::string(22, '9');
  // 1.244 and 21 nines are exactly 25 digits, so nothing is cut and the third decimal 4 rounds
  // down. One more nine first turns the number into 1.245, which then rounds up to 1.25.
  EXPECT_EQ(RoundHalfUp(D(pet25.c_str()), 2), D("1.24"));
  EXPECT_EQ(RoundHalfUp(D(pet26.c_str()), 2), D("1.25"));
}

struct Zapis {
  TRounded r;
  const char* x;
  const char* text;
};

TEST(ZapisPodleZaokrouhleni, WritesEachRuleWithTheLocalSeparator) {
  using R = TRounded;
  // The rule names do not tell the rounding, the cases do. rCloInt rounds up (-2.9 to -2), while
  // rCloFloat cuts after two decimals. rCloInt2 rounds half up and rFloorInt rounds down, but both
  // lift a small positive number to 1: 0.3 and 0.2 do not become 0. rCloInt3 keeps three decimals
  // for the values below 1 and gives a whole number for 7.5. rCloHmot001 leaves exactly 0.001
  // alone, yet 0.002 already becomes 1.
  const Zapis pripady[] = {
      {R::rNone, "2.50", "2,5"},          {R::rNone, "-0.125", "-0,125"},
      {R::rCloInt, "2.1", "3"},           {R::rCloInt, "-2.9", "-2"},       {R::rCloInt, "4", "4"},
      {R::rCloFloat, "2.6789", "2,67"},   {R::rCloFloat, "-2.6789", "-2,67"}, {R::rCloFloat, "3", "3"},
      {R::rCloFloat3, "1.23450", "1,235"}, {R::rCloFloat2, "1.005", "1,01"},
      {R::rCloInt2, "0.3", "1"},          {R::rCloInt2, "2.5", "3"},        {R::rCloInt2, "0", "0"},
      {R::rCloInt2, "-0.3", "0"},
      {R::rFloorInt, "2.9", "2"},         {R::rFloorInt, "0.2", "1"},       {R::rFloorInt, "-2.1", "-3"},
      {R::rCloInt3, "0.12345", "0,123"},  {R::rCloInt3, "0.1235", "0,124"}, {R::rCloInt3, "7.5", "8"},
      {R::rCloHmot001, "0.001", "0,001"}, {R::rCloHmot001, "0.002", "1"},   {R::rCloHmot001, "1.5", "2"},
      {R::rCloHmot001, "0", "0"},
  };
  for (const auto& p : pripady) {
    SCOPED_TRACE(std::string(p.x) + " rule " + std::to_string(static_cast<int>(p.r)));
    EXPECT_EQ(ZapisPodleZaokrouhleni(D(p.x), p.r, kCarka), p.text);
  }
}

TEST(DesetinnaMistaFormatu, CountsAfterTheFirstPointOfTheFirstSection) {
  // No format and a format without decimals are different answers: nullopt leaves the number
  // unrounded, 0 rounds it to a whole one.
  EXPECT_EQ(DesetinnaMistaFormatu(""), std::nullopt);
  EXPECT_EQ(DesetinnaMistaFormatu("#,##0.00"), 2);
  EXPECT_EQ(DesetinnaMistaFormatu("0"), 0);
  EXPECT_EQ(DesetinnaMistaFormatu("0.0.0"), 2);
  EXPECT_EQ(DesetinnaMistaFormatu("0.000;-0.0"), 3);
  EXPECT_EQ(DesetinnaMistaFormatu("0;0.00"), 0);
}

TEST(TextPodleFormatu, ExactlyTheFormatsDecimalsOrShortest) {
  const TFormatCisla carka;  // decimal comma
  // With a format the decimals are fixed, padded (7 to 7,00) or rounded half up (2.0005 to 2,001).
  const struct {
    const char* hodnota;
    const char* format;
    const char* text;
  } pripady[] = {
      {"1.5", "0.000", "1,500"},      {"1.5", "", "1,5"},          {"2.0005", "#,##0.000", "2,001"},
      {"-2.0005", "0.000", "-2,001"}, {"1234.5", "0", "1235"},     {"0.1", "0.00;-0.00", "0,10"},
      {"7", "0.00", "7,00"},
  };
  for (const auto& p : pripady) {
    SCOPED_TRACE(std::string(p.hodnota) + " " + p.format);
    EXPECT_EQ(TextPodleFormatu(Decimal::parseOrThrow(p.hodnota), p.format, carka), p.text);
  }
}

struct Kalkulacka {
  const char* text;
  const char* format;
  // nullopt means that the text is no number. Blank text is not such a case, it counts as 0.
  std::optional<std::string> vysledek;
};

TEST(NormalizujCisloKalkulacky, RoundsToTheDisplayFormatAndKeepsNonNumbers) {
  // The format limits the decimals but does not pad them: 12,50 under 0.000 gives 12,5, unlike
  // TextPodleFormatu. The literal with the no-break space is split because a hex escape would
  // otherwise swallow the digits 234.
  const Kalkulacka pripady[] = {
      {"1 234,567", "0.00", "1234,57"},
      {"1\xC2\xA0" "234,567", "#,##0.00", "1234,57"},
      {"1 234,567", "", "1234,567"},
      {"  ", "0.00", "0"},
      {"", "", "0"},
      {"12,50", "0.000", "12,5"},
      {"-0,005", "0.00", "-0,01"},
      {"abc", "0.00", std::nullopt},
      {"1.5", "0.00", std::nullopt},  // a point is no decimal separator here
      {"1,2,3", "", std::nullopt},
  };
  for (const auto& p : pripady) {
    SCOPED_TRACE(std::string(p.text) + " / " + p.format);
    EXPECT_EQ(NormalizujCisloKalkulacky(p.text, p.format, kCarka), p.vysledek);
  }
  // The grouping comma is refused, whereas a blank or no-break space between digits is skipped.
  EXPECT_EQ(NormalizujCisloKalkulacky("1,234.567", "0.00", kTecka), std::nullopt);
  EXPECT_EQ(NormalizujCisloKalkulacky("1234.565", "0.00", kTecka), "1234.57");
}

struct Vypocet {
  const char* vyraz;
  const char* vysledek;
};

TEST(VyhodnotVyraz, ComputesExactlyWithPrecedenceAndParentheses) {
  // Here a point is accepted as well as the comma, which NormalizujCisloKalkulacky refuses. Equal
  // operators work from the left, so 8/2/2 is 2, and 10/3 stops after 18 decimals.
  const Vypocet pripady[] = {
      {"1+2*3", "7"},          {"(1+2)*3", "9"},        {"10/4", "2.5"},       {"-3+5", "2"},
      {"2*-3", "-6"},          {"0,1+0,2", "0.3"},      {"1 000,5 * 2", "2001"}, {"((2))", "2"},
      {"1.5*2", "3"},          {"10/3", "3.333333333333333333"}, {"7-2-1", "4"}, {"8/2/2", "2"},
  };
  for (const auto& p : pripady) {
    SCOPED_TRACE(p.vyraz);
    EXPECT_EQ(VyhodnotVyraz(p.vyraz, kCarka), D(p.vysledek));
  }
}

TEST(VyhodnotVyraz, RefusesWhatIsNoExpression) {
  // Syntax errors, division by zero and a product too large for the number type all end in the
  // same exception and message.
  for (const char* spatny : {"", "1+", "(1", "1)", "1/0", "2x", "*3", "1,2,3", "99999999999999999999*99999999999999999999"}) {
    SCOPED_TRACE(spatny);
    try {
      VyhodnotVyraz(spatny, kCarka);
      // Reached when nothing was thrown; without it an accepted expression would pass unnoticed.
      ADD_FAILURE() << "evaluated";
    } catch (const EPlgError& e) {
      EXPECT_STREQ(e.what(), "Chybn\xC3\xBD vstup !");
    }
  }
}

// Hint lines are separated by CR. The third argument of PridejRadekHintu is the old line to take
// out first, blank if there is none.
TEST(HintLines, DeleteHintStandsOnTopAndIsReplacedOrRemoved) {
  // hint K; delete hint D added; switched off; E set while off, then on again
  std::string h = PridejRadekHintu("K", "D", "");
  EXPECT_EQ(h, "D\rK");
  h = OdeberRadekHintu(h, "D");
  EXPECT_EQ(h, "K");
  h = PridejRadekHintu(h, "E", "");
  EXPECT_EQ(h, "E\rK");
  // replacing E by F removes the old line first
  EXPECT_EQ(PridejRadekHintu("E\rK", "F", "E"), "F\rK");
  // removal ignores case, also of Czech letters, and takes every occurrence
  EXPECT_EQ(PridejRadekHintu("šipka\rK\rŠIPKA\r", "X", "Šipka"), "X\rK\r");
  EXPECT_EQ(OdeberRadekHintu("Smazat\rK", "SMAZAT"), "K");
  // without a CR after it the line alone goes
  EXPECT_EQ(OdeberRadekHintu("K\rD", "D"), "K\r");
  // blank hint: the line is the whole hint; a hint of only the old line becomes the new one
  EXPECT_EQ(PridejRadekHintu("  ", "D", "X"), "D");
  // The result has no CR at its end, just as if the hint had been blank from the start.
  EXPECT_EQ(PridejRadekHintu("X", "D", "X"), "D");
  // a line already present is not repeated
  EXPECT_EQ(PridejRadekHintu("D\rK", "D", ""), "D\rK");
}

struct AutoHintPripad {
  const char* text;
  int sirkaTextu;
  const char* hint;
};

TEST(AutoHint, ShowsTheWholeTextWhenItDoesNotFit) {
  const AutoHintPripad pripady[] = {
      {"dlouhy text", 120, "dlouhy text\r[Slozka]"},
      {"kratky", 80, "Slozka"},
      {"presne", 80, "Slozka"},
      {"o pixel", 81, "o pixel\r[Slozka]"},
      {"radek\r\ndalsi", 10, "radek\r\ndalsi\r[Slozka]"},
  };
  for (const auto& p : pripady) {
    SCOPED_TRACE(p.text);
    // Of the width 100, 20 are taken off, so a text of 80 still fits and one of 81 does not. A
    // text with a line break is shown whole even at width 10.
    EXPECT_EQ(AutoHint(p.text, p.sirkaTextu, 100, 20, "Slozka"), p.hint);
  }
}

// The filter judges characters up to U+00FF; U+010D lies above and passes although it is no digit.
TEST(PovolenyZnak, NumeralsOnlyLetsDigitsControlAndWideCharactersPass) {
  struct {
    char32_t z;
    bool ok;
  } const pripady[] = {{U'5', true}, {U'\b', true}, {U'\r', true}, {U' ', false}, {U',', false}, {U'/', false},
                       {U':', false}, {U'a', false}, {U'\u00E9', false}, {U'\u00FF', false}, {U'\u010D', true}};
  for (const auto& p : pripady) {
    SCOPED_TRACE(static_cast<int>(p.z));
    EXPECT_EQ(PovolenyZnak(p.z, TTypeChar::tcNumerals), p.ok);
    EXPECT_TRUE(PovolenyZnak(p.z, TTypeChar::tcAll));
  }
}

TEST(KontrolaZnakuMemo, LimitsLinesAndLineLength) {
  using Z = TMemoZnak;
  // A limit of 0 switches that limit off. Backspace passes on an overfull line, or the user could
  // not shorten it.
  struct {
    char32_t z;
    int maxX, maxY, radky, radek, delka;
    Z vysledek;
  } const pripady[] = {
      {U'a', 0, 0, 99, 0, 999, Z::Propustit},
      {U'\r', 0, 3, 3, 2, 1, Z::SpolknoutSPipnutim},  // already three lines
      {U'\r', 0, 3, 2, 1, 1, Z::Propustit},
      {U'a', 5, 0, 1, 0, 5, Z::SpolknoutSPipnutim},   // line full
      {U'a', 5, 0, 1, 0, 4, Z::Propustit},
      {U'\b', 5, 0, 1, 0, 9, Z::Propustit},
      {U'\r', 5, 3, 2, 1, 5, Z::Propustit},           // Enter on a full line before the last allowed one
      {U'\r', 5, 0, 2, 1, 5, Z::SpolknoutSPipnutim},  // no line limit: a full line takes no Enter
      {U'\r', 5, 2, 1, 2, 5, Z::SpolknoutSPipnutim},
  };
  for (const auto& p : pripady) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(p.z) << " " << p.maxX << "x" << p.maxY << " line "
                                    << p.radek << " len " << p.delka);
    EXPECT_EQ(KontrolaZnakuMemo(p.z, p.maxX, p.maxY, p.radky, p.radek, p.delka), p.vysledek);
  }
}

TEST(BarvaOvladace, DisabledOrReadOnlyTakeTheParentsColour) {
  // The third argument chooses between InfoBk and Okno and has no effect while the control is
  // disabled or read-only.
  EXPECT_EQ(BarvaOvladace(false, false, true), TBarvaOvladace::Rodic);
  EXPECT_EQ(BarvaOvladace(true, true, true), TBarvaOvladace::Rodic);
  EXPECT_EQ(BarvaOvladace(true, false, true), TBarvaOvladace::InfoBk);
  EXPECT_EQ(BarvaOvladace(true, false, false), TBarvaOvladace::Okno);
}

TEST(TPlgPole, EditTextsOfEachTypeAndNullForEmpty) {
  TPlgZaznam z;
  // The references are used after more fields were added, so adding a field must not move the
  // existing ones in memory.
  TPlgPole& cislo = z.PridejPole("Cena", TTypPole::Cislo);
  TPlgPole& datum = z.PridejPole("Datum", TTypPole::DatumCas);
  TPlgPole& cele = z.PridejPole("Pocet", TTypPole::Cele);
  int zmen = 0;
  cislo.PridejPosluchace([&] { ++zmen; });
  cislo.NastavEditText("12.500");
  EXPECT_EQ(cislo.EditText(), "12.5");
  cislo.NastavEditText("");
  EXPECT_TRUE(cislo.JeNull());
  // Setting a value and clearing it each notify once; reading the text does not.
  EXPECT_EQ(zmen, 2);
  datum.NastavEditText("29.2.2024");
  EXPECT_EQ(datum.EditText(), "29.2.2024");
  // 2024 is a leap year, so the 29th is accepted above and the 30th is refused with an exception,
  // not moved to March.
  EXPECT_THROW(datum.NastavEditText("30.2.2024"), EPlgError);
  EXPECT_THROW(cele.NastavEditText("1.5"), EPlgError);
  // The lookup ignores case and returns the field itself, not a copy; an unknown name gives a null
  // pointer and no exception.
  EXPECT_EQ(z.Pole("cena"), &cislo);
  EXPECT_EQ(z.Pole("nic"), nullptr);
}

}  // namespace
