// The demo database as the exporters will see it: totals, items and VAT
// summaries add up (checked through SQL), every export format has its buyer,
// the links between invoices, credit notes and delivery notes hold, the
// plug-in is installed by its own installation before its settings are
// stored, and the set grows on demand.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <sstream>

#include "simhost/bridge/TsqlSession.h"
#include "simhost/DemoDatabase.h"
#include "simhost/demo/DemoData.h"
#include "simhost/demo/DemoDocuments.h"
#include "simhost/schema/HostSchema.h"
#include "tests/schema/SchemaTestSupport.h"

namespace {

using schema_test::FreshSession;
using schema_test::QueryRows;
using schema_test::TestFolder;

// Builds a demo database through the same calls the program's users would make and then questions
// it in SQL. The fixture prepares one database for its whole suite, running the real plug-in
// module as the installation step, and its tests only read from that shared session. The tests
// outside the fixture each open their own session, because they make the installation fail, ask
// for another number of documents or pass a folder that must be refused. Preparation has a fixed
// order that several tests depend on: schema, demo data, plug-in installation, settings. The
// bookkeeping rules sit in one table of queries, used for both the handmade and the grown set.
const std::string kPluginModule = std::string(TEST_BIN_DIR) + "/PlugKorvelFakturyExp.so";

// Each query lists the documents (or rows) that break one bookkeeping rule.
struct TotalsCheck {
  // Printed as the trace of a failure, so it is worded as the rule that should hold, not as the
  // violation.
  const char* rule;
  // No rows means the rule holds. The first column must identify the offending document, since the
  // failure message prints it.
  const char* sql;
};

// Sums one amount column over the goods items and the text items of the document that the
// surrounding query calls dz, so it works only where that alias exists. A macro lets the pieces
// join as string literals at compile time. SUM over no rows is NULL, and a comparison with NULL is
// never true, so without ISNULL a document lacking one kind of item would slip through every
// check. The text in extra goes into both subqueries; an unqualified column there belongs to the
// item table, not to the outer one.
#define ITEM_SUM(column, extra)                                                                           \
  "ISNULL((SELECT SUM(p." column ") FROM TabPohybyZbozi p WHERE p.IDDoklad = dz.ID" extra "), 0) + "      \
  "ISNULL((SELECT SUM(t." column ") FROM TabOZTxtPol t WHERE t.IDDoklad = dz.ID" extra "), 0)"

// A missing VAT rate is compared as -1, because NULL = NULL does not match in SQL and items
// without a rate would otherwise lose their summary row. The checks work in both directions: each
// summary row equals its items, and each item with an amount has a summary row. VAT is checked per
// item and to the cent: 4917.32 at 21 % gives 1032.6372, so the gross must exceed the net by
// 1032.64. For crown documents 480.67 plus a rounding of 0.33 gives 481, and the rounding may not
// exceed half a crown; other currencies carry no rounding.
const TotalsCheck kTotalsChecks[] = {
    {"net total is the sum of the items",
     "SELECT dz.ParovaciZnak FROM TabDokladyZbozi dz WHERE dz.SumaValBezDPH <> " ITEM_SUM("CCbezDaniValPoS", "")},
    {"gross total is the sum of the items",
     "SELECT dz.ParovaciZnak FROM TabDokladyZbozi dz WHERE dz.SumaVal <> " ITEM_SUM("CCsDPHValPoS", "")},
    {"CZK net total is the sum of the items",
     "SELECT dz.ParovaciZnak FROM TabDokladyZbozi dz WHERE dz.SumaKcBezDPH <> " ITEM_SUM("CCbezDaniKcPoS", "")},
    {"CZK gross total is the sum of the items",
     "SELECT dz.ParovaciZnak FROM TabDokladyZbozi dz WHERE dz.SumaKc <> " ITEM_SUM("CCsDPHKcPoS", "")},
    {"VAT summaries add up to the totals",
     "SELECT dz.ParovaciZnak FROM TabDokladyZbozi dz\n"
     "WHERE dz.SumaValBezDPH <> ISNULL((SELECT SUM(sc.CbezDPHValOZ) FROM TabOZSumaceCen sc WHERE sc.IDDoklad = dz.ID), 0)\n"
     "   OR dz.SumaVal - dz.SumaValBezDPH <> ISNULL((SELECT SUM(sc.CDPHValOZ) FROM TabOZSumaceCen sc WHERE sc.IDDoklad = dz.ID), 0)\n"
     "   OR dz.SumaKcBezDPH <> ISNULL((SELECT SUM(sc.CbezDPHOZ) FROM TabOZSumaceCen sc WHERE sc.IDDoklad = dz.ID), 0)\n"
     "   OR dz.SumaKc - dz.SumaKcBezDPH <> ISNULL((SELECT SUM(sc.CDPHOZ) FROM TabOZSumaceCen sc WHERE sc.IDDoklad = dz.ID), 0)"},
    {"each VAT summary row is the sum of the items at its rate",
     "SELECT dz.ParovaciZnak FROM TabOZSumaceCen sc INNER JOIN TabDokladyZbozi dz ON dz.ID = sc.IDDoklad\n"
     "WHERE sc.CbezDPHValOZ <> " ITEM_SUM("CCbezDaniValPoS", " AND ISNULL(SazbaDPH, -1) = ISNULL(sc.SazbaDPH, -1)") "\n"
     "   OR sc.CsDPHValOZ <> " ITEM_SUM("CCsDPHValPoS", " AND ISNULL(SazbaDPH, -1) = ISNULL(sc.SazbaDPH, -1)") "\n"
     "   OR sc.CbezDPHOZ <> " ITEM_SUM("CCbezDaniKcPoS", " AND ISNULL(SazbaDPH, -1) = ISNULL(sc.SazbaDPH, -1)") "\n"
     "   OR sc.CbezDPHValOZ + sc.CDPHValOZ <> sc.CsDPHValOZ"},
    {"an item with an amount has the summary row of its rate",
     "SELECT p.IDDoklad FROM TabPohybyZbozi p WHERE p.CCbezDaniValPoS <> 0 AND NOT EXISTS(SELECT * FROM TabOZSumaceCen sc\n"
     "  WHERE sc.IDDoklad = p.IDDoklad AND ISNULL(sc.SazbaDPH, -1) = ISNULL(p.SazbaDPH, -1))\n"
     "UNION ALL SELECT t.IDDoklad FROM TabOZTxtPol t WHERE t.CCbezDaniValPoS <> 0 AND NOT EXISTS(SELECT * FROM TabOZSumaceCen sc\n"
     "  WHERE sc.IDDoklad = t.IDDoklad AND ISNULL(sc.SazbaDPH, -1) = ISNULL(t.SazbaDPH, -1))"},
    {"an item's VAT is its rate of its net amount, to the cent",
     "SELECT p.IDDoklad FROM TabPohybyZbozi p\n"
     "WHERE ROUND(p.CCbezDaniValPoS * ISNULL(p.SazbaDPH, 0) / 100, 2) <> p.CCsDPHValPoS - p.CCbezDaniValPoS\n"
     "   OR p.CCbezDaniValPoS > p.CCbezDaniVal\n"
     "UNION ALL SELECT t.IDDoklad FROM TabOZTxtPol t\n"
     "WHERE ROUND(t.CCbezDaniValPoS * ISNULL(t.SazbaDPH, 0) / 100, 2) <> t.CCsDPHValPoS - t.CCbezDaniValPoS"},
    {"the rounded total is the total plus the rounding; CZK totals are whole crowns",
     "SELECT dz.ParovaciZnak FROM TabDokladyZbozi dz\n"
     "WHERE dz.SumaValPoZao <> dz.SumaVal + dz.CastkaZaoVal OR dz.SumaKcPoZao <> dz.SumaKc + dz.CastkaZaoKc\n"
     "   OR (dz.Mena = N'CZK' AND (dz.SumaValPoZao <> ROUND(dz.SumaValPoZao, 0) OR ABS(dz.CastkaZaoVal) > 0.5))\n"
     "   OR (dz.Mena <> N'CZK' AND dz.CastkaZaoVal <> 0)"},
    {"every VAT rate of a summary is a rate of the VAT table",
     "SELECT sc.IDDoklad FROM TabOZSumaceCen sc LEFT OUTER JOIN TabDPH dph ON dph.Sazba = sc.SazbaDPH\n"
     "WHERE sc.SazbaDPH IS NOT NULL AND dph.ID IS NULL"},
};

#undef ITEM_SUM

// Goes on after a broken rule, so one run reports every rule that fails.
void ExpectTotalsAddUp(tsql::Session& session) {
  for (const TotalsCheck& c : kTotalsChecks) {
    // Without the trace a failure would show only a document and not which of the queries found
    // it.
    SCOPED_TRACE(c.rule);
    const auto rows = QueryRows(session, c.sql);
    // The streamed part is evaluated only when the expectation fails, that is when there is at
    // least one row, so front() is never called on an empty result.
    EXPECT_TRUE(rows.empty()) << rows.size() << " violations, first: " << rows.front()[0].asText();
  }
}

// Preparing the database once per suite keeps the tests quick, at the price that they share it: a
// test added here must not write, or the counts in the others would depend on the order they run
// in.
class DemoData : public testing::Test {
 protected:
  // The folder, the session and the output stream have to exist before the last call, which is
  // given all three. A document count of 0 asks for nothing beyond the handmade set. The
  // installation is handed over as a callable, so PrepareDemoDatabase decides when it runs: after
  // the data and before the settings.
  static void SetUpTestSuite() {
    exportDir_ = new std::filesystem::path(TestFolder("demo_export"));
    // release() passes ownership to the static pointer, and TearDownTestSuite deletes it.
    session_ = FreshSession("demo").release();
    installOutput_ = new std::ostringstream;
    simhost::PrepareDemoDatabase(*session_, exportDir_->string(), 0,
                                 simhost::ModuleInstallation(*session_, kPluginModule, *installOutput_));
  }
  // Deletes the path object, not the folder on disk. If the setup threw halfway, the pointers not
  // yet set are still null and deleting them does nothing.
  static void TearDownTestSuite() {
    delete session_;
    delete exportDir_;
    delete installOutput_;
  }
  static tsql::Session& db() { return *session_; }
  static std::vector<std::vector<Variant>> Rows(const std::string& sql) { return QueryRows(*session_, sql); }
  // For queries that yield one number. at() throws on an empty result, so a mistaken query fails
  // its test instead of reading past the end.
  static long long Count(const std::string& sql) { return Rows(sql).at(0).at(0).asInt(); }

