// The host database through ODBC: connection string with the host's defaults,
// the password from its one allowed source, results as the bridge's rows.
#include "simhost/OdbcDatabase.h"

#include <string.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "host/Text.h"
#include "simhost/OdbcApi.h"
#include "simhost/HostTexts.h"
#include "simhost/OdbcConnectionString.h"
#include "simhost/SqlText.h"

namespace simhost {

namespace {

constexpr int kLoginTimeoutSeconds = 30;

// "[FreeTDS][SQL Server]Lock request ..." -> "Lock request ...": the server's own text.
std::string withoutDriverPrefix(std::string text) {
  while (!text.empty() && text[0] == '[') {
    const auto close = text.find(']');
    if (close == std::string::npos) break;
    text.erase(0, close + 1);
  }
  return text;
}

bool isInformational(const odbc::Diagnostic& d) { return d.sqlState.rfind("01", 0) == 0; }

tsql::SqlError errorOf(const odbc::Diagnostic& d) {
  tsql::SqlError e;
  e.number = d.native;
  e.message = withoutDriverPrefix(Utf16ToUtf8(d.text));
  e.line = d.line;
  e.state = d.state;
  e.severity = d.severity ? *d.severity : isInformational(d) ? (d.native == 0 ? 0 : 10) : 16;
  return e;
}

// A password typed at the terminal, not shown while typed.
std::string promptPassword(const std::string& who) {
  std::FILE* tty = std::fopen("/dev/tty", "r+");
  if (!tty) return {};
  std::fprintf(tty, "%s", Fmt(Tr("Password of {} for the database: "), {who}).c_str());
  std::fflush(tty);
  termios old{};
  const int fd = fileno(tty);
  const bool restore = tcgetattr(fd, &old) == 0;
  if (restore) {
    termios quiet = old;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(fd, TCSAFLUSH, &quiet);
  }
  std::string password;
  for (int c; (c = std::fgetc(tty)) != EOF && c != '\n';) password += static_cast<char>(c);
  if (restore) tcsetattr(fd, TCSAFLUSH, &old);
  std::fprintf(tty, "\n");
  std::fclose(tty);
  return password;
}

void wipe(std::string& s) {
  explicit_bzero(s.data(), s.size());
  s.clear();
}

void wipe(std::u16string& s) {
  explicit_bzero(s.data(), s.size() * sizeof(char16_t));
  s.clear();
}

std::string hexOf(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out = "0x";
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 0x0F];
  }
  return out;
}

// A value of the kind the bridge gives for the same column.
Variant variantOf(const odbc::Cell& c, const odbc::Column& column) {
  using K = odbc::Cell::Kind;
  switch (c.kind) {
    case K::Null: return Variant::null();
    case K::Int: return Variant(c.integer);
    case K::Bit: return Variant(c.integer != 0);
    case K::Decimal: {
      const auto d = Decimal::parse(c.bytes);
      return d ? Variant(d->withScale(column.scale)) : Variant(c.bytes);
    }
    case K::Double: return Variant(c.real);
    case K::Timestamp: return Variant(DateTime{c.year, c.month, c.day, c.hour, c.minute, c.second, c.millisecond});
    case K::Date: return Variant(DateTime{c.year, c.month, c.day, 0, 0, 0, 0});
    case K::Guid: {
      std::string g = c.bytes;
      for (auto& ch : g) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      return Variant("{" + g + "}");
    }
    case K::Binary: return Variant(hexOf(c.bytes));
    case K::Text: return Variant(Utf16ToUtf8(c.text));
  }
  return Variant::null();
}

// "numeric(19,6)", "nvarchar(100)", "nvarchar(max)", "int": as the bridge names its result types.
std::string typeTextOf(const odbc::Column& c) {
  const std::string base = Utf16ToUtf8(c.typeName);
  if (base == "numeric" || base == "decimal") return base + "(" + std::to_string(c.size) + "," + std::to_string(c.scale) + ")";
  const bool sized = base.find("char") != std::string::npos || base.find("binary") != std::string::npos;
  if (!sized || base == "text" || base == "ntext" || base == "image") return base;
  if (c.size == 0 || c.size > 8000) return base + "(max)";
  return base + "(" + std::to_string(c.size) + ")";
}

}  // namespace

OdbcDatabase::OdbcDatabase(std::unique_ptr<odbc::Connection> connection) : connection_(std::move(connection)) {}
OdbcDatabase::~OdbcDatabase() = default;

