// Shared text and number helpers of the exporters.
#include "export/PomFunk.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <unordered_map>

#include "host/PlgError.h"

Variant IIfValue(bool condition, const Variant& a, const Variant& b) { return condition ? a : b; }

std::string IIfText(bool condition, const std::string& a, const std::string& b) { return condition ? a : b; }

Variant ValueOrDefault(const Variant& value, const Variant& defaultValue) {
  return value.isNullOrEmpty() ? defaultValue : value;
}

bool IsNullOrEmpty(const Variant& value) { return value.isNullOrEmpty(); }

std::string PadRight(const std::string& text, int width, char fill) {
  if (width <= 0) return {};
  std::string s = TextLeft(text, width);
  return s + std::string(width - TextLength(s), fill);
}

std::string PadLeft(const std::string& text, int width, char fill) {
  if (width <= 0) return {};
  std::string s = TextLeft(text, width);
  return std::string(width - TextLength(s), fill) + s;
}

std::string RepeatChar(int count, char c) { return count <= 0 ? std::string() : std::string(count, c); }

std::string ReplaceLineBreaks(const std::string& text, const std::string& replacement) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += replacement;
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}


std::string StripDiacritics(const std::string& text) {
  static const struct {
    char32_t from;
    char to;
  } kMap[] = {{U'Á', 'A'}, {U'É', 'E'}, {U'Í', 'I'}, {U'Ú', 'U'}, {U'Ý', 'Y'}, {U'á', 'a'}, {U'é', 'e'},
              {U'í', 'i'}, {U'ú', 'u'}, {U'ý', 'y'}, {U'Č', 'C'}, {U'č', 'c'}, {U'Ď', 'D'}, {U'ď', 'd'},
              {U'Ě', 'E'}, {U'ě', 'e'}, {U'Ň', 'N'}, {U'ň', 'n'}, {U'Ř', 'R'}, {U'ř', 'r'}, {U'Š', 'S'},
              {U'š', 's'}, {U'Ť', 'T'}, {U'ť', 't'}, {U'Ů', 'U'}, {U'ů', 'u'}, {U'Ž', 'Z'}, {U'ž', 'z'}};
  // Every letter of the table lies in U+00C0..U+017F: one look-up by code point.
  constexpr char32_t kFirst = 0xC0, kLast = 0x17F;
  static const auto kPlain = [] {
    std::array<char, kLast - kFirst + 1> plain{};
    for (const auto& m : kMap) plain[m.from - kFirst] = m.to;
    return plain;
  }();
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t run = i;  // no ASCII character is in the table
    while (run < text.size() && static_cast<unsigned char>(text[run]) < 0x80) ++run;
    out.append(text, i, run - i);
    i = run;
    if (i >= text.size()) break;
    size_t start = i;
    char32_t cp = NextCodePoint(text, i);
    const char plain = cp >= kFirst && cp <= kLast ? kPlain[cp - kFirst] : 0;
    if (plain != 0)
      out += plain;
    else
      out.append(text, start, i - start);
  }
  return out;
}

bool IsAsciiText(std::string_view text) {
  const char* p = text.data();
  const size_t n = text.size();
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {  // eight bytes at a time: no top bit set in any
    std::uint64_t w;
    std::memcpy(&w, p + i, sizeof w);
    if (w & 0x8080808080808080ULL) return false;
  }
  for (; i < n; ++i)
    if (static_cast<unsigned char>(p[i]) >= 0x80) return false;
  return true;
}

namespace {

// One transform per thread: ICU transliterators are not meant to be shared
// between threads, and building one costs far more than using it.
const icu::Transliterator* AsciiTransliterator() {
  thread_local std::unique_ptr<icu::Transliterator> transliterator = [] {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    // Latin-ASCII has no form for the euro sign; buyers read it as the currency code.
    std::unique_ptr<icu::Transliterator> t(icu::Transliterator::createFromRules(
        "EdiLatinAscii", icu::UnicodeString::fromUTF8("\\u20AC > EUR ; :: Latin-ASCII ;"), UTRANS_FORWARD,
        parseError, status));
    if (U_FAILURE(status)) t.reset();
    return t;
  }();
  return transliterator.get();
}

}  // namespace