  // Owned by the fixture and valid from SetUpTestSuite to TearDownTestSuite; db(), Rows and Count
  // dereference it without a check.
  static tsql::Session* session_;
  // The common parent of the buyers' folders, compared with the stored paths below.
  static std::filesystem::path* exportDir_;
  static std::ostringstream* installOutput_;  // what the plug-in's run showed
};

tsql::Session* DemoData::session_ = nullptr;
std::filesystem::path* DemoData::exportDir_ = nullptr;
std::ostringstream* DemoData::installOutput_ = nullptr;

TEST_F(DemoData, DocumentsItemsAndVatSummariesAddUp) { ExpectTotalsAddUp(db()); }

// Types 13 and 14 are the invoices and credit notes; delivery and issue notes are left out of the
// first count.
TEST_F(DemoData, HoldsTheHandmadeInvoicesAndCreditNotes) {
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TabDokladyZbozi WHERE DruhPohybuZbo IN (13, 14)"),
            simhost::demo::HandmadeDocumentCount());
  // Covers documents of every type. COUNT(DISTINCT) skips NULL, so a document without the mark
  // breaks the equality just as a duplicate does.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TabDokladyZbozi"), Count("SELECT COUNT(DISTINCT ParovaciZnak) FROM TabDokladyZbozi"));
}

