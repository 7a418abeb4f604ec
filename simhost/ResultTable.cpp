// Tables of query results on the console.
#include "simhost/ResultTable.h"

#include <algorithm>
#include <ostream>

namespace simhost {

namespace {

size_t displayWidth(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

void padded(std::ostream& out, const std::string& s, size_t width) {
  out << s;
  for (size_t w = displayWidth(s); w < width; ++w) out << ' ';
}

}  // namespace

std::string CellText(const Variant& value) {
  switch (value.kind()) {
    case Variant::Kind::Empty:
    case Variant::Kind::Null: return "NULL";
    case Variant::Kind::Bool: return value.asBool() ? "1" : "0";
    case Variant::Kind::Date: return value.asDate().toString();
    default: return value.asText();
  }
}

void PrintResultTable(const tsql::ResultSet& rows, std::ostream& out) {
  const size_t n = rows.columns.size();
  std::vector<std::vector<std::string>> cells;
  std::vector<size_t> widths(n);
  for (size_t c = 0; c < n; ++c) widths[c] = displayWidth(rows.columns[c]);
  for (const auto& row : rows.rows) {
    std::vector<std::string> line;
    for (size_t c = 0; c < n; ++c) {
      line.push_back(c < row.size() ? CellText(row[c]) : "NULL");
      widths[c] = std::max(widths[c], displayWidth(line.back()));
    }
    cells.push_back(std::move(line));
  }
  auto printLine = [&](const std::vector<std::string>& line) {
    for (size_t c = 0; c < n; ++c) {
      if (c) out << " | ";
      if (c + 1 == n)
        out << line[c];
      else
        padded(out, line[c], widths[c]);
    }
    out << '\n';
  };
  printLine(rows.columns);
  for (size_t c = 0; c < n; ++c) {
    if (c) out << "-+-";
    out << std::string(widths[c], '-');
  }
  out << '\n';
  for (const auto& line : cells) printLine(line);
  out << '(' << rows.rows.size() << (rows.rows.size() == 1 ? " row)\n" : " rows)\n");
}

std::string FirstColumnList(const tsql::ResultSet& rows) {
  std::string out;
  for (const auto& row : rows.rows) {
    if (!out.empty()) out += ',';
    if (!row.empty()) out += row[0].isNullOrEmpty() ? std::string() : CellText(row[0]);
  }
  return out;
}

void PrintSqlErrors(const tsql::BatchResult& result, std::ostream& err) {
  for (const auto& e : result.errors)
    err << "Msg " << e.number << ", line " << e.line << ", column " << e.column << ": " << e.message << '\n';
}

}  // namespace simhost
