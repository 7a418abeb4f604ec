// Text, number and SQL-literal helpers that the framework and the exporters
// share: character-wise text cutting and trimming, reading numbers and
// rounding them on exact decimals, N-quoted literals and joined conditions.
#pragma once

#include <string>
#include <string_view>

#include "host/Decimal.h"

// --- texts (UTF-8; widths and positions count characters, not bytes) ----------
// Next code point of a UTF-8 text at byte position i, which it moves past it;
// invalid bytes give U+FFFD.
char32_t NextCodePoint(std::string_view s, size_t& i);
// Number of characters of a UTF-8 text.
int TextLength(std::string_view text);
// `count` characters from the 1-based character position `start` (Copy semantics:
// positions beyond the text give the empty text).
std::string TextCopy(std::string_view text, int start, int count);
// The first `count` characters.
std::string TextLeft(std::string_view text, int count);
// Leading and trailing blanks (and control characters) removed.
std::string TrimText(std::string_view text);

// --- numbers ------------------------------------------------------------------
struct TTextNumber {
  bool ok = false;  // the whole text was a number
  Decimal value;    // the number read so far (0 when nothing could be read)
};
// Trims; an empty text takes `defaultText`; the first "," counts as "."; reads the
// leading decimal number (spaces, sign, digits, "." fraction, exponent e/E).
TTextNumber TryTextToNumber(const std::string& text, const std::string& defaultText);
Decimal TextToNumber(const std::string& text, const std::string& defaultText);
// Rounds half away from zero to `decimals`, or cuts towards zero when `truncate`.
Decimal RoundDecimal(const Decimal& number, int decimals, bool truncate);

// --- SQL ----------------------------------------------------------------------
// N'...' literal with every apostrophe doubled.
std::string SqlUnicodeQuote(const std::string& text);
// A + separator + B; the separator only when both are non-blank after trimming.
std::string JoinWithSeparator(const std::string& a, const std::string& b, const std::string& separator);
