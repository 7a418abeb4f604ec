// Texts made to fit the 8-bit code page of an export file.
#include "export/formats/pcuExportFVCodePageFit.h"

#include <iconv.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>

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

class CodePageProbe {
 public:
  explicit CodePageProbe(const std::string& codePage) : cd_(ConverterFromUtf8(codePage)) {}

  // True when the code page holds the character as one byte of its own.
  bool Holds(const std::string& character) {
    // A message is mostly ASCII: each ASCII character is asked of iconv once.
    if (character.size() == 1 && static_cast<unsigned char>(character[0]) < 0x80) {
      signed char& known = ascii_[static_cast<unsigned char>(character[0])];
      if (known < 0) known = Ask(character) ? 1 : 0;
      return known == 1;
    }
    return Ask(character);
  }

 private:
  bool Ask(const std::string& character) {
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
  std::array<signed char, 128> ascii_ = MakeUnknown();
  static std::array<signed char, 128> MakeUnknown() {
    std::array<signed char, 128> a;
    a.fill(-1);
    return a;
  }
};

// Letters written as a base letter and a combining mark become the one letter
// they stand for, so that the code page can hold them or they get one ASCII form.
std::string ComposeLetters(const std::string& text) {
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
    std::string one(1, c);
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F || !probe.Holds(one)) return {};
    if (target == TFitTarget::Edifact && (c == '\'' || c == '+' || c == ':' || c == '?')) out += '?';
    out += c;
  }
  return out;
}

}  // namespace

namespace {

std::string Fit(const std::string& text, const std::string& codePage, TFitTarget target) {
  CodePageProbe probe(codePage);
  const std::string composed = ComposeLetters(text);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < composed.size();) {
    size_t n = std::min(SequenceLength(static_cast<unsigned char>(composed[i])), composed.size() - i);
    std::string character = composed.substr(i, n);
    i += n;
    if (probe.Holds(character)) {
      out += character;
      continue;
    }
    std::string plain = StripDiacritics(character);
    if (plain != character && probe.Holds(plain)) {
      out += plain;
      continue;
    }
    std::string form = AsciiForm(character, probe, target);
    out += form.empty() ? std::string("??") : form;
  }
  return out;
}

}  // namespace

std::string FitToCodePage(const std::string& text, const std::string& codePage, TFitTarget target) {
  bool ascii = true;
  for (unsigned char c : text) ascii = ascii && c < 0x80;
  if (ascii) return text;
  return Fit(text, codePage, target);
}
