// dbo.hp_ExterniTabulka  @Tabulka, @Atribut, @Typ: adds a user attribute column
//   to the table's extension table (created when missing); no-op when it exists.
// dbo.hp_ZapisDoZurnalu  @Druh, @Cislo, @Text: one row of the journal TabZurnal.
// dbo.hp_NajdiPrvniVolny @Tabulka, @Atribut, @Min, @Max, @Where, @Rezerva, @PlnitMezery:
//   the first free number of a column within Min..Max (NULL when none).
#include "simhost/HostProcedures.h"

#include <stdexcept>

#include "simhost/SqlText.h"

namespace simhost {

namespace {

const Variant& argument(const std::vector<Variant>& args, size_t index, const char* procedure) {
  if (index >= args.size())
    throw std::invalid_argument(std::string("Procedura ") + procedure + " očekává parametr č. " +
                                std::to_string(index + 1) + ".");
  return args[index];
}

// Table and column names come from the caller: they must be plain names,
// never pieces of SQL.
std::string checkedName(const Variant& value, const char* what) {
  const std::string name = value.asText();
  if (!IsPlainIdentifier(name)) throw std::invalid_argument(std::string("Neplatný název ") + what + ": '" + name + "'.");
  return name;
}

void run(tsql::Session& session, const std::string& sql) {
  const tsql::BatchResult r = session.Execute(sql);
  if (!r.ok()) throw std::runtime_error(r.errors.front().message);
}

std::optional<tsql::ResultSet> externiTabulka(tsql::Session& session, const std::vector<Variant>& args) {
  const char* self = "dbo.hp_ExterniTabulka";
  const std::string table = checkedName(argument(args, 0, self), "tabulky");
  const std::string column = checkedName(argument(args, 1, self), "atributu");
  const std::string type = argument(args, 2, self).asText();
  if (!IsColumnType(type)) throw std::invalid_argument("Neplatný typ atributu: '" + type + "'.");
  if (!session.HasTable(table)) throw std::invalid_argument("Tabulka " + table + " neexistuje.");
  const std::string ext = table + "_EXT";
  if (!session.HasTable(ext))
    run(session, "CREATE TABLE " + ext + " (ID INT NOT NULL PRIMARY KEY)");
  if (!session.HasColumn(ext, column)) session.AddColumn(ext, column, type);
  return std::nullopt;
}

std::optional<tsql::ResultSet> zapisDoZurnalu(tsql::Session& session, const std::vector<Variant>& args) {
  const char* self = "dbo.hp_ZapisDoZurnalu";
  const std::int64_t druh = argument(args, 0, self).asInt();
  const std::int64_t cislo = argument(args, 1, self).asInt();
  const std::string text = argument(args, 2, self).asText();
  run(session, "INSERT INTO TabZurnal (Druh, Cislo, Text, Autor, DatPorizeni) VALUES (" + std::to_string(druh) + ", " +
                   std::to_string(cislo) + ", " + NQuoted(text) + ", SUSER_SNAME(), GETDATE())");
  return std::nullopt;
}

std::optional<tsql::ResultSet> najdiPrvniVolny(tsql::Session& session, const std::vector<Variant>& args) {
  const char* self = "dbo.hp_NajdiPrvniVolny";
  const std::string table = checkedName(argument(args, 0, self), "tabulky");
  const std::string column = checkedName(argument(args, 1, self), "atributu");
  const std::int64_t min = argument(args, 2, self).asInt();
  const std::int64_t max = argument(args, 3, self).asInt();
  // The condition is the caller's SQL, as in the procedure it stands for.
  const std::string where = args.size() > 4 ? args[4].asText() : std::string();
  const bool fillGaps = args.size() > 6 && args[6].asInt() != 0;

  std::string sql = "SELECT " + column + " FROM " + table + " WHERE " + column + " BETWEEN " + std::to_string(min) +
                    " AND " + std::to_string(max);
  if (!where.empty()) sql += " AND (" + where + ")";
  sql += fillGaps ? " GROUP BY " + column + " ORDER BY " + column : " ORDER BY " + column + " DESC";
  const tsql::BatchResult r = session.Execute(sql);
  if (!r.ok()) throw std::runtime_error(r.errors.front().message);

  std::optional<std::int64_t> found;
  const auto& rows = r.lastResult ? r.lastResult->rows : std::vector<std::vector<Variant>>{};
  if (min <= max) {
    if (fillGaps) {
      std::int64_t candidate = min;
      for (const auto& row : rows) {
        if (row.empty() || row[0].isNullOrEmpty()) continue;
        const std::int64_t used = row[0].asInt();
        if (used > candidate) break;
        if (used == candidate) ++candidate;
      }
      if (candidate <= max) found = candidate;
    } else {
      std::int64_t candidate = min;
      for (const auto& row : rows)
        if (!row.empty() && !row[0].isNullOrEmpty()) {
          candidate = row[0].asInt() + 1;
          break;
        }
      if (candidate <= max) found = candidate;
    }
  }
  tsql::ResultSet result;
  result.columns = {"Volny"};
  result.types = {"int"};
  result.rows.push_back({found ? Variant(*found) : Variant::null()});
  return result;
}

}  // namespace

void RegisterHostProcedures(tsql::Session& session) {
  session.RegisterProcedure("hp_ExterniTabulka", externiTabulka);
  session.RegisterProcedure("hp_ZapisDoZurnalu", zapisDoZurnalu);
  session.RegisterProcedure("hp_NajdiPrvniVolny", najdiPrvniVolny);
}

}  // namespace simhost
