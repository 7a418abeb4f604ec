// Side catalog of T-SQL column types and the catalog views over it.
#include "simhost/bridge/Catalog.h"

#include <sqlite3.h>

#include <cctype>
#include <stdexcept>

#include "simhost/bridge/SqliteFunctions.h"

namespace tsql::detail {
namespace {

void Exec(sqlite3* db, const std::string& sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    std::string m = err ? err : "error";
    sqlite3_free(err);
    throw std::runtime_error("catalog: " + m + " in " + sql);
  }
}

std::string Col(sqlite3_stmt* st, int i) {
  const unsigned char* t = sqlite3_column_text(st, i);
  return t ? reinterpret_cast<const char*>(t) : "";
}

// Declared SQLite type of a table the bridge did not create -> nearest T-SQL type.
SqlType FromDeclared(std::string decl) {
  for (auto& c : decl) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (decl.find("INT") != std::string::npos) return SqlType::BigInt();
  if (decl.find("CHAR") != std::string::npos || decl.find("TEXT") != std::string::npos || decl.find("CLOB") != std::string::npos)
    return SqlType::NVarChar(-1);
  if (decl.find("BLOB") != std::string::npos || decl.empty()) return decl.empty() ? SqlType::Unknown() : ParseTypeText("varbinary(max)");
  if (decl.find("REAL") != std::string::npos || decl.find("FLOA") != std::string::npos || decl.find("DOUB") != std::string::npos)
    return SqlType::Float();
  return SqlType::Unknown();
}

}  // namespace

