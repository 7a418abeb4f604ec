// The host schema on a fresh database through the T-SQL bridge: every table
// the plug-in touches exists with its deliberate types, date-only columns keep
// the date, a second creation reports the bridge's error with its line.

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>

#include <sqlite3.h>

#include "simhost/bridge/TsqlSession.h"
#include "simhost/schema/HostSchema.h"
#include "tests/schema/SchemaTestSupport.h"

namespace {

using schema_test::FreshSession;
using schema_test::QueryRows;

// Creates the host's tables in new databases and checks that they behave as the ERP's SQL Server
// would: types, defaults, text comparison, constraints and error texts. Most statements go through
// the T-SQL bridge, which runs them on SQLite; the index test also asks SQLite directly, since
// only it can tell how a lookup will run. Each test opens its own session and calls
// CreateHostSchema before anything else touches the tables. The schema must be created once per
// database, which the last test confirms by trying it twice.
TEST(HostSchema, BuildsEveryHostTableOnAFreshDatabase) {
  auto s = FreshSession("schema_fresh");
  EXPECT_FALSE(simhost::HasHostSchema(*s));
  simhost::CreateHostSchema(*s);
  EXPECT_TRUE(simhost::HasHostSchema(*s));

  for (const char* table :
       {"TabDokladyZbozi", "TabDokladyZbozi_EXT", "TabPohybyZbozi", "TabPohybyZbozi_EXT", "TabOZTxtPol",
        "TabOZSumaceCen", "TabDPH", "TabCisOrg", "TabCisOrg_EXT", "TabKmenZbozi", "TabKmenZbozi_EXT", "TabStavSkladu",
        "TabKodMen", "TabKodMen_EXT", "TabMJ", "TabMJ_EXT", "TabBankSpojeni", "TabPenezniUstavy", "TabDruhDokZbo",
        "TabDruhDokZbo_EXT", "TabBarCodeZbo", "TabSoz", "TabSozNa", "TabParKontr", "TabParPolKontr", "TabOdvolavky",
        "TabTermOdvolavky", "TabUzivAtr", "TabExtKom", "TabPluginInfo", "TabUziv", "TabUserCfg", "TabHGlob",
        "TabExtHlasky", "TabSkupinaExt", "TabObecnyPrehled", "TabVelikostEditOkna", "TabZurnal"})
    EXPECT_TRUE(s->HasTable(table)) << table;
}

// The type is written as ColumnType returns it, with length or precision, so the comparison is one
// of plain text.
struct TypeCase {
  const char* table;
  const char* column;
  const char* type;
};

TEST(HostSchema, DeclaresTheTypesTheHostHas) {
  auto s = FreshSession("schema_types");
  simhost::CreateHostSchema(*s);
  const TypeCase cases[] = {
      {"TabExtKom", "GUID", "binary(16)"},
      {"TabExtKom", "Parametry", "nvarchar(max)"},
      {"TabDokladyZbozi", "SumaValBezDPH", "numeric(19,6)"},
      {"TabDokladyZbozi", "Kurz", "numeric(19,6)"},
      {"TabDokladyZbozi", "JednotkaMeny", "int"},
      {"TabDokladyZbozi", "DruhPohybuZbo", "tinyint"},
      {"TabDokladyZbozi", "ParovaciZnak", "nvarchar(20)"},
      {"TabDokladyZbozi", "DatPorizeni", "datetime"},
      {"TabPohybyZbozi", "Mnozstvi", "numeric(19,6)"},
      {"TabPohybyZbozi", "SazbaDPH", "numeric(5,2)"},
      {"TabOZSumaceCen", "SazbaDPH", "numeric(5,2)"},
      {"TabCisOrg", "CisloOrg", "int"},
      {"TabPluginInfo", "ZmenyOK", "bit"},
      {"TabPluginInfo", "VerzePluginu", "nvarchar(12)"},
      {"TabPluginInfo", "DatumInstalace", "datetime"},
      {"TabUzivAtr", "HromadneZmenyAtr", "bit"},
      {"TabUzivAtr", "JeKonverzeSQLSkript", "bit"},
      {"TabUzivAtr", "GenerujVazbu", "bit"},
      {"TabHGlob", "Legislativa", "int"},
  };
  // A change of precision fails here too: numeric(19,4) in place of numeric(19,6) would cut the
  // amounts and exchange rates.
  for (const TypeCase& c : cases) EXPECT_EQ(s->ColumnType(c.table, c.column), c.type) << c.table << "." << c.column;
  // user attributes are the installation's, not the base schema's
  EXPECT_FALSE(s->HasColumn("TabCisOrg_EXT", "_formatExportInvoice"));
}

TEST(HostSchema, DateOnlyColumnsDropTheTime) {
  auto s = FreshSession("schema_dates");
  simhost::CreateHostSchema(*s);
  // The columns ending in _X are not in the INSERT; they follow from the columns they are named
  // after. The INSERT and the SELECT run as one batch, and the rows returned are those of the
  // SELECT.
  const auto rows = QueryRows(*s,
                              "INSERT INTO TabDokladyZbozi (DruhPohybuZbo, RadaDokladu, PoradoveCislo, Mena, DatPorizeni, DUZP,"
                              " DatPovinnostiFa) VALUES (13, N'100', 1, N'CZK', '20260202 13:45:10', '20260131 23:59:59', NULL)\n"
                              "SELECT DatPorizeni_X, DUZP_X, DatPovinnostiFa_X FROM TabDokladyZbozi");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0].asDate(), (DateTime{2026, 2, 2, 0, 0, 0, 0}));
  // One second before midnight stays on 31 January: the time is cut off, not rounded to the next
  // day.
  EXPECT_EQ(rows[0][1].asDate(), (DateTime{2026, 1, 31, 0, 0, 0, 0}));
  // A date that was not filled in stays NULL and does not turn into some first day of the
  // calendar.
  EXPECT_TRUE(rows[0][2].isNull());
}

