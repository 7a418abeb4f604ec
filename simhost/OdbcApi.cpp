// SQLDriverConnect, SQLExecDirect, SQLFetch / SQLGetData and SQLMoreResults for the host.
#include "simhost/OdbcApi.h"

#include <dlfcn.h>
#include <link.h>
#include <sql.h>
#include <sqlext.h>
#include <odbcinst.h>

#include <algorithm>
#include <cstring>

namespace simhost::odbc {

namespace {

// Severity, state and line of a record (fields of the SQL Server drivers, FreeTDS's too).
constexpr SQLSMALLINT kDiagMessageState = -1150;  // SQL_DIAG_SS_MSGSTATE
constexpr SQLSMALLINT kDiagSeverity = -1151;      // SQL_DIAG_SS_SEVERITY
constexpr SQLSMALLINT kDiagLine = -1154;          // SQL_DIAG_SS_LINE

// The cast needs SQLWCHAR to be as wide as char16_t, two bytes.
std::u16string fromWide(const SQLWCHAR* text, std::size_t chars) {
  return std::u16string(reinterpret_cast<const char16_t*>(text), chars);
}

using GetDiagRecW = SQLRETURN (*)(SQLSMALLINT, SQLHANDLE, SQLSMALLINT, SQLWCHAR*, SQLINTEGER*, SQLWCHAR*, SQLSMALLINT,
                                  SQLSMALLINT*);
using GetDiagField = SQLRETURN (*)(SQLSMALLINT, SQLHANDLE, SQLSMALLINT, SQLSMALLINT, SQLPOINTER, SQLSMALLINT, SQLSMALLINT*);

// Where the records of a call are read: the driver manager's functions, or the
// driver's own on the driver's handle.
struct DiagnosticSource {
  // The two functions and the handle passed with them belong together: a driver's function can't
  // work on the driver manager's handle, so Run() replaces all three at once.
  GetDiagRecW rec = &SQLGetDiagRecW;
  GetDiagField field = &SQLGetDiagField;
};

// Appends to what `out` already holds. Severity, state and line keep the defaults of Diagnostic
// when the source doesn't know those fields.
void diagnosticsOf(SQLSMALLINT type, SQLHANDLE handle, std::vector<Diagnostic>& out, const DiagnosticSource& from = {}) {
  // Diagnostic records are numbered from 1, and the first call that fails ends the list. The bound
  // stops the loop if a driver never reports an end.
  for (SQLSMALLINT i = 1; i < 1000; ++i) {
    SQLWCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLWCHAR text[2048];
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(from.rec(type, handle, i, state, &native, text, 2048, &length))) break;
    Diagnostic d;
    for (int k = 0; k < 5; ++k) d.sqlState += static_cast<char>(state[k]);
    d.native = static_cast<int>(native);
    // The length reported is that of the whole message, even when it was cut to fit. A message of
    // 3000 characters is therefore limited to the 2047 that the buffer holds beside its
    // terminator.
    d.text = fromWide(text, static_cast<std::size_t>(std::clamp<SQLSMALLINT>(length, 0, 2047)));
    SQLINTEGER value = 0;
    if (SQL_SUCCEEDED(from.field(type, handle, i, kDiagSeverity, &value, SQL_IS_INTEGER, nullptr)))
      d.severity = static_cast<int>(value);
    // Zeroed before each field, so nothing of the previous one remains if a driver fills just part
    // of the four bytes.
    value = 0;
    if (SQL_SUCCEEDED(from.field(type, handle, i, kDiagMessageState, &value, SQL_IS_INTEGER, nullptr)))
      d.state = static_cast<int>(value);
    value = 0;
    if (SQL_SUCCEEDED(from.field(type, handle, i, kDiagLine, &value, SQL_IS_INTEGER, nullptr)))
      d.line = static_cast<int>(value & 0xFFFF);  // a 16-bit field in some drivers
    out.push_back(std::move(d));
  }
}

// The driver library the driver manager loaded for a connection (SQL_DRIVER_NAME
// is its file name), opened once more for its own diagnostic functions.
void* loadedDriver(SQLHDBC dbc) {
  // A null result isn't an error: Run() then reads the records through the driver manager.
  char name[256] = {};
  SQLSMALLINT length = 0;
  if (!SQL_SUCCEEDED(SQLGetInfo(dbc, SQL_DRIVER_NAME, name, sizeof name, &length)) || !name[0]) return nullptr;
  struct Search {
    std::string file;
    std::string path;
  } search{name, {}};
  // Compares the last path component of each loaded library with the driver's file name, so
  // "/usr/lib/libx.so" matches "libx.so". The lambda captures nothing, as a C callback requires,
  // and gets `search` through `data`; returning 1 ends the walk.
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto* s = static_cast<Search*>(data);
        const std::string path = info->dlpi_name ? info->dlpi_name : "";
        const auto slash = path.rfind('/');
        if (path.compare(slash == std::string::npos ? 0 : slash + 1, std::string::npos, s->file) == 0) {
          s->path = path;
          return 1;
        }
        return 0;
      },
      &search);
  // RTLD_NOLOAD gives a handle to the library already in the process and doesn't load another. The
  // handle counts as a reference, which the Connection's destructor gives back with dlclose.
  return search.path.empty() ? nullptr : dlopen(search.path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
}

