// The export action: question, own registration number, format choice, the
// marked keys in #OznaceneDoklady, the dispatch table and the unknown format.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "export/ExportEdiInvoices.h"
#include "export/ExportFormats.h"
#include "export/ExportTestSupport.h"
#include "export/formats/pcuExportFVSkoda.h"
#include "export/formats/pcuZakUpr_ICO11835402_Velmarkon.h"
#include "export/pfrVyberFormatuPredExportem.h"
#include "host/PlgError.h"
#include "testing/ScriptedVodovi.h"

namespace {

const char* const kCreate =
    "IF OBJECT_ID('tempdb..#OznaceneDoklady')IS NULL CREATE TABLE #OznaceneDoklady(ID INT NOT NULL) ELSE TRUNCATE "
    "TABLE #OznaceneDoklady";
const char* const kDispatch =
    "SELECT dz.ID, _formatExportInvoice=ISNULL(coe._formatExportInvoice,0) , dz.ParovaciZnak\r"
    "FROM TabDokladyZbozi dz INNER JOIN TabCisOrg co ON dz.CisloOrg = co.CisloOrg\r"
    "                        LEFT OUTER JOIN TabCisOrg_EXT coe ON co.ID = coe.ID\r"
    "                        INNER JOIN #OznaceneDoklady od ON dz.id = od.id";

class ExportAction : public ::testing::Test {
 protected:
  void SetUp() override {
    CapturedLog::reset();
    SetAkceListViewFactory(&CapturingView::make);
    ::unsetenv("VODOVI_ANSWER_FORMAT");
    host->CurrentRecordKeyValue = 5;
    host->StrictQueries = true;
  }
  void TearDown() override {
    SetAkceListViewFactory(nullptr);
    ::unsetenv("VODOVI_ANSWER_FORMAT");
  }
  void ownIco(const std::string& ico) {
    host->answer(ScriptedVodovi::exactly("SELECT ICO FROM TabCisOrg WHERE CisloOrg=0"), {{"ICO"}, {{ico}}});
  }
  void dispatch(std::vector<std::vector<Variant>> rows) {
    host->answer(ScriptedVodovi::exactly(kDispatch), {{"ID", "_formatExportInvoice", "ParovaciZnak"}, rows});
    // every marked document has its buyer here
    host->answer(ScriptedVodovi::containing("WHERE NOT EXISTS (SELECT 1 FROM TabCisOrg co WHERE co.CisloOrg = dz.CisloOrg)"),
                 {{"ParovaciZnak", "CisloOrg"}, {}});
  }
  void run() { ExportEdiInvoices(Vodovi(host.get())); }

  ComPtr<ScriptedVodovi> host = ScriptedVodovi::create();
};

TEST_F(ExportAction, NoCurrentRowOrANoAnswerDoesNothing) {
  host->CurrentRecordKeyValue = Variant::null();
  run();
  EXPECT_TRUE(host->questions().empty());
  EXPECT_TRUE(host->sqlLog().empty());

  host->CurrentRecordKeyValue = 5;
  host->YesNoAnswers = {false};
  run();
  EXPECT_EQ(host->questions(), std::vector<std::string>{"Exportovat označené doklady?"});
  EXPECT_TRUE(host->sqlLog().empty());
  EXPECT_EQ(CapturedLog::created(), 0);
}

TEST_F(ExportAction, UnknownFormatsGetAnErrorLineAndTheRunGoesOn) {
  ownIco("12345678");
  host->MarkedRecordKeysValue = "5,6";
  dispatch({{5, 9, "FV5"}, {6, 77, "FV6"}});
  run();
  EXPECT_EQ(host->runSqlLog(),
            (std::vector<std::string>{kCreate, "INSERT #OznaceneDoklady(ID) VALUES(5)\rINSERT #OznaceneDoklady(ID) VALUES(6)\r"}));
  EXPECT_EQ(CapturedLog::lines(),
            (std::vector<std::string>{"ERR\tFV5\tNeúspěšné! Neznámý typ exportu na organizaci!",
                                      "ERR\tFV6\tNeúspěšné! Neznámý typ exportu na organizaci!"}));
  EXPECT_EQ(CapturedLog::finished(), 1);
}

TEST_F(ExportAction, WithoutMarkedRowsTheCurrentDocumentIsExported) {
  ownIco("");
  dispatch({});
  run();
  EXPECT_EQ(host->runSqlLog(), (std::vector<std::string>{kCreate, "INSERT #OznaceneDoklady(ID) VALUES(5)\r"}));
}

TEST_F(ExportAction, SixtyKeysGoInThreeBatches) {
  std::string keys;
  for (int i = 1; i <= 60; ++i) keys += (i > 1 ? (i % 2 ? "," : " ") : "") + std::string("\"") + std::to_string(i) + "\"";
  FillKeyTempTable(Vodovi(host.get()), keys, "#OznaceneDoklady");
  auto log = host->runSqlLog();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0], kCreate);
  auto count = [](const std::string& s) { return std::count(s.begin(), s.end(), '\r'); };
  EXPECT_EQ(count(log[1]), 25);
  EXPECT_EQ(count(log[2]), 25);
  EXPECT_EQ(count(log[3]), 10);
  EXPECT_EQ(log[3].substr(0, 39), "INSERT #OznaceneDoklady(ID) VALUES(51)\r");
}

