// The result lines of `export` and the listing of `status`.
#include "simhost/ExportReport.h"

#include "host/Text.h"

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <ostream>
#include <set>

#include "simhost/OrgCommand.h"
#include "simhost/ResultTable.h"

namespace simhost {

namespace {

// A text on one line of the text output, as the result list's console view writes it.
std::string oneLine(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // The CR of a CR LF pair is dropped and its LF writes the separator, so "a\r\nb" gives "a | b"
    // with one bar, not two.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\r' || text[i] == '\n')
      out += " | ";
    else if (text[i] == '\t')
      out += "\\t";
    else
      out += text[i];
  }
  return out;
}

// The separator goes in only once something has been written, so empty parts at the front leave no
// trace: "", "a", "b" joined with " | " give "a | b".
std::string joined(const std::vector<std::string>& parts, const std::string& separator) {
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : separator) + p;
  return out;
}

std::string jsonArray(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + JsonText(items[i]);
  return out + "]";
}

// A format without a caption gives an empty name, not an error; the listings still show its
// number.
std::string nameOf(const FormatNames& names, int format) {
  const auto it = names.find(format);
  return it == names.end() ? std::string() : it->second;
}

// Kind 14 is a credit note ("dobropis"); every other kind is shown as an invoice ("faktura").
std::string kindOf(int kind) { return kind == 14 ? "dobropis" : "faktura"; }

// For the table and TSV listings: a document without an export stamp reads "čeká" (waiting). The
// JSON listing writes null instead.
std::string stampText(const Variant& stamp) {
  return stamp.isNullOrEmpty() ? std::string("čeká") : CellText(stamp);
}

}  // namespace

// An outcome file that cannot be opened gives an empty map, the same as a file without document
// records. Lines of other kinds are passed over.
std::map<std::int64_t, DocumentOutcome> ReadDocumentOutcomes(const std::string& outcomeFile) {
  std::map<std::int64_t, DocumentOutcome> out;
  std::ifstream in(outcomeFile);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("document\t", 0) != 0) continue;
    std::vector<std::string> fields;
    // Position 9 is just past "document" and its tab. The line is split at the raw tabs first and
    // each field unescaped afterwards, so a tab that unescaping brings back cannot split a field.
    for (size_t at = 9;;) {
      const size_t tab = line.find('\t', at);
      fields.push_back(TsvUnescaped(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at)));
      if (tab == std::string::npos) break;
      at = tab + 1;
    }
    // Key, state, message number and message are required; whatever follows is a file path. "42,
    // OK, 7, done, /a, /b" becomes key 42 with two files, and exactly four fields give an empty
    // file list.
    if (fields.size() < 4) continue;
    DocumentOutcome o{fields[1], fields[2], fields[3], {fields.begin() + 4, fields.end()}};
    out[std::stoll(fields[0])] = o;  // a document's last word counts
  }
  return out;
}

FormatNames ReadFormatNames(tsql::Database& session) {
  FormatNames names;
  // The attributes are read for one organisation, so the one with the lowest number is taken.
  // Without any organisation the map stays empty and formats are listed without names.
  const tsql::BatchResult own = session.Execute("SELECT TOP 1 CisloOrg FROM TabCisOrg ORDER BY CisloOrg");
  if (!own.ok() || !own.lastResult || own.lastResult->rows.empty()) return names;
  for (const auto& attribute :
       OrganisationAttributes(session, static_cast<std::int32_t>(own.lastResult->rows[0].at(0).asInt()))) {
    if (attribute.name != "_formatExportInvoice") continue;
    for (const auto& [value, caption] : attribute.valueList) names[value ? std::stoi(*value) : 0] = caption;  // NULL and 0 are the same format
  }
  return names;
}