TEST(HostSchema, HoldsOneSettingsRowAndFillsDefaults) {
  auto s = FreshSession("schema_defaults");
  simhost::CreateHostSchema(*s);
  // Nothing is inserted beforehand, so the single row has to come from the creation of the schema
  // itself.
  auto rows = QueryRows(*s, "SELECT Legislativa FROM TabHGlob");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0].asInt(), 0);
  // the editor's INSERT names no login: the row belongs to the connected user
  rows = QueryRows(*s,
                   "INSERT TabVelikostEditOkna(FormIdent, FormLeft, FormTop, FormWidth, FormHeight, Maximized)"
                   " VALUES(N'29', 10, 20, 800, 600, 0)\n"
                   "SELECT COUNT(*) FROM TabVelikostEditOkna WHERE LoginName = SUSER_SNAME() AND FormIdent = N'29'");
  // The query compares with SUSER_SNAME(), so it counts the row only if the default filled in the
  // same login that the session reports.
  EXPECT_EQ(rows[0][0].asInt(), 1);
}

TEST(HostSchema, TextColumnsCompareIgnoringCase) {
  auto s = FreshSession("schema_case");
  simhost::CreateHostSchema(*s);
  // SQLite compares text by its bytes unless a column is declared otherwise, so this match depends
  // on the collation given in the schema. Without it, searches that work on the real host would
  // find nothing here.
  const auto rows = QueryRows(*s,
                              "INSERT INTO TabCisOrg (CisloOrg, Nazev) VALUES (5, N'Skoda Auto')\n"
                              "SELECT CisloOrg FROM TabCisOrg WHERE Nazev = N'SKODA AUTO'");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0].asInt(), 5);
}

