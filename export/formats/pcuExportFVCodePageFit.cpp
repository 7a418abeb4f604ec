// Texts made to fit the 8-bit code page of an export file.
#include "export/formats/pcuExportFVCodePageFit.h"

#include <algorithm>
#include <iconv.h>

#include "export/PomFunk.h"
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
  explicit CodePageProbe(const std::string& codePage) : cd_(iconv_open(codePage.c_str(), "UTF-8")) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) throw EPlgError("Neznámá kódová stránka: " + codePage);
  }
  ~CodePageProbe() { iconv_close(cd_); }
  CodePageProbe(const CodePageProbe&) = delete;
  CodePageProbe& operator=(const CodePageProbe&) = delete;

  // True when the code page holds the character as one byte of its own.
  bool Holds(const std::string& character) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char out[8];
    char* in = const_cast<char*>(character.data());
    size_t inLeft = character.size();
    char* o = out;
    size_t outLeft = sizeof out;
    return iconv(cd_, &in, &inLeft, &o, &outLeft) != static_cast<size_t>(-1) && inLeft == 0 &&
           o - out == 1;
  }

 private:
  iconv_t cd_;
};

}  // namespace

std::string FitToCodePage(const std::string& text, const std::string& codePage) {
  bool ascii = true;
  for (unsigned char c : text) ascii = ascii && c < 0x80;
  if (ascii) return text;
  CodePageProbe probe(codePage);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t n = std::min(SequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
    std::string character = text.substr(i, n);
    i += n;
    if (probe.Holds(character)) {
      out += character;
      continue;
    }
    std::string plain = StripDiacritics(character);
    out += plain != character && probe.Holds(plain) ? plain : std::string("??");
  }
  return out;
}