void PrintExportResults(const std::vector<ExportResult>& results, const FormatNames& names, const std::string& format,
                        std::ostream& out) {
  // The four states start at zero so that the summary shows each of them even when no document
  // ended that way.
  std::map<std::string, int> counts = {{"OK", 0}, {"WARN", 0}, {"ERR", 0}, {"SKIPPED", 0}};
  if (format == "tsv")
    out << "number\tid\tbuyer\tformat\tformat_name\tstate\tmessage_number\tfiles\tmessage\n";
  for (const auto& r : results) {
    ++counts[r.state];
    const SelectedDocument& d = r.document;
    if (format == "json") {
      // One object per line. The message number is written without quotes, as a JSON number, so it
      // has to be numeric text; an empty one becomes null.
      out << "{\"number\": " << JsonText(d.number) << ", \"id\": " << d.id << ", \"buyer\": " << d.buyer
          << ", \"format\": " << d.format << ", \"format_name\": " << JsonText(nameOf(names, d.format))
          << ", \"state\": " << JsonText(r.state)
          << ", \"message_number\": " << (r.messageNumber.empty() ? std::string("null") : r.messageNumber)
          << ", \"files\": " << jsonArray(r.files) << ", \"message\": " << JsonText(r.message) << "}\n";
    } else if (format == "tsv") {
      // The column order must match the header line above. All files share one column, separated
      // by " | ", so the column count stays fixed.
      out << TsvEscaped(d.number) << '\t' << d.id << '\t' << d.buyer << '\t' << d.format << '\t'
          << TsvEscaped(nameOf(names, d.format)) << '\t' << r.state << '\t' << r.messageNumber << '\t'
          << TsvEscaped(joined(r.files, " | ")) << '\t' << TsvEscaped(r.message) << '\n';
    } else {
      out << r.state << '\t' << oneLine(d.number) << '\t' << oneLine(r.message) << '\n';
    }
  }
  // The totals close the output in the same format: a last JSON object under "summary", a second
  // small TSV table after an empty line, or one line of text.
  if (format == "json")
    out << "{\"summary\": {\"OK\": " << counts["OK"] << ", \"WARN\": " << counts["WARN"] << ", \"ERR\": " << counts["ERR"]
        << ", \"SKIPPED\": " << counts["SKIPPED"] << "}}\n";
  else if (format == "tsv")
    out << "\nok\twarn\terr\tskipped\n"
        << counts["OK"] << '\t' << counts["WARN"] << '\t' << counts["ERR"] << '\t' << counts["SKIPPED"] << '\n';
  else
    out << "OK " << counts["OK"] << "  WARN " << counts["WARN"] << "  ERR " << counts["ERR"] << "  SKIPPED "
        << counts["SKIPPED"] << '\n';
  out.flush();
}