// SQLSTATEs for a broken link, a connection that isn't open and one that failed during a
// transaction. After any of them Run() stops using the connection.
bool lostBy(const std::string& sqlState) {
  return sqlState == "08S01" || sqlState == "08003" || sqlState == "08007";
}

// A long value piece by piece; false for NULL.
bool longData(SQLHSTMT st, SQLUSMALLINT column, SQLSMALLINT cType, std::string& out) {
  char buffer[8192];
  // The driver ends each piece of wide text with a null character, which takes room in the buffer
  // but isn't data. Binary pieces have none.
  const std::size_t terminator = cType == SQL_C_WCHAR ? sizeof(SQLWCHAR) : 0;
  for (;;) {
    SQLLEN indicator = 0;
    // Repeated calls for the same column return its next piece each time.
    const SQLRETURN rc = SQLGetData(st, column, cType, buffer, sizeof buffer, &indicator);
    if (!SQL_SUCCEEDED(rc)) break;  // SQL_NO_DATA: all of it read
    if (indicator == SQL_NULL_DATA) return false;
    // The indicator tells how many bytes were left before this call, or that the driver doesn't
    // know. Wide text of 20000 bytes reports 20000, 11810 and 3620, and adds 8190, 8190 and 3620.
    const bool more = indicator == SQL_NO_TOTAL || static_cast<std::size_t>(indicator) > sizeof buffer - terminator;
    out.append(buffer, more ? sizeof buffer - terminator : static_cast<std::size_t>(indicator));
    if (!more) break;
  }
  return true;
}

// Each case sets the kind before NULL is known; the shared check of the indicator at the end turns
// a NULL of any type into an empty Cell.
Cell cellOf(SQLHSTMT st, SQLUSMALLINT column, int odbcType) {
  Cell c;
  SQLLEN indicator = 0;
  using K = Cell::Kind;
  switch (odbcType) {
    case SQL_INTEGER:
    case SQL_SMALLINT:
    case SQL_TINYINT:
    // Every integer type is fetched as 64 bits, so the driver does the widening.
    case SQL_BIGINT: {
      SQLBIGINT v = 0;
      SQLGetData(st, column, SQL_C_SBIGINT, &v, sizeof v, &indicator);
      c.kind = K::Int;
      c.integer = static_cast<std::int64_t>(v);
      break;
    }
    case SQL_BIT: {
      unsigned char v = 0;
      SQLGetData(st, column, SQL_C_BIT, &v, sizeof v, &indicator);
      c.kind = K::Bit;
      c.integer = v != 0;
      break;
    }
    case SQL_NUMERIC:
    case SQL_DECIMAL: {
      // as text: the exact digits, never through binary floating point
      char text[64] = {};
      SQLGetData(st, column, SQL_C_CHAR, text, sizeof text, &indicator);
      c.kind = K::Decimal;
      c.bytes = text;
      break;
    }
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_DOUBLE:
      SQLGetData(st, column, SQL_C_DOUBLE, &c.real, sizeof c.real, &indicator);
      c.kind = K::Double;
      break;
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATETIME: {
      SQL_TIMESTAMP_STRUCT t{};
      SQLGetData(st, column, SQL_C_TYPE_TIMESTAMP, &t, sizeof t, &indicator);
      c.kind = K::Timestamp;
      c.year = t.year, c.month = t.month, c.day = t.day, c.hour = t.hour, c.minute = t.minute, c.second = t.second;
      // The fraction is in nanoseconds: 997000000 becomes 997 milliseconds.
      c.millisecond = static_cast<int>(t.fraction / 1000000);
      break;
    }
    case SQL_TYPE_DATE: {
      SQL_DATE_STRUCT t{};
      SQLGetData(st, column, SQL_C_TYPE_DATE, &t, sizeof t, &indicator);
      c.kind = K::Date;
      c.year = t.year, c.month = t.month, c.day = t.day;
      break;
    }
    case SQL_GUID: {
      char text[40] = {};
      SQLGetData(st, column, SQL_C_CHAR, text, sizeof text, &indicator);
      c.kind = K::Guid;
      c.bytes = text;
      break;
    }
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
      c.kind = K::Binary;
      // longData() keeps its indicator to itself, so its NULL is passed on here for the check
      // after the switch.
      if (!longData(st, column, SQL_C_BINARY, c.bytes)) indicator = SQL_NULL_DATA;
      break;
    default: {
      // every kind of text comes as UTF-16 from the driver, VARCHAR converted from the server's code page
      std::string raw;
      c.kind = K::Text;
      if (!longData(st, column, SQL_C_WCHAR, raw)) indicator = SQL_NULL_DATA;
      // raw holds bytes, while text counts UTF-16 units of two bytes each.
      c.text.resize(raw.size() / sizeof(SQLWCHAR));
      std::memcpy(c.text.data(), raw.data(), c.text.size() * sizeof(SQLWCHAR));
      break;
    }
  }
  if (indicator == SQL_NULL_DATA) c = Cell{};
  return c;
}

}  // namespace