// Organisation 0 is the own company and is not a buyer, hence the condition on CisloOrg. Only
// organisations with a folder count as set up for export.
TEST_F(DemoData, EveryExportFormatHasABuyerWithFolderAndIdentifiers) {
  std::set<long long> formats;
  for (const auto& row : Rows("SELECT ISNULL(e._formatExportInvoice, 0), e._EDIFV_DirectoryMsg, e._EDIOdetteID\n"
                              "FROM TabCisOrg o INNER JOIN TabCisOrg_EXT e ON e.ID = o.ID\n"
                              "WHERE o.CisloOrg <> 0 AND e._EDIFV_DirectoryMsg IS NOT NULL")) {
    formats.insert(row[0].asInt());
    const std::filesystem::path dir = row[1].asText();
    EXPECT_TRUE(std::filesystem::is_directory(dir)) << dir;
    // Each buyer's folder lies directly in the export folder, not deeper and not elsewhere.
    EXPECT_EQ(dir.parent_path(), *exportDir_);
    EXPECT_FALSE(row[2].asText().empty());
  }
  // Comparing whole sets catches a missing format as well as a number outside 0 to 9.
  EXPECT_EQ(formats, (std::set<long long>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  // format 0 is stored as NULL, as the format-choice dialog stores it
  EXPECT_GE(Count("SELECT COUNT(*) FROM TabCisOrg_EXT WHERE _formatExportInvoice IS NULL AND _EDIFV_DirectoryMsg IS NOT NULL"), 1);

  // Having a buyer for a format is not enough to try that format out; this second set is built
  // from the buyers that really have an invoice. Documents refer to an organisation by CisloOrg,
  // while its extension row shares its ID, so the join goes through TabCisOrg.
  std::set<long long> invoiced;
  for (const auto& row : Rows("SELECT DISTINCT ISNULL(e._formatExportInvoice, 0) FROM TabDokladyZbozi dz\n"
                              "INNER JOIN TabCisOrg o ON o.CisloOrg = dz.CisloOrg\n"
                              "INNER JOIN TabCisOrg_EXT e ON e.ID = o.ID WHERE dz.DruhPohybuZbo = 13"))
    invoiced.insert(row[0].asInt());
  EXPECT_EQ(invoiced, formats);
}

TEST_F(DemoData, OwnCompanyCarriesIdentifiersAndBankAccount) {
  const auto rows = Rows(
      "SELECT o.ICO, o.DIC, e._EDIOdetteID, b.IBANElektronicky, u.SWIFTUstavu\n"
      "FROM TabCisOrg o INNER JOIN TabCisOrg_EXT e ON e.ID = o.ID\n"
      "INNER JOIN TabBankSpojeni b ON b.IDOrg = o.ID AND b.Prednastaveno = 1\n"
      "INNER JOIN TabPenezniUstavy u ON u.ID = b.IDUstavu WHERE o.CisloOrg = 0");
  // Stops here if the row is missing, as the lines below index it. More than one row would mean
  // that the company has several default bank accounts.
  ASSERT_EQ(rows.size(), 1u);
  for (const Variant& v : rows[0]) EXPECT_FALSE(v.asText().empty());
  // The tax number is the company number with the country prefix: 12345678 would become
  // CZ12345678.
  EXPECT_EQ(rows[0][1].asText(), "CZ" + rows[0][0].asText());
  // every invoice and credit note names a bank account that has an IBAN
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TabDokladyZbozi dz LEFT OUTER JOIN TabBankSpojeni b ON b.ID = dz.IDBankSpoj\n"
                  "WHERE dz.DruhPohybuZbo IN (13, 14) AND ISNULL(b.IBANElektronicky, N'') = N''"),
            0);
}

