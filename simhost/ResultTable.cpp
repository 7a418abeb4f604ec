// Tables of query results on the console.
#include "simhost/ResultTable.h"

#include "host/Text.h"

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

namespace {

std::string csvField(const std::string& s, bool isNull) {
  if (isNull) return {};
  if (!s.empty() && s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string out = "\"";
  for (char c : s) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

std::string jsonString(const std::string& s) {
  static const char* hex = "0123456789abcdef";
  std::string out = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + '"';
}

std::string jsonValue(const Variant& v) {
  switch (v.kind()) {
    case Variant::Kind::Empty:
    case Variant::Kind::Null: return "null";
    case Variant::Kind::Bool: return v.asBool() ? "1" : "0";
    case Variant::Kind::Int:
    case Variant::Kind::Decimal:
    case Variant::Kind::Double: return v.asText();
    default: return jsonString(CellText(v));
  }
}

}  // namespace

std::string JsonText(const std::string& text) { return jsonString(text); }

void PrintResultAs(const tsql::ResultSet& rows, const std::string& format, std::ostream& out) {
  const size_t n = rows.columns.size();
  auto cell = [&](const std::vector<Variant>& row, size_t c) { return c < row.size() ? row[c] : Variant::null(); };
  if (format == "tsv" || format == "csv") {
    const bool csv = format == "csv";
    const char* separator = csv ? "," : "\t";
    const char* end = csv ? "\r\n" : "\n";
    for (size_t c = 0; c < n; ++c)
      out << (c ? separator : "") << (csv ? csvField(rows.columns[c], false) : TsvEscaped(rows.columns[c]));
    out << end;
    for (const auto& row : rows.rows) {
      for (size_t c = 0; c < n; ++c) {
        const Variant v = cell(row, c);
        const std::string text = v.isNullOrEmpty() ? std::string() : CellText(v);
        out << (c ? separator : "") << (csv ? csvField(text, v.isNullOrEmpty()) : TsvEscaped(text));
      }
      out << end;
    }
  } else if (format == "json") {
    out << '[';
    for (size_t r = 0; r < rows.rows.size(); ++r) {
      out << (r ? ",\n " : "\n ") << '{';
      for (size_t c = 0; c < n; ++c)
        out << (c ? ", " : "") << jsonString(rows.columns[c]) << ": " << jsonValue(cell(rows.rows[r], c));
      out << '}';
    }
    out << (rows.rows.empty() ? "]\n" : "\n]\n");
  } else {
    PrintResultTable(rows, out);
  }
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