// Returns null when the connection fails, with the reasons added to `why`. Each handle is stored
// in the object as soon as it is allocated, so the destructor releases it on both ways out.
std::unique_ptr<Connection> Connection::Open(const std::u16string& connectionString, int loginTimeoutSeconds,
                                             std::vector<Diagnostic>& why) {
  std::unique_ptr<Connection> c(new Connection());
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
  c->env_ = env;
  // The ODBC version has to be set before a connection handle can be allocated from the
  // environment.
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
  c->dbc_ = dbc;
  // Has to be set before connecting to apply to the login.
  SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(loginTimeoutSeconds)), 0);
  // The call takes a pointer to non-const text, hence the copy.
  std::u16string text = connectionString;
  const SQLRETURN rc = SQLDriverConnectW(dbc, nullptr, reinterpret_cast<SQLWCHAR*>(text.data()),
                                         static_cast<SQLSMALLINT>(text.size()), nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
  // Overwrites the copy, since a connection string can hold a password; the caller's string is
  // left alone.
  std::fill(text.begin(), text.end(), u'\0');
  if (!SQL_SUCCEEDED(rc)) {
    diagnosticsOf(SQL_HANDLE_DBC, dbc, why);
    // The destructor skips SQLDisconnect when this is set and still frees both handles.
    c->lost_ = true;  // nothing to disconnect
    return nullptr;
  }
  // unixODBC hands on the records of one call in an order of its own and without
  // SQL Server's fields (severity, line): they are read from the driver itself.
  c->driver_ = loadedDriver(dbc);
  return c;
}

// Releases in reverse order of creation: the connection must be closed before its handle is freed,
// and that handle freed before the environment it came from.
Connection::~Connection() {
  if (driver_) dlclose(driver_);
  if (dbc_) {
    if (!lost_) SQLDisconnect(static_cast<SQLHDBC>(dbc_));
    SQLFreeHandle(SQL_HANDLE_DBC, static_cast<SQLHDBC>(dbc_));
  }
  if (env_) SQLFreeHandle(SQL_HANDLE_ENV, static_cast<SQLHENV>(env_));
}