TEST_F(ExportAction, KeysThatAreNoWholeNumbersStopTheRunBeforeAnyInsert) {
  for (std::string keys : {"1,2);DROP TABLE TabCisOrg--", "1,,2", "\"1 2\"", "12345678901", "1.5"}) {
    host = ScriptedVodovi::create();
    EXPECT_THROW(FillKeyTempTable(Vodovi(host.get()), keys, "#OznaceneDoklady"), EPlgError) << keys;
    EXPECT_TRUE(host->runSqlLog().empty()) << keys;
  }
  FillKeyTempTable(Vodovi(host.get()), "  ", "#OznaceneDoklady");
  EXPECT_EQ(host->runSqlLog(), std::vector<std::string>{kCreate});
  EXPECT_EQ(SplitKeyList(" 1, \"2\" 3,"), (std::vector<std::string>{"1", "2", "3", ""}));
}

TEST_F(ExportAction, AnErrorOutsideTheExportersFinishesTheListAndReachesTheHost) {
  ownIco("12345678");
  host->MarkedRecordKeysValue = "5,x";
  EXPECT_THROW(run(), EPlgError);
  EXPECT_EQ(CapturedLog::created(), 1);
  EXPECT_EQ(CapturedLog::finished(), 1);
}

TEST_F(ExportAction, OwnRegistrationNumberChoosesTheExporter) {
  struct Case {
    int format;
    std::string ico;
    const char* type;  // "skoda", "velmarkon" or nullptr
    bool fiktivni;
  } cases[] = {
      {0, "12345678", "skoda", false},   {8, "12345678", "skoda", true},     {0, "11835402", "velmarkon", false},
      {8, "50617293", "velmarkon", false}, {8, "11835402 ", "skoda", true},  // exact text only
      {9, "12345678", nullptr, false},   {-1, "12345678", nullptr, false},
  };
  Vodovi v(host.get());
  for (const auto& c : cases) {
    auto e = CreateExporter(c.format, c.ico, v, nullptr);
    if (!c.type) {
      EXPECT_EQ(e, nullptr) << c.format;
      continue;
    }
    auto* skoda = dynamic_cast<TExportFVSkoda*>(e.get());
    ASSERT_NE(skoda, nullptr) << c.format << " " << c.ico;
    bool velmarkon = dynamic_cast<TExportFVSkoda_ICO11835402_Velmarkon*>(e.get()) != nullptr;
    EXPECT_EQ(velmarkon, std::string(c.type) == "velmarkon") << c.format << " " << c.ico;
    EXPECT_EQ(skoda->FFiktivniPolozky, c.fiktivni) << c.format << " " << c.ico;
  }
}

TEST_F(ExportAction, ACancelledFormatChoiceExportsNothingAndShowsNoList) {
  ownIco("64190732");
  run();
  EXPECT_TRUE(host->runSqlLog().empty());
  EXPECT_EQ(CapturedLog::created(), 0);
}

TEST_F(ExportAction, TheHostThatStartedTheRunLearnsOfErrorLinesAndUnansweredDialogs) {
  TempDir dir("export_outcome");
  const std::string outcome = dir.slash() + "outcome";
  ::setenv("VODOVI_RUN_OUTCOME", outcome.c_str(), 1);
  ownIco("64190732");  // the format choice, with nobody to answer it
  run();
  EXPECT_EQ(ReadFile(outcome), "default format\n");

  host = ScriptedVodovi::create();
  host->CurrentRecordKeyValue = 5;
  host->StrictQueries = true;
  std::remove(outcome.c_str());
  ownIco("12345678");
  dispatch({{5, 9, "FV5"}});
  run();
  ::unsetenv("VODOVI_RUN_OUTCOME");
  EXPECT_EQ(ReadFile(outcome), "OK 0  WARN 0  ERR 1\n");
}

