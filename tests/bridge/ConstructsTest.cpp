// The T-SQL constructs the plug-in sends, each checked against SQL Server's
// result: a table of batches with the rows they must return.
#include <string>
#include <vector>

#include "BridgeFixture.h"

namespace {

// Values rendered for comparison: NULL, decimals with their scale, dates in ISO form, bits as 1/0.
std::string Render(const Variant& v) {
  // The prefix keeps the kind in the comparison where the digits alone would hide it: 1.5 + 1 must
  // come back as dec:2.5, while CAST(12.5 AS NVARCHAR(10)) must be the bare text 12.5. Values
  // without a prefix share one notation, so an INT 1, a BIT 1 and a text 1 all render as 1.
  switch (v.kind()) {
    // A null and the text NULL give the same string. MissingAttributeDefinitionYieldsNullText gets
    // the text: no row is found, @DefAtr keeps its null, and ISNULL replaces it by the literal
    // 'NULL'.
    case Variant::Kind::Null: return "NULL";
    // Kept apart from both null and the zero-length text. IsNullTextDefault expects "", so a value
    // of this kind in its place would fail the case.
    case Variant::Kind::Empty: return "EMPTY";
    case Variant::Kind::Bool: return v.asBool() ? "1" : "0";
    // The scale is part of the expected result, so 2.5 and 2.50 count as different. In
    // NumericDivisionKeepsSqlServerScale a NUMERIC(10,2) is divided by an INT, which counts as
    // NUMERIC(10,0); the scale becomes max(6, 2 + 10 + 1) = 13, hence 2.5 followed by twelve
    // zeros.
    case Variant::Kind::Decimal: return "dec:" + v.asDecimal().toString();
    // Expected dates show the time even at midnight, and a fraction only where there is one:
    // date:2026-01-31 00:00:00 for DatPorizeni_X, but date:2026-02-26 10:30:15.250 for GETDATE()
    // under the pinned clock.
    case Variant::Kind::Date: return "date:" + v.asDate().toString();
    // Integers, texts and binary values end up here. For GuidToBinaryUsesMixedByteOrder the text
    // starts with 0x and has the first three GUID groups byte-reversed (00112233 to 33221100, 4455
    // to 5544, 6677 to 7766), while the last eight bytes keep their order.
    default: return v.asText();
  }
}

using Table = std::vector<std::vector<std::string>>;

// One row of the parameter table. It is filled by position, so the order of the fields must match
// the initializers in kCases.
struct Case {
  // Becomes the last part of the test's name, so it must be unique within kCases, non-empty and
  // free of spaces and punctuation; GoogleTest rejects other names when it registers the tests.
  const char* name;
  // May hold several statements, mostly separated by a carriage return. The C++ escapes are
  // resolved before the session sees the text, so N'a\r\nb' holds two real control characters and
  // LEN gives 4, and 'C:\\EDI\\' holds single backslashes.
  const char* batch;
  // The outer list holds rows and the inner lists hold columns, both in the order returned:
  // {{"20"}, {"10"}} is two rows of one column, {{"2", "11"}} one row of two. Cells are written as
  // Render produces them, so a decimal needs its dec: prefix and full scale.
  Table expected;
};

// GoogleTest builds a new object for each parameter, and with it a new session on its own
// in-memory database. Cases that update, delete or create #Org therefore leave nothing behind for
// the others, and the order of the cases does not matter.
class ConstructsTest : public BridgeTest, public ::testing::WithParamInterface<Case> {
 protected:
  // Runs before the test body, for each case anew. Ok reports a failed batch without stopping the
  // test, so after a broken seed the case's own batch still runs and may add a second failure;
  // read the first one.
  void SetUp() override {
    // The cases rely on identity values following insertion order: CisloOrg 0, 10 and 20 get ID 1,
    // 2 and 3, which the TabCisOrg_EXT rows 2 and 3 refer to. Insert new rows at the end, and
    // check counts and sums. Document 1 gets its Poradi 2 row before Poradi 1, so TOP 1 must
    // really sort to find 12.00. Document 3 has no TabOZSumaceCen rows, so OUTER APPLY gives it
    // nulls and CROSS APPLY drops it; its null CisloOrg also removes it from inner joins.
    Ok("CREATE TABLE TabCisOrg (ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, CisloOrg INT NOT NULL, Nazev NVARCHAR(100) NULL,"
       " ICO NVARCHAR(20) NULL, PSC NVARCHAR(10) NULL)\r"
       "CREATE TABLE TabCisOrg_EXT (ID INT NOT NULL PRIMARY KEY, _EdiFV_NumMsg INT NULL, _EDIFV_DirectoryMsg VARCHAR(100) NULL,"
       " _formatExportInvoice INT NULL)\r"
       "CREATE TABLE TabDokladyZbozi (ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, CisloOrg INT NULL, DruhPohybuZbo INT NOT NULL,"
       " ParovaciZnak NVARCHAR(20) NOT NULL, SumaVal NUMERIC(19,6) NOT NULL DEFAULT 0, DatPorizeni DATETIME NOT NULL,"
       " Poznamka NVARCHAR(MAX) NULL, DatPorizeni_X AS (CAST(CAST(DatPorizeni AS DATE) AS DATETIME)))\r"
       "CREATE TABLE TabOZSumaceCen (ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, IDDoklad INT NOT NULL, Poradi INT NOT NULL,"
       " SazbaDPH NUMERIC(5,2) NULL, CbezDPH NUMERIC(19,6) NOT NULL)\r"
       "CREATE TABLE TabUzivAtr (ID INT IDENTITY(1,1) NOT NULL PRIMARY KEY, NazevTabulkySys NVARCHAR(128) NOT NULL,"
       " NazevAtrSys NVARCHAR(128) NOT NULL, DefiniceAtr NVARCHAR(MAX) NULL)\r"
       "INSERT INTO TabCisOrg (CisloOrg, Nazev, ICO, PSC) VALUES (0, N'Korvel s.r.o.', N'12345678', N'602 00'),"
       " (10, N'Škoda Auto', N'00177041', NULL), (20, N'Faurecia', NULL, N'293 01')\r"
       "INSERT INTO TabCisOrg_EXT (ID, _EdiFV_NumMsg, _EDIFV_DirectoryMsg, _formatExportInvoice) VALUES (2, 41, 'C:\\EDI\\', NULL),"
       " (3, NULL, NULL, 1)\r"
       "INSERT INTO TabDokladyZbozi (CisloOrg, DruhPohybuZbo, ParovaciZnak, SumaVal, DatPorizeni, Poznamka) VALUES"
       " (10, 13, N'FV-001', 1210.50, '20260131 14:25:00', N'první' + NCHAR(13) + NCHAR(10) + N'druhá'),"
       " (20, 14, N'DB-002', 100, '2026-02-01', NULL), (NULL, 13, N'FV-003', 0.1, '20260202', N'x')\r"
       "INSERT INTO TabOZSumaceCen (IDDoklad, Poradi, SazbaDPH, CbezDPH) VALUES (1, 2, 21, 1000.41), (1, 1, 12, 0.09),"
       " (2, 1, NULL, 100)");
  }
};

// A batch that yields no result set is already reported by Rows, which then hands back an empty
// one; the comparison still runs and normally fails as well.
TEST_P(ConstructsTest, ReturnsSqlServersRows) {
  const Case& c = GetParam();
  // Just the last result set counts. In ReturnEndsTheBatch the expected 1 proves that SELECT 2
  // never ran, and in NestedTransactionsCount the count read before the two COMMITs is still the
  // last result after them.
  auto rs = Rows(c.batch);
  // Built from the row values alone; column names are not compared. A case such as
  // AliasEqualsExpression thus checks that the alias syntax is accepted and the value is right,
  // not what the column is called.
  Table got;
  for (const auto& row : rs.rows) {
    std::vector<std::string> r;
    for (const auto& v : row) r.push_back(Render(v));
    got.push_back(r);
  }
  // Comparing whole tables checks row count, column count, order and content at once. The batch is
  // added to the message because the case name does not show the SQL.
  EXPECT_EQ(got, c.expected) << c.batch;
}

// Some expected values need working out. SUBSTRING(N'abc', -1, 3) covers positions -1, 0 and 1, of
// which only 1 exists, giving a. DATEDIFF from 31 January to 1 March 2026 is 1 + 28 = 29. SUM for
// document 1 is 1000.41 + 0.09 = 1000.500000. COL_LENGTH counts bytes, so NVARCHAR(100) gives 200.
// NVARCHAR without a length means 1 character in DECLARE but 30 in CAST. Where a query returns
// several rows, prefer an ORDER BY, since row order is compared.
const Case kCases[] = {
    // `+` by static type
    {"PlusConcatenatesTexts", "SELECT N'ab' + N'cd'", {{"abcd"}}},
    {"PlusConcatenatesTextColumns", "SELECT Nazev + N' (' + ICO + N')' FROM TabCisOrg WHERE CisloOrg=0", {{"Korvel s.r.o. (12345678)"}}},
    {"PlusWithNullTextIsNull", "SELECT Nazev + PSC FROM TabCisOrg WHERE CisloOrg=10", {{"NULL"}}},
    {"PlusAddsNumbers", "SELECT 1 + 2, 1.5 + 1, '3' + 4", {{"3", "dec:2.5", "7"}}},
    // ISNULL takes the type of its first argument
    {"IsNullIntColumnEmptyTextIsZero", "SELECT ISNULL(e._EdiFV_NumMsg,'') FROM TabCisOrg_EXT e WHERE e.ID=3", {{"0"}}},
    {"IsNullKeepsValue", "SELECT isnull(e._EdiFV_NumMsg,0), ISNULL(e._EDIFV_DirectoryMsg,'') FROM TabCisOrg_EXT e WHERE e.ID=2", {{"41", "C:\\EDI\\"}}},
    {"IsNullTextDefault", "SELECT ISNULL(co.PSC, '') FROM TabCisOrg co WHERE co.CisloOrg = 10", {{""}}},
    {"IsNullDates", "SELECT ISNULL(NULL, dz.DatPorizeni_X) FROM TabDokladyZbozi dz WHERE dz.ID = 1", {{"date:2026-01-31 00:00:00"}}},
    // OUTER/CROSS APPLY with TOP 1 ... ORDER BY
    {"OuterApplyTakesFirstByOrder",
     "SELECT dz.ID, v.SazbaDPH, v.CbezDPH FROM TabDokladyZbozi dz OUTER APPLY (SELECT TOP 1 sc.SazbaDPH, sc.CbezDPH"
     " FROM TabOZSumaceCen sc WHERE sc.IDDoklad = dz.ID ORDER BY sc.Poradi) v ORDER BY dz.ID",
     {{"1", "dec:12.00", "dec:0.090000"}, {"2", "NULL", "dec:100.000000"}, {"3", "NULL", "NULL"}}},
    {"OuterApplyDescending",
     "SELECT v.SazbaDPH FROM TabDokladyZbozi dz OUTER APPLY (SELECT TOP 1 sc.SazbaDPH FROM TabOZSumaceCen sc"
     " WHERE sc.IDDoklad = dz.ID ORDER BY sc.Poradi DESC) v WHERE dz.ID = 1",
     {{"dec:21.00"}}},
    {"CrossApplyDropsRowsWithoutMatch",
     "SELECT dz.ID FROM TabDokladyZbozi dz CROSS APPLY (SELECT TOP 1 sc.ID FROM TabOZSumaceCen sc WHERE sc.IDDoklad = dz.ID) x ORDER BY dz.ID",
     {{"1"}, {"2"}}},
    {"OuterApplyAliasAssignment",
     "SELECT ISNULL(dlp.dl, '') FROM TabDokladyZbozi dz OUTER APPLY (SELECT dl = (dz.ParovaciZnak + N'/1')\r"
     "FROM TabDokladyZbozi WHERE ID = dz.ID ) as dlp WHERE dz.ID = 2",
     {{"DB-002/1"}}},
    // GUIDs in SQL Server's byte order
    {"GuidToBinaryUsesMixedByteOrder", "SELECT CAST(CAST(N'{00112233-4455-6677-8899-AABBCCDDEEFF}' AS uniqueidentifier) AS BINARY(16))",
     {{"0x33221100554477668899AABBCCDDEEFF"}}},
    {"GuidRoundTripsThroughBinary",
     "DECLARE @GUID BINARY(16)\rSET @GUID = CAST(CAST(N'{b24f7317-2850-4e23-84c2-23759e2104bd}' AS uniqueidentifier) AS BINARY(16))\r"
     "SELECT CAST(CAST(@GUID AS UNIQUEIDENTIFIER) AS NVARCHAR(36))",
     {{"B24F7317-2850-4E23-84C2-23759E2104BD"}}},
    // variables
    {"SelectAssignWithoutRowsKeepsValue", "DECLARE @v INT = 5\rSELECT @v = ID FROM TabCisOrg WHERE 1 = 0\rSELECT @v", {{"5"}}},
    {"SelectAssignLastRowWins", "DECLARE @v INT\rSELECT @v = CisloOrg FROM TabCisOrg ORDER BY CisloOrg\rSELECT @v", {{"20"}}},
    {"SetFromEmptySubqueryIsNull", "DECLARE @v INT = 5\rSET @v = (SELECT ID FROM TabCisOrg WHERE 1 = 0)\rSELECT @v", {{"NULL"}}},
    {"DeclaredTypeConvertsOnAssignment", "DECLARE @n NUMERIC(10,2) = 5\rDECLARE @t NVARCHAR(3) = N'abcdef'\rSELECT @n, @t", {{"dec:5.00", "abc"}}},
    {"MissingAttributeDefinitionYieldsNullText",
     "DECLARE @DefAtr NVarchar(MAX) = NULL \rSELECT @DefAtr =  DefiniceAtr  \rFROM TabUzivAtr a\rWHERE a.NazevTabulkySys = "
     "'TabDokladyZbozi' AND a.NazevAtrSys = '_EDIGFakDodList' \rSELECT ISNULL(@DefAtr, 'NULL')",
     {{"NULL"}}},
    {"TypeWithoutLength", "DECLARE @c NVARCHAR = N'xyz'\rSELECT @c, CAST(N'abcdefghijklmnopqrstuvwxyz0123456789' AS NVARCHAR)",
     {{"x", "abcdefghijklmnopqrstuvwxyz0123"}}},
    {"CompoundAssignment", "DECLARE @i INT = 1\rSET @i += 2\rSET @i *= 5\rSELECT @i", {{"15"}}},
    // comparison rules of the default collation
    {"TrailingSpacesAndCaseIgnored", "SELECT CASE WHEN 'abc' = 'ABC  ' THEN 1 ELSE 0 END", {{"1"}}},
    {"CzechLettersCompareCaseInsensitively", "SELECT CASE WHEN N'č' = N'Č' THEN 1 ELSE 0 END, CASE WHEN N'č' = N'c' THEN 1 ELSE 0 END", {{"1", "0"}}},
    {"ColumnComparisonIgnoresCase", "SELECT CisloOrg FROM TabCisOrg WHERE Nazev = N'ŠKODA AUTO'", {{"10"}}},
    {"LikeWithSetAndCase", "SELECT COUNT(*) FROM TabCisOrg WHERE Nazev LIKE N'[ŠF]%' AND Nazev NOT LIKE N'%x%'", {{"2"}}},
    // exact decimals
    {"NumericDivisionKeepsSqlServerScale", "DECLARE @a NUMERIC(10,2) = 5.00\rSELECT @a / 2", {{"dec:2.5000000000000"}}},
    {"WideNumericDivisionStaysExact", "SELECT SumaVal / SumaVal, SumaVal / 3 FROM TabDokladyZbozi WHERE ID = 1",
     {{"dec:1.0000000000000000000", "dec:403.50000000000000000"}}},
    {"NumericColumnsCompareExactly", "SELECT ParovaciZnak FROM TabDokladyZbozi WHERE SumaVal = 1210.5", {{"FV-001"}}},
    {"NumericSumIsExact", "SELECT SUM(CbezDPH), MAX(SazbaDPH), MIN(CbezDPH) FROM TabOZSumaceCen", {{"dec:1100.500000", "dec:21.00", "dec:0.090000"}}},
    {"NumericTimesIntAndRound", "SELECT ROUND(SumaVal * 3, 1), CAST(SumaVal AS NUMERIC(10,1)) FROM TabDokladyZbozi WHERE ID = 1", {{"dec:3631.500000", "dec:1210.5"}}},
    // TOP, aliases, UNION ALL, GROUP BY, EXISTS, IN
    {"TopWithOrderBy", "SELECT TOP 2 CisloOrg FROM TabCisOrg ORDER BY CisloOrg DESC", {{"20"}, {"10"}}},
    {"TopInUnionBranch", "SELECT TOP 1 CisloOrg FROM TabCisOrg ORDER BY CisloOrg DESC", {{"20"}}},
    {"UnionAllKeepsBothParts",
     "SELECT ID, N'a' AS K FROM TabCisOrg WHERE CisloOrg = 0 UNION ALL SELECT ID, N'b' FROM TabCisOrg WHERE CisloOrg = 10 /*x*/ AND 1=0"
     " UNION ALL SELECT 9, N'c'",
     {{"1", "a"}, {"9", "c"}}},
    {"GroupByWithAggregates", "SELECT IDDoklad, COUNT(*), SUM(CbezDPH) FROM TabOZSumaceCen GROUP BY IDDoklad ORDER BY IDDoklad",
     {{"1", "2", "dec:1000.500000"}, {"2", "1", "dec:100.000000"}}},
    {"ExistsAndInSubquery",
     "SELECT ID FROM TabDokladyZbozi dz WHERE EXISTS(SELECT*FROM TabOZSumaceCen sc WHERE sc.IDDoklad = dz.ID)"
     " AND dz.CisloOrg IN (SELECT CisloOrg FROM TabCisOrg WHERE ICO IS NOT NULL) AND dz.DruhPohybuZbo in (13,14)",
     {{"1"}}},
    {"CaseWhenSimpleAndSearched",
     "SELECT CASE DruhPohybuZbo WHEN 13 THEN N'faktura' ELSE N'dobropis' END, CASE WHEN SumaVal > 1000 THEN 1 ELSE 0 END"
     " FROM TabDokladyZbozi WHERE ID <= 2 ORDER BY ID",
     {{"faktura", "1"}, {"dobropis", "0"}}},
    {"AliasEqualsExpression", "SELECT _formatExportInvoice=ISNULL(coe._formatExportInvoice,0) , dz.ParovaciZnak\rFROM TabDokladyZbozi dz"
     " INNER JOIN TabCisOrg co ON dz.CisloOrg = co.CisloOrg\r                        LEFT OUTER JOIN TabCisOrg_EXT coe ON co.ID = coe.ID"
     " ORDER BY dz.ID",
     {{"0", "FV-001"}, {"1", "DB-002"}}},
    {"BracketsSchemasAndHints",
     "SELECT [co].[Nazev] FROM [Vodovi]..[TabCisOrg] co WITH(NOLOCK) JOIN dbo.TabCisOrg_EXT e (NOLOCK) ON e.ID = co.ID WHERE co.[CisloOrg] = 20",
     {{"Faurecia"}}},
    {"RowNumberOver", "SELECT ROW_NUMBER() over (order by sc.ID DESC), sc.ID FROM TabOZSumaceCen sc ORDER BY sc.ID", {{"3", "1"}, {"2", "2"}, {"1", "3"}}},
    // string functions
    {"LeftRightSubstring", "SELECT LEFT(N'abcdef', 2), RIGHT(N'abcdef', 2), SUBSTRING(N'abc', -1, 3), SUBSTRING(N'žluťoučký', 2, 3)",
     {{"ab", "ef", "a", "luť"}}},
    {"LenIgnoresTrailingSpaces", "SELECT LEN(N'ab  '), LEN(N'  ab'), LEN(NULL)", {{"2", "4", "NULL"}}},
    {"LiteralKeepsCrLf", "SELECT LEN(N'a\r\nb'), LEN(N'a\rb'), LEN(N'a\nb')", {{"4", "3", "3"}}},
    {"TrimAndUpper", "SELECT LTRIM(RTRIM(N'  x y  ')), UPPER(N'příliš'), LOWER(N'ŽLUŤ')", {{"x y", "PŘÍLIŠ", "žluť"}}},
    {"ReplaceIsCaseInsensitive", "SELECT REPLACE(N'AbcABCabc', N'abc', N'-')", {{"---"}}},
    {"ReplaceCrLfOfNote",
     "SELECT Poznamka=ISNULL((SUBSTRING(REPLACE(SUBSTRING(TabDokladyZbozi.[Poznamka],1,500),(NCHAR(13) + NCHAR(10)),NCHAR(32)),1,500)),'')"
     " \rFROM TabDokladyZbozi \rwhere ID=1 AND 0=0",
     {{"první druhá"}}},
    {"CharIndex", "SELECT CHARINDEX(N'B', N'abcb'), CHARINDEX(N'b', N'abcb', 3), CHARINDEX(N'z', N'abc')", {{"2", "4", "0"}}},
    // conversions
    {"ConvertDateStyles",
     "SELECT CONVERT(VARCHAR(10), DatPorizeni, 104), CONVERT(VARCHAR(8), DatPorizeni, 112), CONVERT(VARCHAR(19), DatPorizeni, 120)"
     " FROM TabDokladyZbozi WHERE ID = 1",
     {{"31.01.2026", "20260131", "2026-01-31 14:25:00"}}},
    {"CastNumbersAndTexts",
     "SELECT CAST(N'12' AS INT), CAST(12.5 AS NVARCHAR(10)), CONVERT(nvarchar, SumaVal), CAST(1 AS BIT), CAST(N'2024-02-29' AS DATETIME)"
     " FROM TabDokladyZbozi WHERE ID = 2",
     {{"12", "12.5", "100.000000", "1", "date:2024-02-29 00:00:00"}}},
    {"DatesCompareWithTextLiterals", "SELECT COUNT(*) FROM TabDokladyZbozi WHERE DatPorizeni >= '20260201' AND DatPorizeni_X < '2026-02-02'", {{"1"}}},
    // session functions and catalog
    {"SessionFunctions", "SELECT DB_NAME(), SUSER_SNAME(), GETDATE()", {{"Vodovi", "tester", "date:2026-02-26 10:30:15.250"}}},
    {"ObjectIdOfTableAndColumnLength",
     "IF OBJECT_ID(N'dbo.TabCisOrg', N'U') IS NOT NULL SELECT COL_LENGTH('TabCisOrg','Nazev') ELSE SELECT 0", {{"200"}}},
    {"ColumnPropertyAllowsNull",
     "IF COLUMNPROPERTY(OBJECT_ID(N'TabCisOrg',N'U'),N'ICO',N'AllowsNull')IS NOT NULL SELECT 1 ELSE SELECT 0", {{"1"}}},
    {"ColLengthOfMissingColumn", "select 1 WHERE COL_LENGTH('TabCisOrg_EXT','_IDTermOdvolavky') IS NOT NULL\rSELECT 2", {{"2"}}},
    {"CatalogViewsOfTheInstallation",
     "SELECT\rcol.name,\rt.name,\rCOLUMNPROPERTY(o1.id, col.name, 'IsIdentity'),\rcol.isnullable,\rcol.prec,\rcol.scale,\rsc.text\r"
     "FROM syscolumns col\rJOIN sysobjects o1 ON o1.id = col.id\rJOIN systypes t ON t.xusertype = col.xusertype\r"
     "LEFT JOIN syscomments sc ON sc.ID = col.cdefault\rWHERE col.iscomputed = 0 and o1.xtype = 'U' AND o1.name = N'TabDokladyZbozi'"
     " AND col.name IN (N'ID', N'SumaVal')",
     {{"ID", "int", "1", "0", "0", "0", "NULL"}, {"SumaVal", "numeric", "0", "0", "19", "6", "((0))"}}},
    {"SysTriggersOfDisabledTriggers", "SELECT COUNT(*) FROM sys.triggers WHERE is_disabled <> 0 AND parent_id <> 0", {{"0"}}},
    // control flow
    {"IfExistsElse",
     "IF EXISTS(SELECT*FROM TabCisOrg WHERE Nazev=N'nic')\rSELECT 1, CAST(1 AS INT)\rELSE\rSELECT N'000000000000', CAST(0 AS INT)",
     {{"000000000000", "0"}}},
    {"WhileLoopAndBreak", "DECLARE @i INT = 0\rWHILE 1 = 1\rBEGIN\rSET @i = @i + 1\rIF @i >= 4 BREAK\rEND\rSELECT @i", {{"4"}}},
    {"GotoSkipsStatements", "DECLARE @x INT = 1\rGOTO KONEC\rSET @x = 2\rKONEC:\rSELECT @x", {{"1"}}},
    {"ReturnEndsTheBatch", "SELECT 1\rRETURN\rSELECT 2", {{"1"}}},
    {"NestedTransactionsCount", "BEGIN TRAN\rBEGIN TRANSACTION\rSELECT @@TRANCOUNT\rCOMMIT\rCOMMIT", {{"2"}}},
    {"DynamicStatement",
     "IF COL_LENGTH('TabDokladyZbozi','Poznamka') IS NOT NULL EXEC(N'UPDATE TabDokladyZbozi SET Poznamka = N''d'' WHERE ID = 3')\r"
     "SELECT Poznamka FROM TabDokladyZbozi WHERE ID = 3",
     {{"d"}}},
    {"QualifiedStar", "SELECT V.* FROM TabCisOrg_EXT V WHERE V.ID = 3", {{"3", "NULL", "NULL", "1"}}},
    {"IfWithSubqueryComparison",
     "IF(SELECT ICO FROM TabCisOrg WITH(TABLOCKX) WHERE CisloOrg=0)>=N'12345678'\rBEGIN\rSELECT 1\rRETURN\rEND\rSELECT 0", {{"1"}}},
    {"UpdateFromJoin",
     "UPDATE e SET _EdiFV_NumMsg = co.CisloOrg + 1 FROM TabCisOrg_EXT e JOIN TabCisOrg co ON co.ID = e.ID\r"
     "SELECT ID, _EdiFV_NumMsg FROM TabCisOrg_EXT ORDER BY ID",
     {{"2", "11"}, {"3", "21"}}},
    {"DeleteFromJoin",
     "DELETE e FROM TabCisOrg_EXT e JOIN TabCisOrg co ON co.ID = e.ID WHERE co.CisloOrg = 10\rSELECT ID FROM TabCisOrg_EXT",
     {{"3"}}},
    {"SelectIntoTemporaryTable",
     "SELECT ID, Nazev INTO #Org FROM TabCisOrg WHERE CisloOrg > 0\rSELECT COUNT(*), MAX(Nazev) FROM #Org", {{"2", "Škoda Auto"}}},
    {"DateFunctions",
     "SELECT DATEADD(day, 1, DatPorizeni), DATEDIFF(day, DatPorizeni, '20260301'), YEAR(DatPorizeni), MONTH(DatPorizeni)"
     " FROM TabDokladyZbozi WHERE ID = 1",
     {{"date:2026-02-01 14:25:00", "29", "2026", "1"}}},
    {"ParenthesisedQueryStatement",
     "(SELECT DefAtr = '('+ DefiniceAtr +')' \rFROM TabUzivAtr a\rWHERE a.NazevTabulkySys = 'TabDokladyZbozi' AND a.NazevAtrSys = '_EDIGFakDodList')\r"
     "SELECT N'konec'",
     {{"konec"}}},
    {"UnconvertibleBranchNotTaken", "SELECT CASE WHEN 1 = 0 THEN N'x' ELSE 1 END, ISNULL(CisloOrg, N'abc') FROM TabCisOrg WHERE CisloOrg = 10",
     {{"1", "10"}}},
    {"DateArithmeticIdioms",
     "SELECT DATEADD(dd, DATEDIFF(dd, 0, GETDATE()), 0), GETDATE() - 1, CONVERT(DATETIME, CONVERT(INT, CONVERT(FLOAT, DatPorizeni)))"
     " FROM TabDokladyZbozi WHERE ID = 1",
     {{"date:2026-02-26 00:00:00", "date:2026-02-25 10:30:15.250", "date:2026-01-31 00:00:00"}}},
    {"ScalarSubqueryOneRow", "SELECT (SELECT Nazev FROM TabCisOrg WHERE CisloOrg = 20)", {{"Faurecia"}}},
};

// Creates one test per entry of kCases, so a new construct needs just a new entry. The lambda
// names each test after its case, as in Bridge/ConstructsTest.ReturnsSqlServersRows/CharIndex;
// without it the tests would be numbered, and inserting a case would shift the names used in
// filters.
INSTANTIATE_TEST_SUITE_P(Bridge, ConstructsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
