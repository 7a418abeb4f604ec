// Schema support: CREATE TABLE with SQL Server types, identity, defaults,
// computed date-only columns, the side catalog and typed results.
#include "BridgeFixture.h"

namespace {

class SchemaTest : public BridgeTest {};

TEST_F(SchemaTest, CreateTableKeepsTheOriginalTypes) {
  Ok("CREATE TABLE dbo.TabCisOrg (ID INT IDENTITY(1,1) NOT NULL, CisloOrg INT NOT NULL, Nazev NVARCHAR(100) NULL,"
     " ICO NVARCHAR(20), Castka NUMERIC(19,6) NOT NULL DEFAULT 0, Aktivni BIT NOT NULL DEFAULT ((1)),"
     " DatPorizeni DATETIME NOT NULL DEFAULT GETDATE(), GUID BINARY(16) NULL, Kurz FLOAT NULL,"
     " DatPorizeni_X AS (CONVERT(DATETIME, CONVERT(DATE, DatPorizeni))),"
     " CONSTRAINT PK__TabCisOrg PRIMARY KEY (ID))");
  EXPECT_TRUE(session.HasTable("TabCisOrg"));
  EXPECT_TRUE(session.HasTable("tabcisorg"));
  EXPECT_TRUE(session.HasColumn("TabCisOrg", "nazev"));
  EXPECT_FALSE(session.HasColumn("TabCisOrg", "Missing"));
  EXPECT_EQ(session.ColumnType("TabCisOrg", "Nazev"), "nvarchar(100)");
  EXPECT_EQ(session.ColumnType("TabCisOrg", "Castka"), "numeric(19,6)");
  EXPECT_EQ(session.ColumnType("TabCisOrg", "GUID"), "binary(16)");
  EXPECT_EQ(session.ColumnType("TabCisOrg", "DatPorizeni_X"), "datetime");

  Ok("INSERT INTO TabCisOrg (CisloOrg, Nazev, Castka, DatPorizeni) VALUES (0, N'Vlastní firma', 12.5, '20240131 13:45:10')");
  auto rs = Rows("SELECT ID, Nazev, Castka, Aktivni, DatPorizeni, DatPorizeni_X, Kurz FROM TabCisOrg");
  ASSERT_EQ(rs.rows.size(), 1u);
  EXPECT_EQ(rs.types, (std::vector<std::string>{"int", "nvarchar(100)", "numeric(19,6)", "bit", "datetime", "datetime", "float"}));
  EXPECT_EQ(rs.rows[0][0].asInt(), 1);
  EXPECT_EQ(rs.rows[0][1].asText(), "Vlastní firma");
  EXPECT_EQ(rs.rows[0][2].kind(), Variant::Kind::Decimal);
  EXPECT_EQ(rs.rows[0][2].asDecimal().toString(), "12.500000");
  EXPECT_EQ(rs.rows[0][3].kind(), Variant::Kind::Bool);
  EXPECT_TRUE(rs.rows[0][3].asBool());
  EXPECT_EQ(rs.rows[0][4].asDate(), (DateTime{2024, 1, 31, 13, 45, 10, 0}));
  EXPECT_EQ(rs.rows[0][5].asDate(), (DateTime{2024, 1, 31, 0, 0, 0, 0}));
  EXPECT_TRUE(rs.rows[0][6].isNull());
}

TEST_F(SchemaTest, IdentityCountsFromItsSeedAndScopeIdentityReturnsIt) {
  Ok("CREATE TABLE T (ID INT IDENTITY(100,1) PRIMARY KEY, A INT)");
  auto v = Value("INSERT T(A) VALUES(1)\rINSERT T(A) VALUES(2)\rSELECT SCOPE_IDENTITY()");
  EXPECT_EQ(v.asDecimal(), Decimal(101));
  // SCOPE_IDENTITY belongs to the batch; @@IDENTITY to the session.
  auto r = session.Execute("SELECT SCOPE_IDENTITY(), @@IDENTITY");
  ASSERT_TRUE(r.lastResult);
  EXPECT_TRUE(r.lastResult->rows[0][0].isNull());
  EXPECT_EQ(r.lastResult->rows[0][1].asDecimal(), Decimal(101));
}

TEST_F(SchemaTest, MultiRowInsertAndInsertSelect) {
  Ok("CREATE TABLE A (K INT NOT NULL, T NVARCHAR(10))\r"
     "CREATE TABLE B (K INT NOT NULL, T NVARCHAR(10), D DATETIME)");
  Ok("INSERT INTO A (K, T) VALUES (1, N'x'), (2, N'y'), (3, NULL)");
  Ok("INSERT INTO B (K, T, D) SELECT K, T, '20240102' FROM A WHERE K > 1");
  auto rs = Rows("SELECT K, T, D FROM B ORDER BY K");
  ASSERT_EQ(rs.rows.size(), 2u);
  EXPECT_EQ(rs.rows[0][0].asInt(), 2);
  EXPECT_EQ(rs.rows[0][2].asDate(), (DateTime{2024, 1, 2, 0, 0, 0, 0}));
  EXPECT_TRUE(rs.rows[1][1].isNull());
}

TEST_F(SchemaTest, UpdateAndDeleteReportRowCount) {
  Ok("CREATE TABLE A (K INT NOT NULL, N NUMERIC(10,2))\rINSERT A VALUES (1, 1.5), (2, 2.5), (3, 3.5)");
  EXPECT_EQ(Value("UPDATE A SET N = N * 2 WHERE K >= 2\rSELECT @@ROWCOUNT").asInt(), 2);
  EXPECT_EQ(Value("SELECT SUM(N) FROM A").asDecimal(), Decimal::parseOrThrow("13.50"));
  EXPECT_EQ(Value("DELETE A WHERE K = 1\rSELECT @@ROWCOUNT").asInt(), 1);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM A").asInt(), 2);
}

TEST_F(SchemaTest, AlterTableAddAndAddColumnKeepTheCatalog) {
  Ok("CREATE TABLE TabCisOrg_EXT (ID INT NOT NULL PRIMARY KEY)");
  Ok("ALTER TABLE TabCisOrg_EXT ADD _EDIFV_DirectoryMsg VARCHAR(100) NULL, _EDIFV_NumMsg INT NULL");
  session.AddColumn("TabCisOrg_EXT", "_formatExportInvoice", "INT");
  session.AddColumn("TabCisOrg_EXT", "_formatExportInvoice", "INT");  // no-op when it exists
  EXPECT_EQ(session.ColumnType("TabCisOrg_EXT", "_EDIFV_DirectoryMsg"), "varchar(100)");
  EXPECT_EQ(session.ColumnType("TabCisOrg_EXT", "_formatExportInvoice"), "int");
  EXPECT_EQ(Value("SELECT COL_LENGTH('TabCisOrg_EXT','_EDIFV_DirectoryMsg')").asInt(), 100);
  EXPECT_EQ(Value("SELECT COLUMNPROPERTY(OBJECT_ID(N'TabCisOrg_EXT',N'U'),N'_EDIFV_NumMsg',N'AllowsNull')").asInt(), 1);
  EXPECT_TRUE(Value("SELECT COLUMNPROPERTY(OBJECT_ID(N'TabCisOrg_EXT',N'U'),N'Nothing',N'AllowsNull')").isNull());
}

TEST_F(SchemaTest, CatalogSurvivesReopening) {
  std::string path = ::testing::TempDir() + "bridge_catalog.db";
  std::remove(path.c_str());
  {
    tsql::Session s(path, Context());
    ASSERT_TRUE(s.Execute("CREATE TABLE P (ID INT IDENTITY, Castka NUMERIC(19,6), Kdy DATETIME)").ok());
    ASSERT_TRUE(s.Execute("INSERT P (Castka, Kdy) VALUES (0.1, '2024-05-06')").ok());
  }
  tsql::Session s(path, Context());
  EXPECT_EQ(s.ColumnType("P", "Castka"), "numeric(19,6)");
  auto r = s.Execute("SELECT Castka, Kdy FROM P");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.lastResult->rows[0][0].asDecimal().toString(), "0.100000");
  EXPECT_EQ(r.lastResult->rows[0][1].asDate(), (DateTime{2024, 5, 6, 0, 0, 0, 0}));
  std::remove(path.c_str());
}

}  // namespace
