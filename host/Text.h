// Text conversions between the plug-in's UTF-8 strings and the host's UTF-16 BSTRs.
#pragma once

#include <string>
#include <string_view>

#include "host/com/ComTypes.h"

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
std::string BstrToUtf8(BSTR b);  // null BSTR is empty text

// A field of a tab-separated line: backslash, tab, LF and CR written as \\ \t \n \r,
// and read back (the plug-in's outcome records and the host's tsv output share it).
std::string TsvEscaped(std::string_view text);
std::string TsvUnescaped(std::string_view field);

// Owns one BSTR; converts from UTF-8 on construction.
class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(std::string_view utf8);
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  Bstr(Bstr&& o) noexcept : b_(o.b_) { o.b_ = nullptr; }
  ~Bstr() { SysFreeString(b_); }
  BSTR get() const { return b_; }
  BSTR* put() {
    SysFreeString(b_);
    b_ = nullptr;
    return &b_;
  }
  std::string utf8() const { return BstrToUtf8(b_); }
  BSTR detach() {
    BSTR r = b_;
    b_ = nullptr;
    return r;
  }

 private:
  BSTR b_ = nullptr;
};

// A BSTR to pass as an in-parameter, which the callee neither keeps nor frees:
// a short text is laid out in place, sparing an allocation per call.
class BstrArg {
 public:
  explicit BstrArg(std::string_view utf8);
  BstrArg(const BstrArg&) = delete;
  BstrArg& operator=(const BstrArg&) = delete;
  BSTR get() const { return b_; }

 private:
  static constexpr size_t kLocal = 64;  // UTF-8 bytes; never fewer UTF-16 units
  alignas(std::uint32_t) unsigned char local_[sizeof(std::uint32_t) + (kLocal + 1) * sizeof(OLECHAR)];
  Bstr heap_;
  BSTR b_ = nullptr;
};
