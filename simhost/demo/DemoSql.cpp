// SQL literal helpers and the checked batch runner of the demo.

#include "simhost/demo/DemoSql.h"

#include <cstdio>
#include <stdexcept>

namespace simhost::demo {
namespace {

std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

}  // namespace

// Line breaks are written as NCHAR(13) and NCHAR(10) so that they reach the
// column exactly, whatever the batch's own line ends are turned into.
std::string Text(const std::string& text) {
  std::string out, piece;
  auto flush = [&] {
    if (!piece.empty() || out.empty()) out += (out.empty() ? "" : "+") + ("N" + Quoted(piece));
    piece.clear();
  };
  for (char c : text) {
    if (c == '\r' || c == '\n') {
      flush();
      out += c == '\r' ? "+NCHAR(13)" : "+NCHAR(10)";
    } else {
      piece += c;
    }
  }
  if (!piece.empty() || out.empty()) flush();
  return out;
}

std::string Text(const char* text) { return Text(std::string(text)); }

std::string Text(const std::optional<std::string>& text) { return text ? Text(*text) : "NULL"; }

std::string Ascii(const std::string& text) { return Quoted(text); }

std::string Number(const Decimal& value) { return value.toString(); }

std::string Number(const std::optional<Decimal>& value) { return value ? Number(*value) : "NULL"; }

std::string Number(long long value) { return std::to_string(value); }

std::string Date(const DateTime& value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "'%04d%02d%02d %02d:%02d:%02d'", value.year, value.month, value.day, value.hour,
                value.minute, value.second);
  return buf;
}

std::string Date(const std::optional<DateTime>& value) { return value ? Date(*value) : "NULL"; }

tsql::BatchResult Run(tsql::Session& session, const std::string& batch, const std::string& what) {
  tsql::BatchResult result = session.Execute(batch);
  if (!result.ok()) {
    const tsql::SqlError& e = result.errors.front();
    throw std::runtime_error("Demo data (" + what + "): " + e.message + " (line " + std::to_string(e.line) + ")");
  }
  return result;
}

}  // namespace simhost::demo
