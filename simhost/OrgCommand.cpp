// Organisations and their user attributes for `vodovi-sim org`. Every value
// is checked against the attribute's definition in TabUzivAtr before any SQL
// is built; names come only from that definition (plain identifiers that are
// columns of TabCisOrg_EXT), values only as checked digits or N'' literals.
#include "simhost/OrgCommand.h"

#include "simhost/HostTexts.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <limits>
#include <regex>
#include <stdexcept>

#include "simhost/CommandLine.h"
#include "simhost/ExportSettingRules.h"
#include "simhost/ResultTable.h"
#include "simhost/SqlText.h"

namespace simhost {

namespace {

const char* kExtTable = "TabCisOrg_EXT";

tsql::ResultSet query(tsql::Database& session, const std::string& sql) {
  tsql::BatchResult r = session.Execute(sql);
  if (!r.ok()) throw std::runtime_error(r.errors.front().message);
  return r.lastResult ? std::move(*r.lastResult) : tsql::ResultSet{};
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

size_t characters(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// "NULL=nic\rPM=PM - výrobní materiál\r" -> (nothing, "nic"), ("PM", "PM - výrobní materiál")
std::vector<std::pair<std::optional<std::string>, std::string>> parseValueList(const std::string& text) {
  std::vector<std::pair<std::optional<std::string>, std::string>> list;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    const size_t eq = line.find('=');
    if (line.empty() || eq == std::string::npos) continue;
    const std::string value = line.substr(0, eq);
    list.emplace_back(upper(value) == "NULL" ? std::nullopt : std::optional<std::string>(value), line.substr(eq + 1));
  }
  return list;
}

struct Organisation {
  std::int64_t id = 0;
  std::string name;
};

Organisation findOrganisation(tsql::Database& session, std::int32_t cisloOrg) {
  const tsql::ResultSet r =
      query(session, "SELECT ID, Nazev FROM TabCisOrg WHERE CisloOrg=" + std::to_string(cisloOrg));
  if (r.rows.empty())
    throw std::runtime_error(Fmt(Tr("Organisation {} does not exist (vodovi-sim org DB lists every organisation)."),
                                 {std::to_string(cisloOrg)}));
  return {r.rows[0][0].asInt(), r.rows[0][1].asText()};
}

bool isInteger(const std::string& type) {
  return type == "int" || type == "smallint" || type == "tinyint" || type == "bigint";
}

bool sameValue(const std::string& type, const std::string& a, const std::string& b) {
  if (isInteger(type) || type == "bit") {
    try {
      return ParseDecimal("", a, std::numeric_limits<std::int64_t>::min() + 1,
                          std::numeric_limits<std::int64_t>::max()) ==
             ParseDecimal("", b, std::numeric_limits<std::int64_t>::min() + 1, std::numeric_limits<std::int64_t>::max());
    } catch (const std::exception&) {
      return false;
    }
  }
  return a == b;
}

// The SQL literal of a checked value, or the reason it is refused.
std::string literalOf(const OrgAttribute& a, const std::string& columnType, const std::string& value) {
  const std::string t = lower(columnType);
  const std::string base = t.substr(0, t.find('('));
  // "Attribute X (INT): the value 'v' " and why it is refused
  const std::string refused = Fmt(Tr("Attribute {} ({}): the value '{}' "), {a.name, a.type, value});
  auto integer = [&](std::int64_t min, std::int64_t max) {
    try {
      return std::to_string(ParseDecimal(a.name, value, min, max));
    } catch (const UsageError&) {
      throw std::runtime_error(refused + Fmt(Tr("is not a whole number from {} to {} (decimal)."),
                                             {std::to_string(min), std::to_string(max)}));
    }
  };
  if (base == "int") return integer(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
  if (base == "smallint") return integer(-32768, 32767);
  if (base == "tinyint") return integer(0, 255);
  if (base == "bigint") return integer(std::numeric_limits<std::int64_t>::min() + 1, std::numeric_limits<std::int64_t>::max());
  if (base == "bit") {
    if (value == "0" || value == "1") return value;
    throw std::runtime_error(refused + Tr("is neither 0 nor 1."));
  }
  if (base == "nvarchar" || base == "varchar" || base == "nchar" || base == "char" || base == "ntext" ||
      base == "text") {
    const size_t open = t.find('(');
    if (open != std::string::npos && t.find("max") == std::string::npos) {
      const size_t length = static_cast<size_t>(std::atoi(t.c_str() + open + 1));
      if (characters(value) > length)
        throw std::runtime_error(refused + Fmt(Tr("is longer than {} characters."), {std::to_string(length)}));
    }
    return NQuoted(value);
  }
  if (base == "datetime" || base == "date") {
    const auto d = DateTime::parse(value);
    if (!d) throw std::runtime_error(refused + Tr("is no date YYYY-MM-DD[THH:MM[:SS]]."));
    return NQuoted(d->toString());
  }
  if (base == "numeric" || base == "decimal") {
    int precision = 18, scale = 0;
    std::sscanf(t.c_str() + base.size(), "(%d,%d)", &precision, &scale);
    static const std::regex number("^-?([0-9]+)(\\.([0-9]+))?$");
    std::smatch m;
    if (!std::regex_match(value, m, number))
      throw std::runtime_error(refused + Tr("is no decimal number (with a point)."));
    const std::string whole = m[1].str().substr(std::min(m[1].str().find_first_not_of('0'), m[1].str().size()));
    if (static_cast<int>(whole.size()) > precision - scale || static_cast<int>(m[3].str().size()) > scale)
      throw std::runtime_error(refused + Fmt(Tr("does not fit into {}."), {a.type}));
    return value;
  }
  if (base == "float" || base == "real") {
    static const std::regex number("^-?[0-9]+(\\.[0-9]+)?([eE][-+]?[0-9]+)?$");
    if (!std::regex_match(value, number)) throw std::runtime_error(refused + Tr("is no number."));
    return value;
  }
  throw std::runtime_error(Fmt(Tr("Attribute {} is of the type {}, which vodovi-sim org does not set."), {a.name, a.type}));
}

}  // namespace

std::string OrgAttribute::describedValue() const {
  std::string text = value.isNullOrEmpty() ? std::string("NULL") : CellText(value);
  if (valueListIsScript) return text;
  const std::string t = lower(type.substr(0, type.find('(')));
  for (const auto& [v, caption] : valueList) {
    const bool match = v ? !value.isNullOrEmpty() && sameValue(t, *v, CellText(value)) : value.isNullOrEmpty();
    if (match) return caption.empty() ? text : text + " (" + caption + ")";
  }
  return text;
}

tsql::ResultSet ListOrganisations(tsql::Database& session) {
  const bool withFormat = session.HasColumn(kExtTable, "_formatExportInvoice");
  return query(session, std::string("SELECT o.CisloOrg, o.Nazev, o.ICO, o.DIC, o.Misto") +
                            (withFormat ? ", e._formatExportInvoice AS Format" : "") +
                            " FROM TabCisOrg o LEFT OUTER JOIN TabCisOrg_EXT e ON e.ID = o.ID ORDER BY o.CisloOrg");
}

std::vector<OrgAttribute> OrganisationAttributes(tsql::Database& session, std::int32_t cisloOrg) {
  const Organisation org = findOrganisation(session, cisloOrg);
  const tsql::ResultSet defs = query(session,
                                     "SELECT NazevAtrSys, NazevAtrVer, TypAtr, VerejnyAtr, KonverzeAtr, "
                                     "JeKonverzeSQLSkript, Externi, ExtEd_Zalozka FROM TabUzivAtr "
                                     "WHERE NazevTabulkySys=N'TabCisOrg' ORDER BY ExtEd_Zalozka, ExtEd_Poradi, ID");
  std::vector<OrgAttribute> attributes;
  std::string columns;
  for (const auto& row : defs.rows) {
    OrgAttribute a;
    a.name = row[0].asText();
    a.caption = row[1].asText();
    const std::string columnType = session.ColumnType(kExtTable, a.name);
    a.type = upper(columnType.empty() ? row[2].asText() : columnType);
    const std::string visibility = upper(row[3].asText());
    // Only stored attributes can be written; computed ones (Externi 0) and
    // those defined as not editable (V, N) are shown only.
    const bool stored = row[6].asBool() && IsPlainIdentifier(a.name) && session.HasColumn(kExtTable, a.name);
    a.readOnly = !stored || visibility == "V" || visibility == "N";
    a.valueList = parseValueList(row[4].asText());
    a.valueListIsScript = row[5].asBool();
    a.tab = row[7].isNullOrEmpty() ? std::string() : row[7].asText();
    a.value = Variant::null();
    if (stored) columns += (columns.empty() ? "" : ", ") + a.name;
    attributes.push_back(std::move(a));
  }
  if (!columns.empty()) {
    const tsql::ResultSet values =
        query(session, "SELECT " + columns + " FROM TabCisOrg_EXT WHERE ID=" + std::to_string(org.id));
    if (!values.rows.empty()) {
      for (size_t c = 0; c < values.columns.size(); ++c)
        for (auto& a : attributes)
          if (lower(a.name) == lower(values.columns[c])) a.value = values.rows[0][c];
    }
  }
  return attributes;
}

tsql::ResultSet AttributeTable(const std::vector<OrgAttribute>& attributes, bool combined) {
  tsql::ResultSet r;
  r.columns = {"Popis", "Atribut", "Typ", "Hodnota"};
  r.types = {"nvarchar(255)", "nvarchar(128)", "nvarchar(30)", combined ? "nvarchar(max)" : "sql_variant"};
  if (!combined) {
    r.columns.push_back("Význam");
    r.types.push_back("nvarchar(255)");
  }
  for (const auto& a : attributes) {
    std::vector<Variant> row = {a.caption, a.name, a.readOnly ? a.type + ", jen ke čtení" : a.type};
    if (combined) {
      row.emplace_back(a.describedValue());
    } else {
      row.push_back(a.value);
      std::string meaning;
      const std::string described = a.describedValue();
      const std::string plain = a.value.isNullOrEmpty() ? "NULL" : CellText(a.value);
      if (described.size() > plain.size() + 3) meaning = described.substr(plain.size() + 2, described.size() - plain.size() - 3);
      row.emplace_back(meaning.empty() ? Variant::null() : Variant(meaning));
    }
    r.rows.push_back(std::move(row));
  }
  return r;
}

std::vector<std::string> SetOrganisationAttributes(tsql::Database& session, std::int32_t cisloOrg,
                                                   const std::vector<std::pair<std::string, std::string>>& settings) {
  std::vector<std::string> warnings;
  const Organisation org = findOrganisation(session, cisloOrg);
  const std::vector<OrgAttribute> attributes = OrganisationAttributes(session, cisloOrg);
  std::vector<std::string> names;
  for (const auto& a : attributes) names.push_back(a.name);

  // The attributes come with the plug-in's installation: without it there is nothing to set.
  if (attributes.empty())
    throw std::runtime_error(Tr("The organisation has no user attributes: the plug-in is not installed in the database "
                                "(vodovi-sim plugin DB --command -3 installs it)."));
  std::vector<std::pair<std::string, std::string>> assignments;  // column, literal
  for (const auto& [name, value] : settings) {
    auto it = std::find_if(attributes.begin(), attributes.end(),
                           [&](const OrgAttribute& a) { return lower(a.name) == lower(name); });
    if (it == attributes.end()) {
      const std::string nearest = NearestWord(name, names);
      throw std::runtime_error(
          nearest.empty()
              ? Fmt(Tr("The organisation has no attribute {}; vodovi-sim org DB {} lists its attributes."),
                    {name, std::to_string(cisloOrg)})
              : Fmt(Tr("The organisation has no attribute {} (did you mean {}?); vodovi-sim org DB {} lists its "
                       "attributes."),
                    {name, nearest, std::to_string(cisloOrg)}));
    }
    const OrgAttribute& a = *it;
    if (a.readOnly) throw std::runtime_error(Fmt(Tr("Attribute {} ({}) is read-only."), {a.name, a.caption}));
    const bool isNull = value.empty() || upper(value) == "NULL";
    const std::string columnType = session.ColumnType(kExtTable, a.name);
    std::string literal = "NULL";
    if (!isNull) {
      literal = literalOf(a, columnType, value);
      const SettingVerdict verdict = CheckExportSetting(a.name, value);
      if (verdict.refused) throw std::runtime_error(*verdict.refused);
      if (verdict.warning) warnings.push_back(*verdict.warning);
    }
    if (!a.valueList.empty() && !a.valueListIsScript) {
      const std::string t = lower(columnType.substr(0, columnType.find('(')));
      const bool listed = std::any_of(a.valueList.begin(), a.valueList.end(), [&](const auto& entry) {
        return entry.first ? !isNull && sameValue(t, *entry.first, value) : isNull;
      });
      if (!listed) {
        std::string allowed;
        for (const auto& [v, caption] : a.valueList)
          allowed += (allowed.empty() ? "" : ", ") + (v ? *v : std::string("NULL")) +
                     (caption.empty() ? std::string() : " " + caption);
        throw std::runtime_error(Fmt(Tr("Attribute {} ({}): the value '{}' is not in the value list: {}."),
                                     {a.name, a.caption, value, allowed}));
      }
    }
    auto same = std::find_if(assignments.begin(), assignments.end(), [&](const auto& x) { return x.first == a.name; });
    if (same != assignments.end())
      same->second = literal;  // the last setting of an attribute wins
    else
      assignments.emplace_back(a.name, literal);
  }
  if (assignments.empty()) return warnings;

  const std::string id = std::to_string(org.id);
  std::string set, columns = "ID", values = id;
  for (const auto& [column, literal] : assignments) {
    set += (set.empty() ? "" : ", ") + column + "=" + literal;
    columns += ", " + column;
    values += ", " + literal;
  }
  const std::string batch = "BEGIN TRANSACTION\n"
                            "UPDATE TabCisOrg_EXT SET " + set + " WHERE ID=" + id + "\n"
                            "IF @@ROWCOUNT=0 INSERT INTO TabCisOrg_EXT (" + columns + ") VALUES (" + values + ")\n"
                            "COMMIT";
  const tsql::BatchResult r = session.Execute(batch);
  if (!r.ok()) {
    session.Execute("IF @@TRANCOUNT > 0 ROLLBACK");
    throw std::runtime_error(r.errors.front().message);
  }
  return warnings;
}

}  // namespace simhost