std::string LowerName(const std::string& s) {
  std::string r = s;
  for (auto& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

std::string QuoteName(const std::string& s) {
  std::string r = "\"";
  for (char c : s) {
    if (c == '"') r += '"';
    r += c;
  }
  return r + "\"";
}

std::string QuoteLiteral(const std::string& s) {
  std::string r = "'";
  for (char c : s) {
    if (c == '\'') r += '\'';
    r += c;
  }
  return r + "'";
}

const ColumnInfo* TableInfo::Find(const std::string& column) const {
  if (byFolded.empty()) {
    for (const auto& c : columns)
      if (sqlite3_stricmp(c.name.c_str(), column.c_str()) == 0) return &c;
    return nullptr;
  }
  auto it = byFolded.find(LowerName(column));
  return it == byFolded.end() ? nullptr : &columns[it->second];
}

void TableInfo::IndexColumns() {
  byFolded.clear();
  for (size_t i = 0; i < columns.size(); ++i) {
    columns[i].folded = LowerName(columns[i].name);
    byFolded.emplace(columns[i].folded, i);
  }
}

Catalog::Catalog(sqlite3* db) : db_(db) {}

void Catalog::Install() {
  const char* columns =
      "(table_name TEXT NOT NULL COLLATE NOCASE, column_name TEXT NOT NULL COLLATE NOCASE, ordinal INTEGER NOT NULL,"
      " tsql_type TEXT NOT NULL, is_identity INTEGER NOT NULL, is_computed INTEGER NOT NULL, nullable INTEGER NOT NULL,"
      " default_text TEXT, PRIMARY KEY (table_name, column_name))";
  Exec(db_, std::string("CREATE TABLE IF NOT EXISTS main.__tsql_columns ") + columns);
  Exec(db_, std::string("CREATE TEMP TABLE IF NOT EXISTS __tsql_columns ") + columns);
  // Foreign keys the bridge enforces with triggers (named "__tsql_fk_<name>_<kind>").
  Exec(db_,
       "CREATE TABLE IF NOT EXISTS main.__tsql_foreign_keys (name TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,"
       " child TEXT NOT NULL COLLATE NOCASE, child_column TEXT NOT NULL, parent TEXT NOT NULL COLLATE NOCASE,"
       " parent_column TEXT NOT NULL)");

  // systypes: the types the bridge knows, with SQL Server's ids.
  std::string types = "SELECT * FROM (VALUES ";
  const char* names[] = {"image", "text", "uniqueidentifier", "date", "time", "datetime2", "tinyint", "smallint",
                         "int", "smalldatetime", "real", "money", "datetime", "float", "ntext", "bit", "decimal",
                         "numeric", "bigint",
                         "varbinary", "varchar", "binary", "char", "nvarchar", "nchar", "sysname"};
  bool first = true;
  for (const char* n : names) {
    SqlType t = ParseTypeName(n);
    int id = SystemTypeId(t);
    int xtype = std::string(n) == "sysname" ? 231 : id;
    types += std::string(first ? "" : ",") + "('" + n + "'," + std::to_string(xtype) + "," + std::to_string(id) +
             "," + std::to_string(ColumnByteLength(t) < 0 ? 8000 : ColumnByteLength(t)) + ")";
    first = false;
  }
  types += ")";
  // A table with an index on the type id (not a view): joined to syscolumns it is
  // looked up per column, so that a table's columns keep their order.
  Exec(db_, "DROP VIEW IF EXISTS temp.systypes");
  Exec(db_, "DROP TABLE IF EXISTS temp.systypes");
  Exec(db_, "CREATE TEMP TABLE systypes(name, xtype, xusertype, length)");
  Exec(db_, "CREATE INDEX temp.systypes_xusertype ON systypes(xusertype)");
  Exec(db_, "INSERT INTO temp.systypes " + types);

  Exec(db_, "DROP VIEW IF EXISTS temp.sysobjects");
  Exec(db_,
       "CREATE TEMP VIEW sysobjects(id, name, xtype, type, parent_obj, uid) AS "
       "SELECT tsql_object_id_of(name), name, CASE type WHEN 'table' THEN 'U' WHEN 'view' THEN 'V' ELSE 'TR' END,"
       " CASE type WHEN 'table' THEN 'U' WHEN 'view' THEN 'V' ELSE 'TR' END,"
       " CASE type WHEN 'trigger' THEN tsql_object_id_of(tbl_name) ELSE 0 END, 1 "
       "FROM main.sqlite_master WHERE type IN ('table','view','trigger') AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"
       " AND name NOT LIKE '\\_\\_tsql%' ESCAPE '\\'");
  Exec(db_, "DROP VIEW IF EXISTS temp.\"sys.objects\"");
  Exec(db_,
       "CREATE TEMP VIEW \"sys.objects\"(object_id, name, type, type_desc, parent_object_id, schema_id) AS "
       "SELECT id, name, xtype, CASE xtype WHEN 'U' THEN 'USER_TABLE' WHEN 'V' THEN 'VIEW' ELSE 'SQL_TRIGGER' END,"
       " parent_obj, 1 FROM sysobjects");
  Exec(db_, "DROP VIEW IF EXISTS temp.\"sys.tables\"");
  Exec(db_,
       "CREATE TEMP VIEW \"sys.tables\"(object_id, name, type, schema_id) AS "
       "SELECT id, name, xtype, 1 FROM sysobjects WHERE xtype = 'U'");
  Exec(db_, "DROP VIEW IF EXISTS temp.syscolumns");
  Exec(db_,
       "CREATE TEMP VIEW syscolumns(id, name, colid, xtype, xusertype, length, prec, scale, isnullable, iscomputed,"
       " cdefault) AS "
       "SELECT tsql_object_id_of(c.table_name), c.column_name, c.ordinal, t.xtype, t.xusertype,"
       " tsql_col_length(c.table_name, c.column_name),"
       // prec: digits of a decimal, characters (bytes) of a sized text or binary, -1 for MAX
       " CASE WHEN c.tsql_type LIKE 'numeric%' OR c.tsql_type LIKE 'decimal%'"
       "  THEN CAST(substr(c.tsql_type, instr(c.tsql_type,'(')+1) AS INTEGER)"
       "  WHEN c.tsql_type LIKE '%(max)' THEN -1"
       "  WHEN c.tsql_type LIKE '%char(%' OR c.tsql_type LIKE '%binary(%'"
       "  THEN CAST(substr(c.tsql_type, instr(c.tsql_type,'(')+1) AS INTEGER) ELSE 0 END,"
       " CASE WHEN instr(c.tsql_type, ',') > 0 THEN CAST(substr(c.tsql_type, instr(c.tsql_type,',')+1) AS INTEGER)"
       "  ELSE 0 END,"
       " c.nullable, c.is_computed + 0,"  // no automatic index on it: it would reorder the columns
       " CASE WHEN c.default_text IS NULL THEN 0 ELSE tsql_object_id_of(c.table_name || '.' || c.column_name || '.default') END "
       // A table's columns come in their order, as SQL Server lists them by colid,
       // whatever plan a query over the view gets: the ordered copy is kept (LIMIT).
       "FROM (SELECT * FROM main.__tsql_columns ORDER BY table_name, ordinal LIMIT 2147483647) c"
       " LEFT JOIN systypes t ON t.name = CASE WHEN instr(c.tsql_type,'(') > 0"
       " THEN substr(c.tsql_type, 1, instr(c.tsql_type,'(')-1) ELSE c.tsql_type END");
  Exec(db_, "DROP VIEW IF EXISTS temp.\"sys.columns\"");
  Exec(db_,
       "CREATE TEMP VIEW \"sys.columns\"(object_id, name, column_id, system_type_id, user_type_id, max_length,"
       " precision, scale, is_nullable, is_computed, is_identity, default_object_id) AS "
       "SELECT s.id, s.name, s.colid, s.xtype, s.xusertype, s.length, s.prec, s.scale, s.isnullable, s.iscomputed,"
       " c.is_identity, s.cdefault FROM syscolumns s JOIN main.__tsql_columns c"
       " ON tsql_object_id_of(c.table_name) = s.id AND c.column_name = s.name");
  Exec(db_, "DROP VIEW IF EXISTS temp.syscomments");
  Exec(db_,
       "CREATE TEMP VIEW syscomments(id, colid, text) AS "
       "SELECT tsql_object_id_of(table_name || '.' || column_name || '.default'), 1, default_text"
       " FROM main.__tsql_columns WHERE default_text IS NOT NULL");
  Exec(db_, "DROP VIEW IF EXISTS temp.\"sys.triggers\"");
  Exec(db_,
       "CREATE TEMP VIEW \"sys.triggers\"(object_id, name, parent_id, is_disabled, type, parent_class) AS "
       "SELECT tsql_object_id_of(name), name, tsql_object_id_of(tbl_name), 0, 'TR', 1"
       " FROM main.sqlite_master WHERE type = 'trigger' AND name NOT LIKE '\\_\\_tsql%' ESCAPE '\\'");
  Exec(db_, "DROP VIEW IF EXISTS temp.\"sys.sql_modules\"");
  Exec(db_,
       "CREATE TEMP VIEW \"sys.sql_modules\"(object_id, definition) AS "
       "SELECT tsql_object_id_of(name), sql FROM main.sqlite_master WHERE type IN ('trigger','view')"
       " AND name NOT LIKE '\\_\\_tsql%' ESCAPE '\\'");
  Exec(db_, "DROP VIEW IF EXISTS temp.\"sys.indexes\"");
  Exec(db_,
       "CREATE TEMP VIEW \"sys.indexes\"(object_id, name, index_id, type, is_unique, is_primary_key) AS "
       "SELECT tsql_object_id_of(tbl_name), name, rowid, 2, 0, 0 FROM main.sqlite_master WHERE type = 'index'");
  Exec(db_, "DROP VIEW IF EXISTS temp.\"sys.index_columns\"");
  Exec(db_,
       "CREATE TEMP VIEW \"sys.index_columns\"(object_id, index_id, column_id, key_ordinal, is_included_column) AS "
       "SELECT 0, 0, 0, 0, 0 WHERE 0");
  Exec(db_, "DROP VIEW IF EXISTS temp.\"INFORMATION_SCHEMA.COLUMNS\"");
  Exec(db_,
       "CREATE TEMP VIEW \"INFORMATION_SCHEMA.COLUMNS\"(TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME,"
       " ORDINAL_POSITION, IS_NULLABLE, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, NUMERIC_PRECISION, NUMERIC_SCALE) AS "
       "SELECT tsql_db_name(), 'dbo', c.table_name, c.column_name, c.ordinal, CASE c.nullable WHEN 1 THEN 'YES' ELSE 'NO' END,"
       " CASE WHEN instr(c.tsql_type,'(') > 0 THEN substr(c.tsql_type, 1, instr(c.tsql_type,'(')-1) ELSE c.tsql_type END,"
       " CASE WHEN c.tsql_type LIKE '%char(max)' THEN -1 WHEN c.tsql_type LIKE '%char(%' THEN"
       "  CAST(substr(c.tsql_type, instr(c.tsql_type,'(')+1) AS INTEGER) END,"
       " CASE WHEN c.tsql_type LIKE '%char%' OR c.tsql_type LIKE '%binary%' THEN 0 ELSE s.prec END, s.scale"
       " FROM main.__tsql_columns c JOIN syscolumns s"
       " ON s.id = tsql_object_id_of(c.table_name) AND s.name = c.column_name");
  Exec(db_, "DROP VIEW IF EXISTS temp.\"INFORMATION_SCHEMA.TABLES\"");
  Exec(db_,
       "CREATE TEMP VIEW \"INFORMATION_SCHEMA.TABLES\"(TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE) AS "
       "SELECT tsql_db_name(), 'dbo', name, CASE xtype WHEN 'U' THEN 'BASE TABLE' ELSE 'VIEW' END"
       " FROM sysobjects WHERE xtype IN ('U','V')");
}

std::vector<std::string> Catalog::TableNames(bool temporary) {
  std::vector<std::string> names;
  sqlite3_stmt* st = nullptr;
  std::string sql = std::string("SELECT name FROM ") + (temporary ? "temp" : "main") +
                    ".sqlite_master WHERE type IN ('table','view') AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'";
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return names;
  while (sqlite3_step(st) == SQLITE_ROW) names.push_back(Col(st, 0));
  sqlite3_finalize(st);
  return names;
}

const TableInfo* Catalog::Find(const std::string& table) {
  std::string key = LowerName(table);
  auto it = cache_.find(key);
  if (it != cache_.end()) return it->second.get();
  auto info = Load(table);
  if (!info) return nullptr;
  cache_[key] = info;
  return info.get();
}

std::shared_ptr<TableInfo> Catalog::Load(const std::string& table) {
  bool temp = !table.empty() && table[0] == '#';
  std::string schema = temp ? "temp" : "main";
  // Does SQLite have it? Catalog views live in temp under their T-SQL names.
  sqlite3_stmt* st = nullptr;
  std::string sql = "SELECT name, type, 0 FROM main.sqlite_master WHERE type IN ('table','view') AND name = ?1 COLLATE NOCASE "
                    "UNION ALL SELECT name, type, 1 FROM temp.sqlite_master WHERE type IN ('table','view') AND name = ?1 COLLATE NOCASE";
  sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr);
  sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
  std::string realName;
  bool isView = false, inTemp = false;
  if (sqlite3_step(st) == SQLITE_ROW) {
    realName = Col(st, 0);
    isView = Col(st, 1) == "view";
    inTemp = sqlite3_column_int(st, 2) != 0;
  }
  sqlite3_finalize(st);
  if (realName.empty()) return nullptr;
  if (inTemp) schema = "temp";

  auto info = std::make_shared<TableInfo>();
  info->name = realName;
  info->temporary = inTemp && !isView;
  info->view = isView;
  std::map<std::string, ColumnInfo> known;
  sql = "SELECT column_name, tsql_type, is_identity, is_computed, nullable, default_text FROM " + schema +
        ".__tsql_columns WHERE table_name = ?1 ORDER BY ordinal";
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(st, 1, realName.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW) {
      ColumnInfo c;
      c.name = Col(st, 0);
      c.type = ParseTypeText(Col(st, 1));
      c.identity = sqlite3_column_int(st, 2) != 0;
      c.computed = sqlite3_column_int(st, 3) != 0;
      c.nullable = sqlite3_column_int(st, 4) != 0;
      c.defaultText = Col(st, 5);
      known[LowerName(c.name)] = c;
    }
    sqlite3_finalize(st);
  }
  // Column order and presence come from SQLite; types from the side catalog.
  sql = "SELECT name, type, \"notnull\", hidden FROM pragma_table_xinfo(?1, ?2)";
  sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr);
  sqlite3_bind_text(st, 1, realName.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(st, 2, schema.c_str(), -1, SQLITE_TRANSIENT);
  while (sqlite3_step(st) == SQLITE_ROW) {
    std::string name = Col(st, 0);
    auto k = known.find(LowerName(name));
    if (k != known.end()) {
      info->columns.push_back(k->second);
    } else {
      ColumnInfo c;
      c.name = name;
      c.type = FromDeclared(Col(st, 1));
      c.nullable = sqlite3_column_int(st, 2) == 0;
      c.computed = sqlite3_column_int(st, 3) >= 2;
      info->columns.push_back(c);
    }
  }
  sqlite3_finalize(st);
  info->IndexColumns();
  return info;
}