TEST_F(DemoData, CreditNotesReferToTheirInvoiceAndItsItems) {
  // The two checks below look for violations and would pass with no credit notes at all, so a
  // minimum is required first.
  EXPECT_GE(Count("SELECT COUNT(*) FROM TabDokladyZbozi WHERE DruhPohybuZbo = 14"), 3);
  // A link that leads nowhere shows up as a NULL fv.ID. A link that leads somewhere must reach an
  // invoice for the same buyer in the same currency.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TabDokladyZbozi dn LEFT OUTER JOIN TabDokladyZbozi fv ON fv.ID = dn.NavaznyDobropis\n"
                  "WHERE dn.DruhPohybuZbo = 14 AND (fv.ID IS NULL OR fv.DruhPohybuZbo <> 13 OR fv.CisloOrg <> dn.CisloOrg\n"
                  "  OR fv.Mena <> dn.Mena)"),
            0);
  // Header and items have to agree: the item reached through IDOldPolozka must lie on the very
  // invoice that the credit note names in NavaznyDobropis, not merely on some invoice.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TabPohybyZbozi p INNER JOIN TabDokladyZbozi dn ON dn.ID = p.IDDoklad\n"
                  "LEFT OUTER JOIN TabPohybyZbozi fp ON fp.ID = p.IDOldPolozka\n"
                  "WHERE dn.DruhPohybuZbo = 14 AND (fp.ID IS NULL OR fp.IDDoklad <> dn.NavaznyDobropis)"),
            0);
}

