// Format strings of the framework's messages and SQL texts, and the small text
// helpers that go with them (Unicode SQL literals, character counts).
#include "framework/plgFormat.h"

#include <cstdio>
#include <vector>

#include "host/PlgError.h"

namespace {

[[noreturn]] void chybaFormatu(std::string_view format) {
  throw EPlgError("Chybný formát textu: \"" + std::string(format) + "\"");
}

}  // namespace

// Plain directives take the arguments in turn, and an index moves that position for those that
// follow: "%0:s,%s" prints arguments 0 and 1. Surplus arguments are ignored.
std::string plgFormat(std::string_view format, std::initializer_list<TplgFmtArg> args) {
  const std::vector<const TplgFmtArg*> a = [&] {
    std::vector<const TplgFmtArg*> v;
    for (const auto& x : args) v.push_back(&x);
    return v;
  }();
  std::string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c != '%') {
      out += c;
      continue;
    }
    if (++i >= format.size()) chybaFormatu(format);
    if (format[i] == '%') {
      out += '%';
      continue;
    }
    // optional "index:"
    std::size_t j = i;
    // Leading digits may be an index or a width, and only a following colon tells which. The scan
    // therefore uses j and leaves i in place: in "%5d" no colon follows, so the 5 is read again
    // below as the width.
    std::size_t number = 0;
    bool haveNumber = false;
    while (j < format.size() && format[j] >= '0' && format[j] <= '9') {
      number = number * 10 + static_cast<std::size_t>(format[j] - '0');
      haveNumber = true;
      ++j;
    }
    if (haveNumber && j < format.size() && format[j] == ':') {
      next = number;
      i = j + 1;
    }
    bool leftAlign = false;
    if (i < format.size() && format[i] == '-') {
      leftAlign = true;
      ++i;
    }
    std::size_t width = 0;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9') width = width * 10 + (format[i++] - '0');
    // -1 means no precision was given, which differs from 0: "%.0s" prints an empty text.
    int precision = -1;
    if (i < format.size() && format[i] == '.') {
      ++i;
      precision = 0;
      while (i < format.size() && format[i] >= '0' && format[i] <= '9') precision = precision * 10 + (format[i++] - '0');
    }
    if (i >= format.size() || next >= a.size()) chybaFormatu(format);
    const auto& value = a[next++]->value();
    std::string piece;
    // %s also accepts a number and ignores the precision then; for a text the precision is the
    // largest number of characters.
    switch (format[i]) {
      case 's':
        if (const auto* s = std::get_if<std::string>(&value))
          piece = precision >= 0 ? plgPrvnichZnaku(*s, static_cast<std::size_t>(precision)) : *s;
        else
          piece = std::to_string(std::get<std::int64_t>(value));
        break;
      case 'd':
      case 'x': {
        const auto* n = std::get_if<std::int64_t>(&value);
        if (!n) chybaFormatu(format);
        char buf[64];
        if (format[i] == 'd')
          std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(*n < 0 ? -*n : *n));
        else
          std::snprintf(buf, sizeof buf, "%llx", static_cast<unsigned long long>(*n));
        std::string digits = buf;
        if (precision > 0 && digits.size() < static_cast<std::size_t>(precision))
          digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
        piece = (format[i] == 'd' && *n < 0 ? "-" : "") + digits;
        break;
      }
      default:
        chybaFormatu(format);
    }
    // The width counts characters, not bytes, so texts with accented letters still line up.
    const std::size_t len = plgDelkaZnaku(piece);
    if (len < width) {
      if (leftAlign)
        piece.append(width - len, ' ');
      else
        piece.insert(0, width - len, ' ');
    }
    out += piece;
  }
  return out;
}

std::string plgSqlN(std::string_view text) {
  std::string r = "N'";
  for (char c : text) {
    // For example, d'Or becomes N'd''Or'.
    if (c == '\'') r += '\'';
    r += c;
  }
  r += '\'';
  return r;
}

std::size_t plgDelkaZnaku(std::string_view utf8) {
  std::size_t n = 0;
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

std::string plgPrvnichZnaku(std::string_view utf8, std::size_t n) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
      // The cut falls where character n+1 begins, so a multi-byte character is never split: "čaj"
      // with n = 1 returns the two bytes of "č". A text of n characters or fewer comes back whole.
      if (chars == n) return std::string(utf8.substr(0, i));
      ++chars;
    }
  }
  return std::string(utf8);
}