// Each per-document lookup of the export follows one of these keys; without an
// index leading with the column SQLite scans the whole table for every document.
TEST(HostSchema, IndexesTheForeignKeysTheExportFollows) {
  auto s = FreshSession("schema_indexes");
  simhost::CreateHostSchema(*s);
  // Pairs of a table and the column that has to come first in one of its indexes. A new lookup by
  // another key belongs in this list.
  const std::pair<const char*, const char*> keys[] = {
      {"TabPohybyZbozi", "IDDoklad"},   {"TabPohybyZbozi", "IDOldPolozka"}, {"TabPohybyZbozi", "IDZboSklad"},
      {"TabOZTxtPol", "IDDoklad"},      {"TabOZSumaceCen", "IDDoklad"},     {"TabStavSkladu", "IDKmenZbozi"},
      {"TabBarCodeZbo", "IDKmenZbo"},   {"TabSozNa", "IDKmenZbo"},          {"TabBankSpojeni", "IDOrg"},
      {"TabDokladyZbozi", "CisloOrg"},  {"TabDokladyZbozi", "NavaznyDobropis"},
      {"TabTermOdvolavky", "IDOdvolavky"}, {"TabOdvolavky", "IDKontrakt"}};
  for (const auto& [table, column] : keys) {
    // The view as the bridge offers it. It only shows that the table has some index; which column
    // leads it is asked of SQLite below.
    const auto rows = QueryRows(*s, std::string("SELECT COUNT(*) FROM sys.indexes WHERE object_id = OBJECT_ID(N'") + table + "')");
    EXPECT_GT(rows[0][0].asInt(), 0) << table;
    sqlite3_stmt* st = nullptr;
    // Prepared on the raw handle, so this is SQLite's own SQL and is not translated. The join
    // lists the columns of each index of the table, and seqno 0 is the leading one; an index with
    // the column in second place would not serve the lookup.
    ASSERT_EQ(sqlite3_prepare_v2(s->handle(),
                                 "SELECT COUNT(*) FROM pragma_index_list(?1) l JOIN pragma_index_info(l.name) i"
                                 " WHERE i.seqno = 0 AND i.name = ?2",
                                 -1, &st, nullptr),
              SQLITE_OK);
    // SQLITE_STATIC makes SQLite keep the pointer without copying, which is fine for string
    // literals as they outlive the statement.
    sqlite3_bind_text(st, 1, table, -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 2, column, -1, SQLITE_STATIC);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // Exactly one: no index means a full scan, and two with the same leading column would be a
    // duplicate to maintain on each write.
    EXPECT_EQ(sqlite3_column_int(st, 0), 1) << table << "." << column;
    // Each round prepares a new statement, and an unfinalized one would keep the database from
    // closing.
    sqlite3_finalize(st);
  }
  // and the translated lookup uses it
  sqlite3_stmt* plan = nullptr;
  // The prefix is added after the translation because EXPLAIN QUERY PLAN belongs to SQLite and not
  // to T-SQL. What gets examined is thus the statement as it would really run.
  const std::string sql = "EXPLAIN QUERY PLAN " + s->Translate("SELECT pz.ID FROM TabPohybyZbozi pz WHERE pz.IDDoklad = 7");
  ASSERT_EQ(sqlite3_prepare_v2(s->handle(), sql.c_str(), -1, &plan, nullptr), SQLITE_OK);
  // The fourth column of each plan row holds the readable description; a plan may have several
  // rows, so they are joined.
  std::string detail;
  while (sqlite3_step(plan) == SQLITE_ROW) detail += reinterpret_cast<const char*>(sqlite3_column_text(plan, 3));
  sqlite3_finalize(plan);
  // The index carries its table's name in front, joined by two underscores. The plan of a full
  // scan would not name it.
  EXPECT_NE(detail.find("INDEX TabPohybyZbozi__IX_TabPohybyZbozi_IDDoklad"), std::string::npos) << detail;
}

// One batch run against the fixture, with the error it must raise.
struct ConstraintCase {
  const char* name;
  // May hold several statements; the last case needs four.
  const char* batch;
  int error;  // 0: the batch succeeds
  // Compared in full, so it includes the names of the database, table, column and constraint.
  // Empty when the batch is to succeed.
  const char* message;
};

