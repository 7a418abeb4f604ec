// Message and SQL text formatting in the manner of the framework's format
// strings: %s, %d, %x with optional "index:" ("%0:s", "%11:s"), width and
// precision ("%.2d", "%.12x"), and "%%".
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

class TplgFmtArg {
 public:
  TplgFmtArg(const std::string& s) : v_(s) {}  // NOLINT
  TplgFmtArg(std::string_view s) : v_(std::string(s)) {}  // NOLINT
  TplgFmtArg(const char* s) : v_(std::string(s)) {}  // NOLINT
  TplgFmtArg(int i) : v_(static_cast<std::int64_t>(i)) {}  // NOLINT
  TplgFmtArg(long i) : v_(static_cast<std::int64_t>(i)) {}  // NOLINT
  TplgFmtArg(long long i) : v_(static_cast<std::int64_t>(i)) {}  // NOLINT
  TplgFmtArg(unsigned i) : v_(static_cast<std::int64_t>(i)) {}  // NOLINT
  TplgFmtArg(unsigned long i) : v_(static_cast<std::int64_t>(i)) {}  // NOLINT
  TplgFmtArg(unsigned long long i) : v_(static_cast<std::int64_t>(i)) {}  // NOLINT
  const std::variant<std::int64_t, std::string>& value() const { return v_; }

 private:
  std::variant<std::int64_t, std::string> v_;
};

// Fills the format; a directive without a matching argument, or of a kind the
// argument cannot give (%d of a text), is an EPlgError naming the format.
std::string plgFormat(std::string_view format, std::initializer_list<TplgFmtArg> args);

// N'text' with apostrophes doubled: a text as a T-SQL Unicode literal.
std::string plgSqlN(std::string_view text);

// Number of characters (code points) of a UTF-8 text.
std::size_t plgDelkaZnaku(std::string_view utf8);
// The first n characters (code points) of a UTF-8 text.
std::string plgPrvnichZnaku(std::string_view utf8, std::size_t n);
