// Shared text, number and SQL-literal helpers of the framework and the exporters.
#include "framework/PomFunkZaklad.h"

namespace {

// Byte length of the first `count` characters.
size_t BytesOfChars(std::string_view text, int count) {
  // Stops at the end of a shorter text, so the result never exceeds the text's size.
  size_t i = 0;
  for (int n = 0; n < count && i < text.size(); ++n) NextCodePoint(text, i);
  return i;
}

// Without the cast, where char is signed, the bytes of a multi-byte character would be negative
// and get trimmed as blanks.
bool IsBlankChar(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

// The caller must keep i below s.size(), as the first byte is read unchecked. Every path moves i
// by at least one byte, so loops over a text end.
char32_t NextCodePoint(std::string_view s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    ++i;
    return c;
  }
  int extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  // A stray continuation byte, or a sequence cut off by the end of the text, uses up one byte
  // only.
  if (extra < 0 || i + extra >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  // Keeps the payload bits of the lead byte: 5, 4 or 3 of them for a sequence of two, three or
  // four bytes.
  char32_t cp = c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char cc = static_cast<unsigned char>(s[i + k]);
    // Only the lead byte is skipped, so 0xC3 followed by "A" gives U+FFFD and then a normal "A".
    if ((cc & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += extra + 1;
  return cp;
}

int TextLength(std::string_view text) {
  int n = 0;
  for (size_t i = 0; i < text.size(); ++n) NextCodePoint(text, i);
  return n;
}

std::string TextCopy(std::string_view text, int start, int count) {
  // The count is not shortened by the move: start -1 with count 3 still gives the first three
  // characters.
  if (start < 1) start = 1;
  if (count <= 0) return {};
  size_t from = BytesOfChars(text, start - 1);
  if (from >= text.size()) return {};
  std::string_view rest = text.substr(from);
  return std::string(rest.substr(0, BytesOfChars(rest, count)));
}

std::string TextLeft(std::string_view text, int count) { return TextCopy(text, 1, count); }

std::string TrimText(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && IsBlankChar(text[b])) ++b;
  while (e > b && IsBlankChar(text[e - 1])) --e;
  return std::string(text.substr(b, e - b));
}

TTextNumber TryTextToNumber(const std::string& text, const std::string& defaultText) {
  std::string s = TrimText(text);
  if (s.empty()) s = TrimText(defaultText);
  // "1,234.5" becomes "1.234.5", which reads as 1.234 with ok false because ".5" is left over.
  if (auto comma = s.find(','); comma != std::string::npos) s[comma] = '.';
  size_t i = 0, n = s.size();
  while (i < n && s[i] == ' ') ++i;
  std::string number;
  if (i < n && (s[i] == '+' || s[i] == '-')) number += s[i++];
  while (i < n && s[i] == ' ') ++i;
  std::string whole, fraction;
  while (i < n && s[i] >= '0' && s[i] <= '9') whole += s[i++];
  bool dot = false;
  if (i < n && s[i] == '.') {
    size_t j = i + 1;
    std::string f;
    while (j < n && s[j] >= '0' && s[j] <= '9') f += s[j++];
    // "5." and ".5" both pass, the latter as "0.5"; a lone "." is left unread.
    if (!whole.empty() || !f.empty()) {
      dot = true;
      fraction = f;
      i = j;
    }
  }
  TTextNumber r;
  if (whole.empty() && fraction.empty()) return r;  // nothing numeric
  number += (whole.empty() ? "0" : whole);
  if (!fraction.empty()) number += "." + fraction;
  (void)dot;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1;
    std::string e;
    if (j < n && (s[j] == '+' || s[j] == '-')) e += s[j++];
    std::string digits;
    while (j < n && s[j] >= '0' && s[j] <= '9') digits += s[j++];
    // An exponent with no digits or more than three stays unread, so "2e" gives 2 with ok false.
    if (!digits.empty() && digits.size() <= 3) {
      number += "e" + e + digits;
      i = j;
    }
  }
  auto value = Decimal::parse(number);
  if (!value) return r;
  r.value = *value;
  r.ok = (i == n);
  return r;
}

Decimal TextToNumber(const std::string& text, const std::string& defaultText) {
  return TryTextToNumber(text, defaultText).value;
}

Decimal RoundDecimal(const Decimal& number, int decimals, bool truncate) {
  return truncate ? number.truncate(decimals) : number.round(decimals);
}

std::string SqlUnicodeQuote(const std::string& text) {
  std::string out = "N'";
  for (char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

std::string JoinWithSeparator(const std::string& a, const std::string& b, const std::string& separator) {
  // When either part is blank the two are still concatenated as they are, untrimmed.
  if (!TrimText(a).empty() && !TrimText(b).empty()) return a + separator + b;
  return a + b;
}