// IDOldPolozka serves both directions and points from the later document to the earlier one. The
// two queries therefore differ only in which side is the invoice (13) and which the stock document
// (2 or 4).
TEST_F(DemoData, DeliveryNotesLinkBothWays) {
  // delivery note issued before the invoice: the invoice item names the delivery-note item
  EXPECT_GE(Count("SELECT COUNT(*) FROM TabPohybyZbozi p INNER JOIN TabDokladyZbozi dz ON dz.ID = p.IDDoklad\n"
                  "INNER JOIN TabPohybyZbozi dp ON dp.ID = p.IDOldPolozka\n"
                  "INNER JOIN TabDokladyZbozi dl ON dl.ID = dp.IDDoklad\n"
                  "WHERE dz.DruhPohybuZbo = 13 AND dl.DruhPohybuZbo IN (2, 4)"),
            1);
  // issue note made from the invoice: its item names the invoice item
  EXPECT_GE(Count("SELECT COUNT(*) FROM TabPohybyZbozi p INNER JOIN TabDokladyZbozi dl ON dl.ID = p.IDDoklad\n"
                  "INNER JOIN TabPohybyZbozi fp ON fp.ID = p.IDOldPolozka\n"
                  "INNER JOIN TabDokladyZbozi fv ON fv.ID = fp.IDDoklad\n"
                  "WHERE dl.DruhPohybuZbo IN (2, 4) AND fv.DruhPohybuZbo = 13"),
            1);
}