std::string TransliterateToAscii(const std::string& text) {
  if (IsAsciiText(text)) return text;
  const icu::Transliterator* t = AsciiTransliterator();
  if (!t) return text;  // without ICU's data every such character keeps its fallback
  // The same names and addresses come in every document of a buyer, and ICU's rules
  // cost far more than a lookup: results are kept per thread, a bounded number of them.
  thread_local std::unordered_map<std::string, std::string> seen;
  if (auto it = seen.find(text); it != seen.end()) return it->second;
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(text);
  t->transliterate(u);
  std::string out;
  u.toUTF8String(out);
  constexpr size_t kKept = 4096;
  if (seen.size() >= kKept) seen.clear();
  seen.emplace(text, out);
  return out;
}

std::string EdifactRawText(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 4);
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b >= 0x20 && b < 0x7F) {  // printable ASCII, the most of every value
      if (b == '\'' || b == '+' || b == ':' || b == '?') out += '?';
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    size_t start = i;
    char32_t c = NextCodePoint(text, i);
    if (c == '\r' || c == '\n') continue;
    // C0 and C1 controls, DEL, and bytes that are no UTF-8 at all.
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xFFFD) {
      out += "??";
      continue;
    }
    if (c == '\'' || c == '+' || c == ':' || c == '?') out += '?';
    out.append(text, start, i - start);
  }
  return out;
}

namespace {

// What each ASCII character becomes in EDIFACT text of a level: itself, its
// upper-case letter under UNOA, or 0 when the level lacks it.
struct TEdifactAscii {
  // Per level and character: the one or two characters written, and how many.
  struct Out {
    char text[2];
    unsigned char size;
  };
  Out to[2][128] = {};
  TEdifactAscii() {
    static const char* const kUnob = " !\"%&'()*+,-./:;<=>?";
    static const char* const kUnoa = " '()+,-./:=?";
    for (int c = 0; c < 128; ++c) {
      const char ch = static_cast<char>(c);
      const bool digit = ch >= '0' && ch <= '9', upper = ch >= 'A' && ch <= 'Z', lower = ch >= 'a' && ch <= 'z';
      const char up = lower ? static_cast<char>(ch - 'a' + 'A') : ch;
      to[keUNOB][c] = Written(ch, c != 0 && (digit || upper || lower || std::strchr(kUnob, ch)));
      to[keUNOA][c] = Written(up, c != 0 && (digit || upper || lower || std::strchr(kUnoa, ch)));
    }
  }
  // A separator is released with "?"; a character the level lacks is "??".
  static Out Written(char ch, bool allowed) {
    if (!allowed) return {{'?', '?'}, 2};
    if (ch == '\'' || ch == '+' || ch == ':' || ch == '?') return {{'?', ch}, 2};
    return {{ch, 0}, 1};
  }
};

}  // namespace