std::unique_ptr<OdbcDatabase> OdbcDatabase::Connect(const std::string& connection, const OdbcPassword& passwordSource) {
  ConnectionPairs pairs;
  try {
    pairs = ParseConnectionString(connection);
  } catch (const std::invalid_argument& e) {
    throw std::runtime_error(e.what());
  }
  const std::string dsn = ConnectionValue(pairs, "DSN");
  ConnectionPairs fromDsn;
  if (!dsn.empty())
    for (const char* key : {"Driver", "Encryption", "Encrypt", "TDS_Version"})
      if (std::string v = odbc::DsnValue(dsn, key); !v.empty()) fromDsn.emplace_back(key, v);
  const std::string driver =
      HasConnectionKey(pairs, "Driver") ? ConnectionValue(pairs, "Driver") : ConnectionValue(fromDsn, "Driver");
  pairs = WithHostDefaults(std::move(pairs), DriverKindOf(driver), fromDsn);
  const std::string shown = DescribeConnection(pairs);

  std::string password;
  bool withPassword = false;
  if (const char* p = std::getenv(passwordSource.environmentName)) {
    password = p;
    withPassword = true;
  } else if (dsn.empty() && passwordSource.mayPrompt) {
    const std::string who = ConnectionValue(pairs, "UID");
    password = promptPassword(who.empty() ? std::string(Tr("(no name)")) : who);
    withPassword = true;
  }
  // The process holds a password from here on (also a DSN's, read by the driver):
  // it writes no core file and other processes of the user cannot read its memory.
  ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
  if (withPassword) {
    pairs.emplace_back("PWD", password);
    wipe(password);
  }
  std::string text = ConnectionText(pairs);
  if (withPassword) wipe(pairs.back().second);
  std::u16string wideText = Utf8ToUtf16(text);
  wipe(text);
  std::vector<odbc::Diagnostic> why;
  std::unique_ptr<odbc::Connection> opened = odbc::Connection::Open(wideText, kLoginTimeoutSeconds, why);
  wipe(wideText);
  if (!opened) {
    std::string reasons;
    for (const auto& d : why)
      if (!isInformational(d)) reasons += (reasons.empty() ? "" : " ") + errorOf(d).message;
    throw std::runtime_error(
        Fmt(Tr("Database {} cannot be opened: {}"), {shown, reasons.empty() ? Tr("the connection failed.") : reasons}));
  }
  std::unique_ptr<OdbcDatabase> db(new OdbcDatabase(std::move(opened)));

  // Waits for other connections' locks as long as the SQLite file would.
  int lockTimeoutMs = 5000;
  if (const char* t = std::getenv("VODOVI_SQL_BUSY_TIMEOUT_MS"); t && *t) lockTimeoutMs = std::atoi(t);
  const tsql::BatchResult who = db->Execute("SET LOCK_TIMEOUT " + std::to_string(lockTimeoutMs) +
                                            "\rSELECT DB_NAME() AS DatabaseName, SUSER_SNAME() AS LoginName");
  if (!who.ok()) throw std::runtime_error(Fmt(Tr("Database {} cannot be opened: {}"), {shown, who.errors.front().message}));
  if (who.lastResult && !who.lastResult->rows.empty()) {
    db->context_.databaseName = who.lastResult->rows[0][0].asText();
    db->context_.userName = who.lastResult->rows[0][1].asText();
  }
  // "12.00.2000" -> 0x0C000000
  const std::string version = db->connection_->ServerVersion();
  const int major = std::atoi(version.c_str());
  const auto dot = version.find('.');
  const int minor = dot == std::string::npos ? 0 : std::atoi(version.c_str() + dot + 1);
  db->serverVersion_ = ((major & 0x7F) << 24) | ((minor & 0xFF) << 16);
  return db;
}

tsql::BatchResult OdbcDatabase::Execute(const std::string& batch) {
  odbc::Outcome outcome = connection_->Run(Utf8ToUtf16(batch));
  tsql::BatchResult result;
  for (const auto& d : outcome.diagnostics) {
    if (d.sqlState == "01004") continue;  // the driver's own note on data read in pieces
    (isInformational(d) ? result.messages : result.errors).push_back(errorOf(d));
  }
  if (outcome.connectionLost)
    result.errors.push_back({10054, Tr("The connection to the database server was lost."), 0, 0, 20, 1});
  for (auto& rows : outcome.results) {
    tsql::ResultSet rs;
    for (const auto& c : rows.columns) {
      rs.columns.push_back(Utf16ToUtf8(c.name));
      rs.types.push_back(typeTextOf(c));
    }
    rs.rows.reserve(rows.rows.size());
    for (const auto& row : rows.rows) {
      std::vector<Variant> values;
      values.reserve(row.size());
      for (std::size_t i = 0; i < row.size(); ++i) values.push_back(variantOf(row[i], rows.columns[i]));
      rs.rows.push_back(std::move(values));
    }
    if (keepEveryResult_) result.results.push_back(rs);
    result.lastResult = std::move(rs);
  }
  return result;
}

tsql::BatchResult OdbcDatabase::query(const std::string& sql) const {
  return const_cast<OdbcDatabase*>(this)->Execute(sql);
}

bool OdbcDatabase::HasTable(const std::string& table) const {
  const tsql::BatchResult r = query("SELECT COUNT(*) FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = " + NQuoted(table) +
                                    " AND TABLE_TYPE = 'BASE TABLE'");
  return r.ok() && r.lastResult && !r.lastResult->rows.empty() && r.lastResult->rows[0][0].asInt() > 0;
}

bool OdbcDatabase::HasColumn(const std::string& table, const std::string& column) const {
  return !ColumnType(table, column).empty();
}

std::string OdbcDatabase::ColumnType(const std::string& table, const std::string& column) const {
  const tsql::BatchResult r =
      query("SELECT DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, NUMERIC_PRECISION, NUMERIC_SCALE FROM INFORMATION_SCHEMA.COLUMNS "
            "WHERE TABLE_NAME = " + NQuoted(table) + " AND COLUMN_NAME = " + NQuoted(column));
  if (!r.ok() || !r.lastResult || r.lastResult->rows.empty()) return {};
  const auto& row = r.lastResult->rows[0];
  const std::string type = row[0].asText();
  if (type.find("char") != std::string::npos || type.find("binary") != std::string::npos) {
    if (row[1].isNullOrEmpty() || type == "text" || type == "ntext" || type == "image") return type;
    const std::int64_t n = row[1].asInt();
    return type + "(" + (n < 0 ? std::string("max") : std::to_string(n)) + ")";
  }
  if (type == "numeric" || type == "decimal") return type + "(" + row[2].asText() + "," + row[3].asText() + ")";
  return type;
}

}  // namespace simhost