// Runs one batch to its end and collects the result sets and diagnostics of all its statements.
// lost_ is never reset, so once the connection is gone each further call returns at once with
// connectionLost set.
Outcome Connection::Run(const std::u16string& batch) {
  Outcome out;
  if (lost_) {
    out.connectionLost = true;
    return out;
  }
  SQLHSTMT st = SQL_NULL_HSTMT;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, static_cast<SQLHDBC>(dbc_), &st))) {
    diagnosticsOf(SQL_HANDLE_DBC, static_cast<SQLHDBC>(dbc_), out.diagnostics);
    // Without a statement handle nothing can be run, so this counts as a lost connection too.
    lost_ = out.connectionLost = true;
    return out;
  }
  DiagnosticSource source;
  SQLHANDLE recordsOf = st;
  if (driver_) {
    auto rec = reinterpret_cast<GetDiagRecW>(dlsym(driver_, "SQLGetDiagRecW"));
    auto field = reinterpret_cast<GetDiagField>(dlsym(driver_, "SQLGetDiagField"));
    SQLHANDLE driverStatement = st;  // in: the manager's handle, out: the driver's
    // Takes the driver's functions and statement handle only if all of them were found; otherwise
    // source and recordsOf both stay with the driver manager.
    if (rec && field &&
        SQL_SUCCEEDED(SQLGetInfo(static_cast<SQLHDBC>(dbc_), SQL_DRIVER_HSTMT, &driverStatement, sizeof driverStatement,
                                 nullptr)) &&
        driverStatement) {
      source = {rec, field};
      recordsOf = driverStatement;
    }
  }
  // Starts at the records this call adds, so earlier ones aren't examined again. It sets lost_ as
  // a side effect, which the loops below test right after calling it.
  const auto take = [&] {
    const std::size_t from = out.diagnostics.size();
    diagnosticsOf(SQL_HANDLE_STMT, recordsOf, out.diagnostics, source);
    for (std::size_t i = from; i < out.diagnostics.size(); ++i)
      if (lostBy(out.diagnostics[i].sqlState)) lost_ = true;
  };
  std::u16string text = batch;
  SQLRETURN rc = SQLExecDirectW(st, reinterpret_cast<SQLWCHAR*>(text.data()), static_cast<SQLINTEGER>(text.size()));
  // Bounded: a batch has as many results as it has statements.
  for (int round = 0; round < 1000000; ++round) {
    // (the driver keeps the records of a call that found nothing more until its next call)
    if (rc == SQL_ERROR || rc == SQL_SUCCESS_WITH_INFO || (rc == SQL_NO_DATA && recordsOf == st)) take();
    // SQL_ERROR isn't among the reasons to stop: one failed statement needn't end a batch, and the
    // results of those after it are still fetched.
    if (rc == SQL_INVALID_HANDLE || rc == SQL_NO_DATA || lost_) break;
    if (SQL_SUCCEEDED(rc)) {
      SQLSMALLINT columns = 0;
      SQLNumResultCols(st, &columns);
      // A statement that returns no rows, such as an INSERT, has no columns and adds nothing to
      // out.results.
      if (columns > 0) {
        Rows rows;
        for (SQLUSMALLINT i = 1; i <= static_cast<SQLUSMALLINT>(columns); ++i) {
          SQLWCHAR name[256] = {};
          SQLSMALLINT nameLength = 0, type = 0, scale = 0, nullable = 0;
          SQLULEN size = 0;
          SQLDescribeColW(st, i, name, 256, &nameLength, &type, &size, &scale, &nullable);
          Column col;
          col.name = fromWide(name, static_cast<std::size_t>(std::clamp<SQLSMALLINT>(nameLength, 0, 255)));
          col.odbcType = type;
          col.size = size;
          col.scale = scale;
          SQLWCHAR typeName[128] = {};
          SQLSMALLINT typeBytes = 0;
          // This call gives the length in bytes, unlike SQLDescribeColW above, which counts
          // characters: "nvarchar" reports 16, halved to 8.
          if (SQL_SUCCEEDED(SQLColAttributeW(st, i, SQL_DESC_TYPE_NAME, typeName, sizeof typeName, &typeBytes, nullptr)))
            col.typeName = fromWide(typeName, static_cast<std::size_t>(std::clamp<SQLSMALLINT>(typeBytes, 0, 254)) / 2);
          rows.columns.push_back(std::move(col));
        }
        for (;;) {
          const SQLRETURN f = SQLFetch(st);
          // Errors and messages can also arrive while rows are being read, so they are collected
          // here as well.
          if (f == SQL_ERROR || f == SQL_SUCCESS_WITH_INFO) take();
          // Rows read before a failure are kept, and the result set is still added below with what
          // it has.
          if (!SQL_SUCCEEDED(f) || lost_) break;
          std::vector<Cell> row;
          row.reserve(rows.columns.size());
          // Columns are read from left to right, because many drivers don't let SQLGetData go back
          // to an earlier one.
          for (std::size_t i = 0; i < rows.columns.size(); ++i)
            row.push_back(cellOf(st, static_cast<SQLUSMALLINT>(i + 1), rows.columns[i].odbcType));
          rows.rows.push_back(std::move(row));
        }
        out.results.push_back(std::move(rows));
      }
    }
    // Leaves before SQLMoreResults would be called on a connection that is gone.
    if (lost_) break;
    // Its return code goes through the same tests at the top of the loop as that of the first
    // call.
    rc = SQLMoreResults(st);
  }
  SQLFreeHandle(SQL_HANDLE_STMT, st);
  out.connectionLost = lost_;
  return out;
}

// The length comes in bytes, so a version such as "12.00.2000" reports 20 and is read as 10
// characters. Digits and dots survive the narrowing to char. A failed call gives an empty string.
std::string Connection::ServerVersion() {
  SQLWCHAR version[64] = {};
  SQLSMALLINT length = 0;
  if (!SQL_SUCCEEDED(SQLGetInfoW(static_cast<SQLHDBC>(dbc_), SQL_DBMS_VER, version, sizeof version, &length))) return {};
  std::string v;
  for (std::size_t i = 0; i < static_cast<std::size_t>(std::clamp<SQLSMALLINT>(length, 0, 126)) / 2; ++i)
    v += static_cast<char>(version[i]);
  return v;
}

// Reads one key of a data source from odbc.ini. A missing source or key and an empty value look
// the same to the caller: an empty string.
std::string DsnValue(const std::string& dsn, const std::string& key) {
  char value[512] = {};
  if (SQLGetPrivateProfileString(dsn.c_str(), key.c_str(), "", value, sizeof value, "odbc.ini") <= 0) return {};
  return value;
}

}  // namespace simhost::odbc