TEST_F(ExportAction, TheChosenFormatIsStoredOnTheBuyerBeforeTheExport) {
  ownIco("64190732");
  dispatch({});
  ::setenv("VODOVI_ANSWER_FORMAT", "8", 1);
  run();
  auto log = host->runSqlLog();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0], TfrmVyberFormatu::VyberBatch(5, true));
  EXPECT_EQ(log[1], kCreate);
  EXPECT_EQ(CapturedLog::created(), 1);
}

TEST(VyberFormatu, BatchSetsOnlyTheDocumentsBuyer) {
  EXPECT_EQ(TfrmVyberFormatu::VyberBatch(42, true),
            "DECLARE @IDOrganizace INT = (SELECT co.ID FROM TabDokladyZbozi dz inner join TabCisOrg co on "
            "co.CisloOrg=dz.CisloOrg WHERE dz.ID=42 ) \r"
            "IF @IDOrganizace IS NULL RaisError(N'Nenalezena organizace dokladu',16,1)\r"
            "IF NOT EXISTS(SELECT * FROM TabCIsOrg_EXT where id = @IDOrganizace) INSERT INTO TabCisOrg_EXT(ID) SELECT "
            "@IDOrganizace \r"
            "UPDATE TabCisOrg_EXT SET _formatExportInvoice = 8 WHERE ID = @IDOrganizace");
  EXPECT_NE(TfrmVyberFormatu::VyberBatch(42, false).find("SET _formatExportInvoice = NULL WHERE"), std::string::npos);
}

TEST(VyberFormatu, OkStoresTheChoiceOrShowsTheErrorAndStaysOpen) {
  auto host = ScriptedVodovi::create();
  Vodovi v(host.get());
  TfrmVyberFormatu form(v);
  form.FIDDoklad = 3;
  host->CurrentRecordKeyValue = Variant::null();
  form.Button2Click();
  EXPECT_EQ(host->errors(), std::vector<std::string>{"Nenalezen doklad! Je puštěno nad dokladem?"});
  EXPECT_EQ(form.ModalResult, TfrmVyberFormatu::mrNone);

  host->CurrentRecordKeyValue = 3;
  host->failRunSql(ScriptedVodovi::any(), "Nenalezena organizace dokladu");
  form.Button2Click();
  EXPECT_EQ(host->errors().back(), "Nenalezena organizace dokladu");
  EXPECT_EQ(form.ModalResult, TfrmVyberFormatu::mrNone);

  auto host2 = ScriptedVodovi::create();
  host2->CurrentRecordKeyValue = 3;
  TfrmVyberFormatu ok{Vodovi(host2.get())};
  ok.FIDDoklad = 3;
  ok.Button2Click();
  EXPECT_EQ(host2->runSqlLog(), std::vector<std::string>{TfrmVyberFormatu::VyberBatch(3, false)});
  EXPECT_EQ(ok.ModalResult, TfrmVyberFormatu::mrOk);
  ok.Button1Click();
  EXPECT_EQ(ok.ModalResult, TfrmVyberFormatu::mrCancel);
}

TEST(VyberFormatu, HeadlessAnswerChoosesOrCancels) {
  struct Case {
    const char* answer;  // nullptr: no answer
    bool failingBatch;
    bool result;
    size_t batches;
  } cases[] = {{"0", false, true, 1}, {"8", false, true, 1}, {"1", false, false, 0},
               {nullptr, false, false, 0}, {"8", true, false, 1}};
  for (const auto& c : cases) {
    auto host = ScriptedVodovi::create();
    host->CurrentRecordKeyValue = 4;
    if (c.failingBatch) host->failRunSql(ScriptedVodovi::any(), "Nenalezena organizace dokladu");
    if (c.answer)
      ::setenv("VODOVI_ANSWER_FORMAT", c.answer, 1);
    else
      ::unsetenv("VODOVI_ANSWER_FORMAT");
    EXPECT_EQ(TfrmVyberFormatu::go(4, Vodovi(host.get())), c.result) << (c.answer ? c.answer : "-");
    EXPECT_EQ(host->runSqlLog().size(), c.batches) << (c.answer ? c.answer : "-");
    if (c.result) {
      EXPECT_EQ(host->runSqlLog()[0], TfrmVyberFormatu::VyberBatch(4, std::string(c.answer) == "8"));
    }
    EXPECT_EQ(host->errors().size(), c.failingBatch ? 1u : 0u);
  }
  ::unsetenv("VODOVI_ANSWER_FORMAT");
}

}  // namespace
