// UTF-8 <-> UTF-16 conversion; invalid UTF-8 bytes become U+FFFD.
#include "host/Text.h"

#include <cstdint>
#include <cstring>
#include <memory>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Most texts that cross the interface (SQL batches, field names) are pure
// ASCII: runs of it are checked and copied sixteen characters at a time.

// Widens the ASCII run at the start of s into o; returns its length.
size_t widenAscii(std::string_view s, char16_t* o) {
  const char* p = s.data();
  size_t i = 0;
#ifdef __SSE2__
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= s.size(); i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    if (_mm_movemask_epi8(v) != 0) break;  // a byte with its top bit set
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i), _mm_unpacklo_epi8(v, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i + 8), _mm_unpackhi_epi8(v, zero));
  }
#endif
  for (; i < s.size() && static_cast<unsigned char>(p[i]) < 0x80; ++i) o[i] = static_cast<unsigned char>(p[i]);
  return i;
}

// Narrows the ASCII run at the start of s into o; returns its length.
size_t narrowAscii(std::u16string_view s, char* o) {
  const char16_t* p = s.data();
  size_t i = 0;
#ifdef __SSE2__
  const __m128i zero = _mm_setzero_si128();
  const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
  for (; i + 16 <= s.size(); i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 8));
    const __m128i above = _mm_and_si128(_mm_or_si128(a, b), high);
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(above, zero)) != 0xFFFF) break;  // a unit of 0x80 or more
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i), _mm_packus_epi16(a, b));
  }
#endif
  for (; i < s.size() && p[i] < 0x80; ++i) o[i] = static_cast<char>(p[i]);
  return i;
}

// Scratch space for a conversion's output: on the stack for short texts.
template <typename Char, size_t N>
class Scratch {
 public:
  explicit Scratch(size_t n) : p_(n <= N ? local_ : (heap_ = std::make_unique_for_overwrite<Char[]>(n)).get()) {}
  Char* data() { return p_; }

 private:
  Char local_[N];
  std::unique_ptr<Char[]> heap_;
  Char* p_;
};

// Widens s into out, which has room for s.size() units (UTF-16 never needs
// more units than UTF-8 has bytes); returns the units written.
size_t widen(std::string_view s, char16_t* const start) {
  char16_t* o = start;
  size_t i = 0;
  while (i < s.size()) {
    const size_t run = widenAscii(s.substr(i), o);
    i += run;
    o += run;
    if (i >= s.size()) break;
    unsigned char c = static_cast<unsigned char>(s[i]);
    char32_t cp;
    int extra;
    if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      extra = 3;
    } else {
      *o++ = 0xFFFD;
      ++i;
      continue;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      if (i + static_cast<size_t>(k) >= s.size()) {
        ok = false;
        break;
      }
      unsigned char cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((cc & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      *o++ = 0xFFFD;
      ++i;
      continue;
    }
    i += static_cast<size_t>(extra) + 1;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      *o++ = static_cast<char16_t>(0xD800 + (cp >> 10));
      *o++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      *o++ = static_cast<char16_t>(cp);
    }
  }
  return static_cast<size_t>(o - start);
}

// Narrows s into out, which has room for 3 * s.size() bytes (a unit gives at
// most three, a surrogate pair four); returns the bytes written.
size_t narrow(std::u16string_view s, char* const start) {
  char* o = start;
  for (size_t i = 0; i < s.size(); ++i) {
    const size_t run = narrowAscii(s.substr(i), o);
    i += run;
    o += run;
    if (i >= s.size()) break;
    char32_t cp = s[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    if (cp < 0x800) {
      *o++ = static_cast<char>(0xC0 | (cp >> 6));
      *o++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      *o++ = static_cast<char>(0xE0 | (cp >> 12));
      *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      *o++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      *o++ = static_cast<char>(0xF0 | (cp >> 18));
      *o++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      *o++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return static_cast<size_t>(o - start);
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view s) {
  Scratch<char16_t, 256> buf(s.size());
  return std::u16string(buf.data(), widen(s, buf.data()));
}

std::string Utf16ToUtf8(std::u16string_view s) {
  Scratch<char, 768> buf(3 * s.size());
  return std::string(buf.data(), narrow(s, buf.data()));
}

std::string BstrToUtf8(BSTR b) {
  if (!b) return {};
  return Utf16ToUtf8(std::u16string_view(b, SysStringLen(b)));
}

Bstr::Bstr(std::string_view utf8) {
  // Widened in place: room for a unit per byte, then the length of what was
  // written, laid out as the allocation lays it out (length in bytes before the
  // characters, a NUL after them).
  b_ = SysAllocStringByteLen(nullptr, static_cast<std::uint32_t>(utf8.size() * sizeof(OLECHAR)));
  if (!b_) return;
  const size_t n = widen(utf8, b_);
  if (n == utf8.size()) return;
  const auto bytes = static_cast<std::uint32_t>(n * sizeof(OLECHAR));
  std::memcpy(reinterpret_cast<char*>(b_) - sizeof bytes, &bytes, sizeof bytes);
  b_[n] = 0;
}

BstrArg::BstrArg(std::string_view utf8) {
  if (utf8.size() > kLocal) {
    *heap_.put() = Bstr(utf8).detach();
    b_ = heap_.get();
    return;
  }
  // Laid out as SysAllocStringLen lays out a BSTR: the length in bytes, the
  // characters, a NUL.
  auto* chars = reinterpret_cast<OLECHAR*>(local_ + sizeof(std::uint32_t));
  const size_t n = widen(utf8, chars);
  const auto bytes = static_cast<std::uint32_t>(n * sizeof(OLECHAR));
  std::memcpy(local_, &bytes, sizeof bytes);
  chars[n] = 0;
  b_ = chars;
}

std::string TsvEscaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

std::string TsvUnescaped(std::string_view field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\' || i + 1 == field.size()) {
      out += field[i];
      continue;
    }
    const char c = field[++i];
    out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
  }
  return out;
}
