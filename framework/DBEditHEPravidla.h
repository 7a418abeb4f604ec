// The rules behind the Vodovi-styled data controls, free of any widget toolkit:
// rounding and writing of numbers, the calculator's expressions, hint lines,
// typed-character filters and memo limits. The widgets only apply them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/Decimal.h"

// Which characters may be typed into a control.
enum class TTypeChar { tcNumerals, tcAll };

// How a computing combo box writes a computed number.
enum class TRounded {
  rNone,
  rCloInt,
  rCloFloat,
  rCloFloat3,
  rCloInt2,
  rFloorInt,
  rCloInt3,
  rCloHmot001,
  rCloFloat2
};

// Separators of the user's number format; texts are UTF-8, so both are texts.
struct TFormatCisla {
  std::string DesetinnyOddelovac = ",";
  std::string TisicovyOddelovac = "\xC2\xA0";  // no-break space, as Czech writes it
};

// Rounds half away from zero to n decimals (0..8), judged on the value written
// with at most 25 significant digits, as the host's own controls do.
Decimal RoundHalfUp(const Decimal& x, int n);

// Largest integer not above x / smallest integer not below x.
Decimal ZaokrouhliDolu(const Decimal& x);
Decimal ZaokrouhliNahoru(const Decimal& x);

// The shortest decimal text of x with the format's decimal separator.
std::string NejkratsiText(const Decimal& x, const TFormatCisla& format);

// The number of decimals a display format asks for, or nullopt for an empty
// format (no rounding). Only the first section (up to ";") counts, and only
// the characters after its first ".", not counting further "."s.
std::optional<int> DesetinnaMistaFormatu(std::string_view format);

// A number as a calculator edit shows its field: with exactly the display
// format's decimals (rounded half away from zero), or shortest when the
// format is empty; the format's decimal separator.
std::string TextPodleFormatu(const Decimal& x, std::string_view displayFormat, const TFormatCisla& format);

// What a calculator edit shows after leaving it: an emptied text becomes "0",
// a number is rounded to the display format's decimals and written shortest,
// and a text that is no number comes back unchanged (nullopt).
std::optional<std::string> NormalizujCisloKalkulacky(std::string_view text, std::string_view displayFormat,
                                                     const TFormatCisla& format);

// Reads a number typed by the user: spaces (also no-break ones) and thousands
// separators dropped, the local decimal separator only.
std::optional<Decimal> CtiCislo(std::string_view text, const TFormatCisla& format);

// Evaluates an arithmetic expression (numbers with the local decimal
// separator, + - * /, unary signs, parentheses) exactly. Throws EPlgError
// "Chybný vstup !" for anything else, division by zero or a too large value.
Decimal VyhodnotVyraz(std::string_view vyraz, const TFormatCisla& format);

// The text a computing combo box writes for x under a rounding rule.
std::string ZapisPodleZaokrouhleni(const Decimal& x, TRounded rounding, const TFormatCisla& format);

// The error a computing combo box raises for an expression it cannot evaluate.
inline constexpr std::string_view plgChybnyVstup = "Chybn\xC3\xBD vstup !";

// Hint lines. The hint is one text whose lines are separated by CR.
// Adds line L on top of hint H, replacing the previous line P (see the rules
// for delete hints of the lookup and combo controls).
std::string PridejRadekHintu(const std::string& h, const std::string& l, const std::string& p);
// Removes line P (with its CR when one follows) from hint H, ignoring case.
std::string OdeberRadekHintu(const std::string& h, const std::string& p);

// The auto hint of an edit with a button: the full text and the default hint
// when the text does not fit the box, else the default hint alone.
std::string AutoHint(const std::string& text, int sirkaTextu, int sirkaOvladace, int sirkaTlacitka,
                     const std::string& defaultHint);

// Whether a typed character passes the numerals-only filter.
bool PovolenyZnak(char32_t znak, TTypeChar typ);

// What a length-limited memo does with a typed character.
enum class TMemoZnak { Propustit, SpolknoutSPipnutim };
// lineCount: lines the memo has; caretLine: zero-based line of the caret;
// caretLineLength: characters on that line. Without limits every key passes.
TMemoZnak KontrolaZnakuMemo(char32_t znak, int maxXChars, int maxYChars, int lineCount, int caretLine,
                            int caretLineLength);

// Colour a control of the family takes.
enum class TBarvaOvladace { Rodic, InfoBk, Okno };
TBarvaOvladace BarvaOvladace(bool enabled, bool readOnly, bool aktivni);