// One document (ID 1) with one goods item on stock record 1 of stock card 1, a VAT summary row,
// a text item and extension rows; each case then breaks or keeps one rule.
TEST(HostSchema, EnforcesTheErpsNotNullsAndForeignKeys) {
  // The numbers are SQL Server's: 515 for a NULL in a required column, 547 for a broken foreign
  // key, 4712 and 3726 for truncating or dropping a referenced table. A child without its parent
  // is reported as a FOREIGN KEY conflict that names the parent table, a parent with children left
  // as a REFERENCE conflict that names the child. The document has several kinds of children, and
  // the message names the VAT summary.
  const ConstraintCase cases[] = {
      {"document without currency", "INSERT INTO TabDokladyZbozi (DruhPohybuZbo, RadaDokladu, PoradoveCislo) VALUES (13, N'100', 2)",
       515, "Cannot insert the value NULL into column 'Mena', table 'Vodovi.dbo.TabDokladyZbozi'; column does not allow nulls. INSERT fails."},
      {"document total set to NULL", "UPDATE TabDokladyZbozi SET SumaValBezDPH = NULL WHERE ID = 1", 515,
       "Cannot insert the value NULL into column 'SumaValBezDPH', table 'Vodovi.dbo.TabDokladyZbozi'; column does not allow nulls. UPDATE fails."},
      {"item amount set to NULL", "UPDATE TabPohybyZbozi SET CCbezDaniValPoS = NULL", 515,
       "Cannot insert the value NULL into column 'CCbezDaniValPoS', table 'Vodovi.dbo.TabPohybyZbozi'; column does not allow nulls. UPDATE fails."},
      {"item of no document", "INSERT INTO TabPohybyZbozi (IDDoklad, IDZboSklad, Mnozstvi) VALUES (99, 1, 1)", 547,
       "The INSERT statement conflicted with the FOREIGN KEY constraint \"FK_TabPohybyZbozi_IDDoklad\". The conflict "
       "occurred in database \"Vodovi\", table \"dbo.TabDokladyZbozi\", column 'ID'."},
      {"item on no stock record", "UPDATE TabPohybyZbozi SET IDZboSklad = 99", 547,
       "The UPDATE statement conflicted with the FOREIGN KEY constraint \"FK_TabPohybyZbozi_IDZboSklad\". The conflict "
       "occurred in database \"Vodovi\", table \"dbo.TabStavSkladu\", column 'ID'."},
      {"stock record of no stock card", "INSERT INTO TabStavSkladu (IDSklad, IDKmenZbozi) VALUES (N'001', 99)", 547,
       "The INSERT statement conflicted with the FOREIGN KEY constraint \"FK_TabStavSkladu_IDKmenZbozi\". The conflict "
       "occurred in database \"Vodovi\", table \"dbo.TabKmenZbozi\", column 'ID'."},
      {"text item of no document", "INSERT INTO TabOZTxtPol (IDDoklad, Popis) VALUES (99, N'x')", 547,
       "The INSERT statement conflicted with the FOREIGN KEY constraint \"FK_TabOZTxtPol_IDDoklad\". The conflict "
       "occurred in database \"Vodovi\", table \"dbo.TabDokladyZbozi\", column 'ID'."},
      {"VAT summary of no document", "INSERT INTO TabOZSumaceCen (IDDoklad, Poradi) VALUES (99, 1)", 547,
       "The INSERT statement conflicted with the FOREIGN KEY constraint \"FK_TabOZSumaceCen_IDDoklad\". The conflict "
       "occurred in database \"Vodovi\", table \"dbo.TabDokladyZbozi\", column 'ID'."},
      {"extension row of no organisation", "INSERT INTO TabCisOrg_EXT (ID) VALUES (99)", 547,
       "The INSERT statement conflicted with the FOREIGN KEY constraint \"FK_TabCisOrg_EXT_ID\". The conflict "
       "occurred in database \"Vodovi\", table \"dbo.TabCisOrg\", column 'ID'."},
      {"document that still has items", "DELETE FROM TabDokladyZbozi WHERE ID = 1", 547,
       "The DELETE statement conflicted with the REFERENCE constraint \"FK_TabOZSumaceCen_IDDoklad\". The conflict "
       "occurred in database \"Vodovi\", table \"dbo.TabOZSumaceCen\", column 'IDDoklad'."},
      {"stock card still stocked", "DELETE FROM TabKmenZbozi", 547,
       "The DELETE statement conflicted with the REFERENCE constraint \"FK_TabStavSkladu_IDKmenZbozi\". The conflict "
       "occurred in database \"Vodovi\", table \"dbo.TabStavSkladu\", column 'IDKmenZbozi'."},
      {"truncating a referenced table", "TRUNCATE TABLE TabStavSkladu", 4712,
       "Cannot truncate table 'TabStavSkladu' because it is being referenced by a FOREIGN KEY constraint."},
      {"dropping a referenced table", "DROP TABLE TabKmenZbozi", 3726,
       "Could not drop object 'TabKmenZbozi' because it is referenced by a FOREIGN KEY constraint."},
      {"children first, then the document and its extension row",
       "DELETE FROM TabPohybyZbozi\nDELETE FROM TabOZTxtPol\nDELETE FROM TabOZSumaceCen\nDELETE FROM TabDokladyZbozi", 0, ""},
  };
  // Parents come before children, as the foreign keys demand. The rows refer to each other as 1
  // because a new database numbers each table from 1.
  const char* fixture =
      "INSERT INTO TabKmenZbozi (SkupZbo, RegCis, Nazev1) VALUES (N'100', N'A-1', N'Díl')\n"
      "INSERT INTO TabStavSkladu (IDSklad, IDKmenZbozi) VALUES (N'001', 1)\n"
      "INSERT INTO TabCisOrg (CisloOrg, Nazev) VALUES (1, N'Odběratel')\n"
      "INSERT INTO TabCisOrg_EXT (ID) VALUES (1)\n"
      "INSERT INTO TabDokladyZbozi (DruhPohybuZbo, RadaDokladu, PoradoveCislo, Mena, CisloOrg) VALUES (13, N'100', 1, N'EUR', 1)\n"
      "INSERT INTO TabDokladyZbozi_EXT (ID) VALUES (1)\n"
      "INSERT INTO TabPohybyZbozi (IDDoklad, IDZboSklad, Mnozstvi) VALUES (1, 1, 2)\n"
      "INSERT INTO TabOZTxtPol (IDDoklad, Popis) VALUES (1, N'Doprava')\n"
      "INSERT INTO TabOZSumaceCen (IDDoklad, Poradi) VALUES (1, 1)";
  for (const auto& c : cases) {
    // A new database for each case, since the last one deletes rows and the IDs have to start from
    // 1 again.
    auto s = FreshSession("schema_constraints");
    simhost::CreateHostSchema(*s);
    // If the fixture itself broke a rule, the case would report the wrong error, so the test stops
    // here.
    ASSERT_TRUE(s->Execute(fixture).ok()) << c.name;
    auto r = s->Execute(c.batch);
    if (c.error == 0) {
      EXPECT_TRUE(r.ok()) << c.name << ": " << (r.ok() ? "" : r.errors[0].message);
      // The batch never deletes the extension row, so its absence shows that it goes together with
      // its document.
      EXPECT_EQ(QueryRows(*s, "SELECT COUNT(*) FROM TabDokladyZbozi_EXT")[0][0].asInt(), 0) << c.name;
      continue;
    }
    ASSERT_FALSE(r.ok()) << c.name;
    // The first error is the one that counts; reading it is possible because the line above has
    // ruled out success.
    EXPECT_EQ(r.errors[0].number, c.error) << c.name;
    EXPECT_EQ(r.errors[0].message, c.message) << c.name;
    // the failed statement changed nothing
    EXPECT_EQ(QueryRows(*s, "SELECT COUNT(*) FROM TabDokladyZbozi")[0][0].asInt(), 1) << c.name;
    // Still on stock record 1, so an UPDATE that was refused has not left its new value behind.
    EXPECT_EQ(QueryRows(*s, "SELECT COUNT(*) FROM TabPohybyZbozi WHERE IDZboSklad = 1")[0][0].asInt(), 1) << c.name;
  }
}

TEST(HostSchema, SecondCreationReportsTheBridgeErrorWithItsLine) {
  auto s = FreshSession("schema_twice");
  simhost::CreateHostSchema(*s);
  // Caught by hand because the message has to be read as well as the type. The comma in the text
  // searched for ends the number, so 120 would not pass for 12.
  try {
    simhost::CreateHostSchema(*s);
    // Reached only if the second creation goes through, which would mean that existing tables are
    // silently accepted.
    FAIL() << "creating the tables again must fail";
  } catch (const std::runtime_error& e) {
    // the first statement of the DDL is the first to fail
    EXPECT_NE(std::string(e.what()).find("line 12,"), std::string::npos) << e.what();
  }
}

}  // namespace