TEST_F(DemoData, CoversCurrenciesRatesAndItemKinds) {
  std::set<std::string> currencies;
  for (const auto& row : Rows("SELECT DISTINCT Mena FROM TabDokladyZbozi WHERE DruhPohybuZbo IN (13, 14)"))
    currencies.insert(row[0].asText());
  EXPECT_EQ(currencies, (std::set<std::string>{"CZK", "EUR"}));
  // The rate is in crowns per euro, such as 25.125, so a value of 1 or less means that it was
  // never filled in. The date of the rate is required with it.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TabDokladyZbozi WHERE Mena = N'EUR' AND (Kurz <= 1 OR DatumKurzu IS NULL)"), 0);

  std::set<std::string> rates;
  // The rates have two decimals; the cast to INT makes 21.00 read as 21 before it becomes text.
  // Items without a rate appear as none, which keeps them apart from the zero rate.
  for (const auto& row : Rows("SELECT DISTINCT ISNULL(CAST(CAST(SazbaDPH AS INT) AS NVARCHAR(10)), N'none') FROM\n"
                              "(SELECT SazbaDPH FROM TabPohybyZbozi UNION ALL SELECT SazbaDPH FROM TabOZTxtPol) x"))
    rates.insert(row[0].asText());
  EXPECT_EQ(rates, (std::set<std::string>{"0", "12", "21", "none"}));

  // From here on the counts are mostly lower bounds, so the demo set may gain items without
  // breaking the test, but may not lose a kind.
  EXPECT_GE(Count("SELECT COUNT(*) FROM TabOZTxtPol"), 5);
  EXPECT_GE(Count("SELECT COUNT(*) FROM TabPohybyZbozi WHERE TypVyrobnihoDokladu = 7 AND IDPrikaz IS NOT NULL"), 1);
  EXPECT_GE(Count("SELECT COUNT(*) FROM TabPohybyZbozi_EXT WHERE _IDTermOdvolavky IS NOT NULL"), 1);
  EXPECT_GE(Count("SELECT COUNT(*) FROM TabBarCodeZbo WHERE CisloOrg IS NOT NULL"), 1);
  EXPECT_GE(Count("SELECT COUNT(*) FROM TabSozNa"), 1);
  EXPECT_GE(Count("SELECT COUNT(*) FROM TabMJ_EXT WHERE _EDIFV_MJ IS NOT NULL"), 3);
  // 978 is the ISO 4217 number of the euro. The extension row is found by the ID it shares with
  // the currency.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TabKodMen_EXT e INNER JOIN TabKodMen k ON k.ID = e.ID WHERE k.Kod = N'EUR' AND e._ISO4217Num = N'978'"), 1);
}

// The notes are joined into one text, so each piece has to occur somewhere in the set and not in
// every note. In EDIFACT an apostrophe ends a segment, plus and colon separate elements and
// components, and a question mark releases the character after it; an export that did not escape
// them would produce a broken message.
TEST_F(DemoData, NotesCarryCzechLettersAndEdifactServiceCharacters) {
  std::string notes;
  for (const auto& row : Rows("SELECT Poznamka FROM TabDokladyZbozi WHERE Poznamka IS NOT NULL"))
    notes += row[0].asText();
  for (const char* piece : {"'", "+", ":", "?", "ř", "š", "ě", "\r\n"})
    EXPECT_NE(notes.find(piece), std::string::npos) << piece;
}

TEST_F(DemoData, ThePluginIsInstalledByItsOwnInstallation) {
  // the installation's columns with the types of its definitions
  const std::pair<const char*, const char*> columns[] = {
      {"TabCisOrg_EXT", "_formatExportInvoice"}, {"TabCisOrg_EXT", "_EDIFV_DirectoryMsg"},
      {"TabDokladyZbozi_EXT", "_DatumExpEDI"}, {"TabDruhDokZbo_EXT", "_EDIGinvIDBankSpojeni"},
      {"TabKodMen_EXT", "_ISO4217Num"}, {"TabMJ_EXT", "_EDIFV_MJ"}, {"TabKmenZbozi_EXT", "_EDI_DESADV_IdenZboziDo"}};
  // ColumnType gives an empty text for a column that does not exist, which makes it a test of
  // existence here.
  for (const auto& [table, column] : columns) EXPECT_FALSE(db().ColumnType(table, column).empty()) << table << "." << column;
  // The length matters beyond this test: it is the limit that the export folder is held to in the
  // last test of the file.
  EXPECT_EQ(db().ColumnType("TabCisOrg_EXT", "_EDIFV_DirectoryMsg"), "varchar(100)");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TabUzivAtr WHERE Skupina = N'Export faktur'"), 21);

  // The GUID column is binary(16), so it goes through UNIQUEIDENTIFIER to get the usual dashed
  // text. SQL Server takes the first three groups with their bytes reversed: DF 55 9D EF reads as
  // EF9D55DF.
  auto rows = Rows("SELECT CAST(CAST(GUID AS UNIQUEIDENTIFIER) AS NVARCHAR(36)), IdBrowse, Popis, UP, NazevPodmenu, Typ\n"
                   "FROM TabExtKom");
  // Exactly one export action; a second row would mean that the installation registered it twice.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0].asText(), "EF9D55DF-94A6-41C8-A269-255D906C1606");
  EXPECT_EQ(rows[0][1].asInt(), 29);
  EXPECT_EQ(rows[0][2].asText(), "Export faktury EDI...");
  // The plug-in's system name and its object name joined by a dot. TabPluginInfo keeps the same
  // two apart, in NazevSys and NazevObjektu.
  EXPECT_EQ(rows[0][3].asText(), "PlugKorvelFakturyExp.go");

  rows = Rows("SELECT VerzePluginu, CAST(ZmenyOK AS INT) FROM TabPluginInfo WHERE NazevSys = N'PlugKorvelFakturyExp'");
  ASSERT_EQ(rows.size(), 1u);
  // Kept as text of twelve characters, the full width of the column, so the leading zero survives.
  EXPECT_EQ(rows[0][0].asText(), "010020260226");
  EXPECT_EQ(rows[0][1].asInt(), 1);
  // the installation's own journal entry, dated by the host's clock
  rows = Rows("SELECT Text, DatPorizeni FROM TabZurnal");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NE(rows[0][0].asText().find("Instalace OK"), std::string::npos) << rows[0][0].asText();
  // Matching an exact second is possible only because the session's clock is fixed and does not
  // follow the real time.
  EXPECT_EQ(rows[0][1].asDate(), (DateTime{2026, 2, 26, 10, 30, 0, 0}));
}

