// The Czech catalog is a GNU message catalog (msgfmt's .mo), compiled in by the
// build; it is read once into a map from the English text to the Czech one.
#include "simhost/HostTexts.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>

// These bytes are used in place: the map built from them holds views and pointers into the array,
// which lasts for the whole run, and no text is copied.
extern const unsigned char kHostCatalogCs[];
extern const std::size_t kHostCatalogCsSize;

namespace simhost {

namespace {

// memcpy, because an offset in the catalog need not be aligned for a 32-bit read.
std::uint32_t word(const unsigned char* at, bool swapped) {
  std::uint32_t w;
  std::memcpy(&w, at, 4);
  return swapped ? __builtin_bswap32(w) : w;
}

// msgid -> msgstr of the catalog; the header entry (empty msgid) left out.
std::unordered_map<std::string_view, const char*> readCatalog(const unsigned char* data, std::size_t size) {
  std::unordered_map<std::string_view, const char*> map;
  // A .mo header is seven 32-bit words, 28 bytes. Any catalog that can't be read gives an empty
  // map, and Tr() then returns the English texts.
  if (size < 28) return map;
  const std::uint32_t magic = word(data, false);
  // The magic number read back to front means the catalog was written in the other byte order, so
  // every later word is swapped.
  const bool swapped = magic == 0xde120495u;
  if (!swapped && magic != 0x950412deu) return map;
  const std::uint32_t count = word(data + 8, swapped), originals = word(data + 12, swapped),
                      translations = word(data + 16, swapped);
  // The sum is made in 64 bits and can't wrap for 32-bit offsets. The strict < leaves at least one
  // byte behind the string for its terminating null.
  auto inside = [&](std::uint64_t offset, std::uint64_t length) { return offset + length < size; };
  // Each table has 8 bytes per entry, a length and an offset; both tables are checked whole before
  // the loop reads from them.
  if (!inside(originals, 8ull * count) || !inside(translations, 8ull * count)) return map;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t idLength = word(data + originals + 8 * i, swapped), idAt = word(data + originals + 8 * i + 4, swapped);
    const std::uint32_t strLength = word(data + translations + 8 * i, swapped),
                        strAt = word(data + translations + 8 * i + 4, swapped);
    // Entries without a translation are left out too, so that Tr() falls back to English instead
    // of giving an empty text.
    if (idLength == 0 || strLength == 0 || !inside(idAt, idLength) || !inside(strAt, strLength)) continue;
    map.emplace(std::string_view(reinterpret_cast<const char*>(data + idAt), idLength),
                reinterpret_cast<const char*>(data + strAt));
  }
  return map;
}

const std::unordered_map<std::string_view, const char*>& czech() {
  // Built on the first call; C++ makes the initialisation of a local static happen once, even with
  // several threads.
  static const auto map = readCatalog(kHostCatalogCs, kHostCatalogCsSize);
  return map;
}

// The character after "en" must end the language code, so "eng" isn't taken for English. The tests
// run left to right and stop at the terminating null.
bool namesEnglish(const char* value) {
  return value && value[0] == 'e' && value[1] == 'n' && (value[2] == '\0' || value[2] == '_' || value[2] == '.' ||
                                                         value[2] == '@' || value[2] == ':');
}

}  // namespace

HostLanguage UserLanguage() {
  // LANGUAGE may be a list, of which the beginning decides: "en:cs" gives English, "cs:en" Czech.
  // An empty variable counts as not set.
  if (const char* language = std::getenv("LANGUAGE"); language && *language)
    return namesEnglish(language) ? HostLanguage::English : HostLanguage::Czech;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* value = std::getenv(name); value && *value)
      return namesEnglish(value) ? HostLanguage::English : HostLanguage::Czech;
  return HostLanguage::Czech;
}

// Returns either a pointer into the catalog or the argument itself, so the caller's text has to
// outlive the result. The std::string overload returns a copy.
const char* Tr(const char* english) {
  if (UserLanguage() == HostLanguage::English) return english;
  const auto& map = czech();
  const auto it = map.find(english);
  return it == map.end() ? english : it->second;
}

std::string Tr(const std::string& english) { return Tr(english.c_str()); }

// Runs over the text once and doesn't look into inserted arguments: "{} of {}" with "{}" and "5"
// gives "{} of 5". Places without an argument stay as they are, and surplus arguments are ignored.
std::string Fmt(const std::string& text, std::initializer_list<std::string> args) {
  std::string out;
  auto next = args.begin();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{' && i + 1 < text.size() && text[i + 1] == '}' && next != args.end()) {
      out += *next++;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace simhost