void Catalog::Record(const std::string& table, const ColumnInfo& c, int ordinal) {
  bool temp = !table.empty() && table[0] == '#';
  std::string sql = std::string("INSERT OR REPLACE INTO ") + (temp ? "temp" : "main") +
                    ".__tsql_columns(table_name, column_name, ordinal, tsql_type, is_identity, is_computed, nullable,"
                    " default_text) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
    throw std::runtime_error(sqlite3_errmsg(db_));
  sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(st, 2, c.name.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int(st, 3, ordinal);
  std::string type = c.type.ToString();
  sqlite3_bind_text(st, 4, type.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_int(st, 5, c.identity);
  sqlite3_bind_int(st, 6, c.computed);
  sqlite3_bind_int(st, 7, c.nullable);
  if (c.defaultText.empty()) sqlite3_bind_null(st, 8);
  else sqlite3_bind_text(st, 8, c.defaultText.c_str(), -1, SQLITE_TRANSIENT);
  int rc = sqlite3_step(st);
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
  cache_.erase(LowerName(table));
}

void Catalog::Forget(const std::string& table) {
  bool temp = !table.empty() && table[0] == '#';
  sqlite3_stmt* st = nullptr;
  std::string sql = std::string("DELETE FROM ") + (temp ? "temp" : "main") + ".__tsql_columns WHERE table_name = ?1";
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(st);
    sqlite3_finalize(st);
  }
  cache_.erase(LowerName(table));
}

}  // namespace tsql::detail
