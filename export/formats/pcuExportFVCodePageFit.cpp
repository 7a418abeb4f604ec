// Texts made to fit the 8-bit code page of an export file.
#include "export/formats/pcuExportFVCodePageFit.h"

#include <iconv.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "export/PomFunk.h"
#include "export/PomFunkPlg.h"
#include "host/PlgError.h"

namespace {

size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

// What one code page holds, asked of iconv once per character and thread: a
// message repeats the same few letters, and the answer never changes.
class CodePageProbe {
 public:
  // The probe of a code page, made at its first use on this thread; throws for
  // a code page iconv does not know.
  static CodePageProbe& For(const std::string& codePage) {
    thread_local std::unordered_map<std::string, std::unique_ptr<CodePageProbe>> probes;
    auto it = probes.find(codePage);
    if (it == probes.end())
      it = probes.emplace(codePage, std::unique_ptr<CodePageProbe>(new CodePageProbe(ConverterFromUtf8(codePage)))).first;
    return *it->second;
  }

  // True when the code page holds the ASCII character c as it is.
  bool HoldsAscii(unsigned char c) {
    signed char& known = ascii_[c];
    if (known < 0) known = Ask(std::string_view(reinterpret_cast<const char*>(&c), 1)) ? 1 : 0;
    return known == 1;
  }

  // True when the code page holds the character as one byte of its own.
  bool Holds(std::string_view character) {
    if (character.size() == 1 && static_cast<unsigned char>(character[0]) < 0x80)
      return HoldsAscii(static_cast<unsigned char>(character[0]));
    if (character.empty() || character.size() > 4) return Ask(character);
    // Up to four bytes and their count make the key.
    std::uint64_t key = character.size();
    for (char c : character) key = (key << 8) | static_cast<unsigned char>(c);
    auto [it, added] = other_.try_emplace(key, false);
    if (added) it->second = Ask(character);
    return it->second;
  }

 private:
  explicit CodePageProbe(iconv_t cd) : cd_(cd) { ascii_.fill(-1); }

  bool Ask(std::string_view character) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char out[8];
    char* in = const_cast<char*>(character.data());
    size_t inLeft = character.size();
    char* o = out;
    size_t outLeft = sizeof out;
    return iconv(cd_, &in, &inLeft, &o, &outLeft) != static_cast<size_t>(-1) && inLeft == 0 &&
           o - out == 1;
  }

  iconv_t cd_;
  std::array<signed char, 128> ascii_;
  std::unordered_map<std::uint64_t, bool> other_;
};

// True when NFC leaves the text as it is without looking: well-formed UTF-8 of
// characters below U+0300 only. Nothing below U+0300 composes with what precedes
// it or decomposes, and that covers ASCII, Latin-1 and every Czech letter.
bool StaysComposed(const std::string& text) {
  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) continue;
    // Two-byte forms of U+0080..U+02FF: C2..CB and one continuation byte.
    if (c < 0xC2 || c > 0xCB || i + 1 >= n || (static_cast<unsigned char>(text[i + 1]) & 0xC0) != 0x80) return false;
    ++i;
  }
  return true;
}

// Letters written as a base letter and a combining mark become the one letter
// they stand for, so that the code page can hold them or they get one ASCII form.
std::string ComposeLetters(const std::string& text) {
  if (StaysComposed(text)) return text;
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status) || !nfc) return text;
  icu::UnicodeString composed = nfc->normalize(icu::UnicodeString::fromUTF8(text), status);
  if (U_FAILURE(status)) return text;
  std::string out;
  composed.toUTF8String(out);
  return out;
}

// The ASCII form of one character when the code page holds all of it, else empty.
std::string AsciiForm(const std::string& character, CodePageProbe& probe, TFitTarget target) {
  std::string ascii = TransliterateToAscii(character);
  if (ascii.empty() || ascii == character) return {};
  std::string out;
  for (char c : ascii) {
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F ||
        !probe.HoldsAscii(static_cast<unsigned char>(c)))
      return {};
    if (target == TFitTarget::Edifact && (c == '\'' || c == '+' || c == ':' || c == '?')) out += '?';
    out += c;
  }
  return out;
}

}  // namespace

namespace {

std::string Fit(const std::string& text, const std::string& codePage, TFitTarget target) {
  CodePageProbe& probe = CodePageProbe::For(codePage);
  const std::string composed = ComposeLetters(text);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < composed.size();) {
    size_t run = i;  // ASCII the code page holds goes over as a whole run
    while (run < composed.size() && static_cast<unsigned char>(composed[run]) < 0x80 &&
           probe.HoldsAscii(static_cast<unsigned char>(composed[run])))
      ++run;
    out.append(composed, i, run - i);
    i = run;
    if (i >= composed.size()) break;
    const auto lead = static_cast<unsigned char>(composed[i]);
    size_t n = std::min(SequenceLength(lead), composed.size() - i);
    const std::string_view character(composed.data() + i, n);
    i += n;
    if (probe.Holds(character)) {
      out += character;
      continue;
    }
    const std::string whole(character);
    std::string plain = StripDiacritics(whole);
    if (plain != whole && probe.Holds(plain)) {
      out += plain;
      continue;
    }
    std::string form = AsciiForm(whole, probe, target);
    out += form.empty() ? std::string("??") : form;
  }
  return out;
}

}  // namespace

std::string FitToCodePage(const std::string& text, const std::string& codePage, TFitTarget target) {
  if (IsAsciiText(text)) return text;
  return Fit(text, codePage, target);
}