// Works in two passes: each buyer's folder is read once and its files indexed by document number,
// then every document is looked up in that index. A buyer without a row, a folder setting or a
// readable folder simply leaves its documents without files.
std::vector<DocumentStatus> FindExportedFiles(tsql::Database& session, const std::vector<SelectedDocument>& documents) {
  // buyer -> document number -> files
  std::map<std::int32_t, std::map<std::string, std::vector<std::string>>> byBuyer;
  std::set<std::int32_t> buyers;
  for (const auto& d : documents) buyers.insert(d.buyer);
  for (const std::int32_t buyer : buyers) {
    auto& files = byBuyer[buyer];
    // The outer join keeps an organisation that has no row of extension attributes; ISNULL then
    // turns its settings into empty texts, which the code below handles.
    const tsql::BatchResult r = session.Execute(
        "SELECT Directory=ISNULL(coe._EDIFV_DirectoryMsg,''), Prefix=ISNULL(coe._EDIFV_PrefixSouboru,''),\n"
        " Ext=ISNULL(coe._EDIFV_PriponaSouboru,'')\n"
        "FROM TabCisOrg co LEFT OUTER JOIN TabCisOrg_EXT coe ON coe.ID = co.ID WHERE co.CisloOrg = " +
        std::to_string(buyer));
    if (!r.ok() || !r.lastResult || r.lastResult->rows.empty()) continue;
    const auto& row = r.lastResult->rows[0];
    std::string dir = row.at(0).asText();
    if (dir.empty()) continue;
    if (dir.back() != '/') dir += '/';
    // The underscore ends the buyer's number, so with prefix "FV" buyer 12 looks for "FV12_" and
    // does not pick up "FV123_" of buyer 123.
    const std::string head = row.at(1).asText() + std::to_string(buyer) + "_";
    const std::string ext = "." + (row.at(2).asText().empty() ? std::string("GlobInvoice") : row.at(2).asText());
    DIR* folder = ::opendir(dir.c_str());
    if (!folder) continue;
    while (const dirent* e = ::readdir(folder)) {
      std::string name = e->d_name;
      if (name.rfind(head, 0) != 0) continue;
      std::string rest = name.substr(head.size());
      // After the head come five digits of message number, an underscore and at least one more
      // character, hence the minimum of 7.
      if (rest.size() < 7 || rest[5] != '_' ||
          !std::all_of(rest.begin(), rest.begin() + 5, [](char c) { return c >= '0' && c <= '9'; }))
        continue;
      // "00042_2024001.GlobInvoice" is cut to "2024001.GlobInvoice"; removing the extension below
      // leaves the document number 2024001.
      rest = rest.substr(6);
      // The longer suffix is tried first: if the extension itself is ".zip", "5.zip.zip" must give
      // 5, not "5.zip". The size check refuses a name with no document number before the suffix.
      for (const std::string& suffix : {ext + ".zip", ext}) {
        if (rest.size() > suffix.size() && rest.compare(rest.size() - suffix.size(), suffix.size(), suffix) == 0) {
          files[rest.substr(0, rest.size() - suffix.size())].push_back(dir + name);
          break;
        }
      }
    }
    ::closedir(folder);
  }
  std::vector<DocumentStatus> rows;
  for (const auto& d : documents) {
    // Indexing a number that was not found creates an empty list, so a document without files
    // still gets its row, in the order of the selection.
    DocumentStatus s{d, byBuyer[d.buyer][d.number]};
    // readdir returns names in no set order. Within one buyer the paths differ first in the
    // five-digit message number, so sorting puts them in message order.
    std::sort(s.files.begin(), s.files.end());
    rows.push_back(s);
  }
  return rows;
}

void PrintStatus(const std::vector<DocumentStatus>& rows, const FormatNames& names, const std::string& format,
                 std::ostream& out) {
  if (format == "json") {
    for (const auto& r : rows)
      out << "{\"number\": " << JsonText(r.document.number) << ", \"id\": " << r.document.id << ", \"kind\": "
          << JsonText(kindOf(r.document.kind)) << ", \"buyer\": " << r.document.buyer << ", \"format\": "
          << r.document.format << ", \"format_name\": " << JsonText(nameOf(names, r.document.format))
          << ", \"exported\": "
          << (r.document.stamp.isNullOrEmpty() ? std::string("null") : JsonText(CellText(r.document.stamp)))
          << ", \"files\": " << jsonArray(r.files) << "}\n";
    out.flush();
    return;
  }
  // The text and TSV listings share this table; only the printing differs. A format cell holds
  // number and name, such as "2 (name)".
  tsql::ResultSet table;
  table.columns = {"number", "id", "kind", "buyer", "format", "exported", "files"};
  for (const auto& r : rows)
    table.rows.push_back({Variant(r.document.number), Variant(r.document.id), Variant(kindOf(r.document.kind)),
                          Variant(static_cast<std::int64_t>(r.document.buyer)),
                          Variant(std::to_string(r.document.format) + " (" + nameOf(names, r.document.format) + ")"),
                          Variant(stampText(r.document.stamp)), Variant(joined(r.files, " | "))});
  // Every column is declared as text, the numeric ones included, with one type for each column.
  table.types.assign(table.columns.size(), "NVARCHAR");
  PrintResultAs(table, format == "tsv" ? "tsv" : "table", out);
  out.flush();
}

}  // namespace simhost