std::string EdifactText(const Variant& value, TKodovaniEDI level) {
  if (value.isNullOrEmpty()) return {};
  static const TEdifactAscii kAscii;
  const TEdifactAscii::Out* to = kAscii.to[level == keUNOA ? keUNOA : keUNOB];
  std::string owned;
  const std::string* text = value.text();
  if (!text) {
    owned = value.asText();
    text = &owned;
  }
  std::string plain;
  // Mostly plain ASCII: no letter to strip or transliterate.
  if (!IsAsciiText(*text)) {
    plain.reserve(text->size());
    for (char c : *text)
      if (c != '\r' && c != '\n') plain += c;
    // The Czech table first, so that Czech letters come out exactly as they always have.
    plain = TransliterateToAscii(StripDiacritics(plain));
    text = &plain;
  }
  // Every character gives at most two: "??" or a released separator.
  std::string out(2 * text->size(), '\0');
  char* o = out.data();
  for (size_t i = 0; i < text->size();) {
    const auto c = static_cast<unsigned char>((*text)[i]);
    if (c >= 0x80) {
      NextCodePoint(*text, i);  // nothing outside ASCII belongs to either level
      *o++ = '?';
      *o++ = '?';
      continue;
    }
    ++i;
    // Line breaks of the value itself are dropped; any left after
    // transliterating are characters like any other.
    if ((c == '\r' || c == '\n') && text != &plain) continue;
    // Both characters are written (the buffer has room), the count kept.
    o[0] = to[c].text[0];
    o[1] = to[c].text[1];
    o += to[c].size;
  }
  out.resize(static_cast<size_t>(o - out.data()));
  return out;
}

std::vector<std::string> EdifactPieces(const std::string& converted, int length, int pieces) {
  // Converted text is ASCII: one byte per character; "?x" pairs stay together.
  std::vector<std::string> out;
  size_t i = 0;
  while (i < converted.size() && static_cast<int>(out.size()) < pieces) {
    std::string piece;
    while (i < converted.size()) {
      size_t token = (converted[i] == '?' && i + 1 < converted.size()) ? 2 : 1;
      if (static_cast<int>(piece.size() + token) > length) break;
      piece.append(converted, i, token);
      i += token;
    }
    if (piece.empty()) break;
    out.push_back(piece);
  }
  return out;
}

std::string EdifactNumber(const Variant& value, int decimals) {
  Decimal d;
  switch (value.kind()) {
    case Variant::Kind::Empty:
    case Variant::Kind::Null: d = Decimal(0); break;
    case Variant::Kind::Int:
    case Variant::Kind::Decimal:
    case Variant::Kind::Double: d = value.asDecimal(); break;
    default: d = TextToNumber(value.asText(), "0"); break;
  }
  return d.toFixed(decimals);
}

std::string DateText(const Variant& value, const std::string& pattern) {
  if (value.isNullOrEmpty()) throw EPlgError("Prázdnou hodnotu nelze převést na datum.");
  DateTime d;
  try {
    d = value.asDate();
  } catch (const std::exception&) {
    throw EPlgError("Hodnotu '" + value.asText() + "' nelze převést na datum.");
  }
  std::string out;
  char buf[8];
  for (size_t i = 0; i < pattern.size();) {
    auto at = [&](const char* token) { return pattern.compare(i, std::strlen(token), token) == 0; };
    if (at("YYYY")) {
      std::snprintf(buf, sizeof buf, "%04d", d.year % 10000), i += 4;
    } else if (at("YY")) {
      std::snprintf(buf, sizeof buf, "%02d", d.year % 100), i += 2;
    } else if (at("MM")) {
      std::snprintf(buf, sizeof buf, "%02d", d.month), i += 2;
    } else if (at("DD")) {
      std::snprintf(buf, sizeof buf, "%02d", d.day), i += 2;
    } else if (at("HH")) {
      std::snprintf(buf, sizeof buf, "%02d", d.hour), i += 2;
    } else if (at("NN")) {
      std::snprintf(buf, sizeof buf, "%02d", d.minute), i += 2;
    } else if (at("SS")) {
      std::snprintf(buf, sizeof buf, "%02d", d.second), i += 2;
    } else {
      buf[0] = pattern[i++];
      buf[1] = 0;
    }
    out += buf;
  }
  return out;
}

long long WholeNumber(const Variant& value) {
  if (value.isNullOrEmpty()) return 0;
  try {
    return value.asInt();
  } catch (const std::exception&) {
    throw EPlgError("Hodnotu '" + value.asText() + "' nelze převést na celé číslo.");
  }
}

std::string WholeNumberText(const Variant& value) { return std::to_string(WholeNumber(value)); }