// The columns counted here do not exist in the base schema, so values in them show that the
// settings were stored after the installation had added them.
TEST_F(DemoData, SettingsAreStoredIntoTheInstalledColumns) {
  // a document with the customer's own extension value and the plug-in's goods type keeps both
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TabDokladyZbozi_EXT WHERE _FV_GEI_TypZbozi IS NOT NULL\n"
                  "  AND _TC_KodMistaDodani IS NOT NULL"),
            1);
  // All three come from the handmade set; the grown set further down has to exceed this number.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TabDokladyZbozi_EXT WHERE _FV_GEI_TypZbozi IS NOT NULL"), 3);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TabDruhDokZbo_EXT WHERE _EDIGinvIDBankSpojeni IS NOT NULL"), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TabKmenZbozi_EXT WHERE _EDI_DESADV_IdenZboziDo IS NOT NULL"), 2);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TabCisOrg o INNER JOIN TabCisOrg_EXT e ON e.ID = o.ID\n"
                  "WHERE o.CisloOrg = 0 AND e._EDIOdetteID = N'O0013004711'"),
            1);
}

// Installations that do not leave the plug-in registered stop the demo before its settings.
TEST(DemoDatabase, IncompleteOrFailingInstallationStopsBeforeTheSettings) {
  struct Case {
    const char* name;
    // Takes the session as an argument because the cases are set up before any session is opened.
    std::function<void(tsql::Session&)> install;
  };
  // The cases cover a step that does nothing, one that reports its failure, and one that looks
  // successful but is incomplete.
  const Case cases[] = {
      {"installation that writes nothing", [](tsql::Session&) {}},
      {"installation that throws", [](tsql::Session&) { throw std::runtime_error("step failed"); }},
      {"installation without its export action",
       [](tsql::Session& s) {
         // Writes the registration with its success flag set but adds no row to TabExtKom, so a
         // check of TabPluginInfo alone would accept it.
         QueryRows(s, "INSERT TabPluginInfo(NazevSys, VerzePluginu, NazevObjektu, NazevVerejny, ZmenyOK, DatumInstalace)\n"
                      "VALUES(N'PlugKorvelFakturyExp', N'010020260226', N'go', N'Export faktur', 1, GETDATE())");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The name is the same in each round; the session of the previous round is gone by then, and
    // the demo must start on an empty database again.
    auto s = FreshSession("demo_incomplete");
    // In the throwing case the exception of the installation itself has to come through. In the
    // other two the installation returns normally, so PrepareDemoDatabase has to notice what is
    // missing and throw.
    EXPECT_THROW(simhost::PrepareDemoDatabase(*s, TestFolder("demo_incomplete_export").string(), 0,
                                              [&] { c.install(*s); }),
                 std::runtime_error);
    // the data is there, nothing of the settings
    EXPECT_GT(QueryRows(*s, "SELECT COUNT(*) FROM TabCisOrg")[0][0].asInt(), 0);
    // The data step leaves the extension table empty; its rows come with the settings.
    EXPECT_EQ(QueryRows(*s, "SELECT COUNT(*) FROM TabCisOrg_EXT")[0][0].asInt(), 0);
  }
}

// Calls the schema and data steps directly and leaves out the installation, which the amounts and
// counts do not need.
TEST(DemoDataSize, DocumentsArgumentGrowsTheSetWithTheSameVariety) {
  auto s = FreshSession("demo_grown");
  simhost::CreateHostSchema(*s);
  // The settings are returned and not stored, since the columns they belong to appear only with
  // the installation.
  const simhost::DemoSettings settings = simhost::FillDemoData(*s, TestFolder("demo_grown_export").string(), 60);

  // 60 is the total including the handmade documents, not the number added to them.
  EXPECT_EQ(QueryRows(*s, "SELECT COUNT(*) FROM TabDokladyZbozi WHERE DruhPohybuZbo IN (13, 14)")[0][0].asInt(), 60);
  EXPECT_EQ(QueryRows(*s, "SELECT COUNT(*) - COUNT(DISTINCT ParovaciZnak) FROM TabDokladyZbozi")[0][0].asInt(), 0);
  // generated documents reach every buyer and include credit notes and foreign currency
  EXPECT_EQ(QueryRows(*s, "SELECT COUNT(DISTINCT CisloOrg) FROM TabDokladyZbozi WHERE DruhPohybuZbo = 13")[0][0].asInt(), 10);
  EXPECT_GE(QueryRows(*s, "SELECT COUNT(*) FROM TabDokladyZbozi WHERE DruhPohybuZbo = 14")[0][0].asInt(), 6);
  // Generated amounts must obey the same rules as the handmade ones.
  ExpectTotalsAddUp(*s);
  // every generated document with a goods type is remembered for the plug-in's attribute
  EXPECT_GT(settings.goodsTypes.size(), 3u);
}

// The number asked for acts as a minimum target: 1 leaves the handmade set whole, just as 0 does
// in the fixture.
TEST(DemoDataSize, FewerDocumentsThanTheHandmadeSetKeepTheHandmadeSet) {
  auto s = FreshSession("demo_small");
  simhost::CreateHostSchema(*s);
  simhost::FillDemoData(*s, TestFolder("demo_small_export").string(), 1);
  EXPECT_EQ(QueryRows(*s, "SELECT COUNT(*) FROM TabDokladyZbozi WHERE DruhPohybuZbo IN (13, 14)")[0][0].asInt(),
            simhost::demo::HandmadeDocumentCount());
}

}  // namespace

namespace {

TEST(DemoDataSize, ExportFolderTooLongForTheSettingLeavesNothingBehind) {
  auto s = FreshSession("demo_long_folder");
  simhost::CreateHostSchema(*s);
  // _EDIFV_DirectoryMsg holds 100 characters; a longer folder would be cut by the host
  const std::string folder = (TestFolder("demo_long_folder_export") / std::string(110, 'x')).string();
  // The last part of the path alone has 110 characters, so the limit of 100 is exceeded wherever
  // the test folder lies.
  EXPECT_THROW(simhost::FillDemoData(*s, folder, 0), std::invalid_argument);
  // Organisations and VAT rates are both still empty, so a refused folder leaves a database that
  // can be filled again with a shorter one.
  EXPECT_EQ(QueryRows(*s, "SELECT COUNT(*) FROM TabCisOrg")[0][0].asInt(), 0);
  EXPECT_EQ(QueryRows(*s, "SELECT COUNT(*) FROM TabDPH")[0][0].asInt(), 0);
}

}  // namespace
