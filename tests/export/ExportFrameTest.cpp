// The common export frame: re-export question, directory and party checks,
// message counter claimed in the document's transaction, file name, writing,
// the stamp batch, the file made final at the commit, and the result lines.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <fstream>
#include <optional>
#include <tuple>

#include "export/ExportTestSupport.h"
#include "export/pcuExportFVBase.h"
#include "host/PlgError.h"
#include "testing/ExportClaimAnswer.h"
#include "testing/ScriptedVodovi.h"

namespace {

// The smallest exporter: two fixed lines, "Exportováno jako soubor ..." on success.
class TwoLineExporter : public TExportEDI {
 public:
  using TExportEDI::TExportEDI;
  std::vector<std::string> message{"UNB+Dodávka'", "UNZ+1+X'"};
  std::string suffix;

 protected:
  std::string DocumentQuery(std::int32_t id) override {
    return "SELECT * FROM TabDokladyZbozi dz WHERE dz.DruhPohybuZbo in (13,14) AND dz.ID =" + std::to_string(id);
  }
  void BuildMessage(TExportDocument& d) override { d.lines = message; }
  std::string ErrorSuffix(const TExportDocument&) const override { return suffix; }
};

class ExportFrame : public ::testing::Test {
 protected:
  void SetUp() override { CapturedLog::reset(); }

  // One document row; `changes` overrides columns by name.
  ScriptedVodovi::Table document(std::vector<std::pair<std::string, Variant>> changes = {}) {
    std::vector<std::pair<std::string, Variant>> row = {
        {"ParovaciZnak", "FV2301234"},    {"DatumAkt", DateTime{2026, 12, 14, 8, 30, 0, 0}},
        {"OdbId", 17},                    {"OdbIdentifikator", 1234},
        {"IDDoklad", 7},                  {"PrefixSouboru", ""},
        {"PriponaSouboru", ""},           {"NumMsg", 6},
        {"OdstranitCRLF", false},         {"Directory", dir.str()},
        {"_DatumExpEDI", Variant::null()}, {"OdetteIDOdb", "ODB"},
        {"OdetteIDDod", "DOD"},           {"DodIBAN", "CZ65"},
    };
    for (auto& [name, value] : changes)
      for (auto& col : row)
        if (col.first == name) col.second = value;
    ScriptedVodovi::Table t;
    t.rows.emplace_back();
    for (auto& [name, value] : row) {
      t.columns.push_back(name);
      t.rows[0].push_back(value);
    }
    return t;
  }

  // The claim finds the counter and stamp as the row holds them unless `claimed` says otherwise.
  void run(ScriptedVodovi::Table doc, std::int32_t id = 7) {
    Variant numMsg = Variant::null(), stamp = Variant::null();
    for (size_t c = 0; c < doc.columns.size(); ++c) {
      if (doc.columns[c] == "NumMsg") numMsg = doc.rows[0][c];
      if (doc.columns[c] == "_DatumExpEDI") stamp = doc.rows[0][c];
    }
    if (claimed) std::tie(numMsg, stamp) = *claimed;
    AnswerExportClaim(host.get(), numMsg, stamp);
    host->answer(ScriptedVodovi::containing("AND dz.ID =7"), std::move(doc));
    Vodovi v(host.get());
    auto al = CapturingList();
    TwoLineExporter e(v, al.get());
    e.suffix = suffix;
    e.ActionExportEdi(id);
  }

  std::string stamp(int numMsg) {
    return "DECLARE @IDOrg int, @NumMsg int, @IDDoklad int \r"
           "SELECT @IDOrg=17, @NumMsg=" +
           std::to_string(numMsg) +
           ", @IDDoklad=7 \r"
           "UPDATE TabCisOrg_Ext SET _EdiFV_NumMsg=@NumMsg WHERE ID=@IDOrg \r"
           "IF @@rowcount=0 INSERT INTO TabCisOrg_Ext(ID, _EdiFV_NumMsg) VALUES(@IDOrg, @NumMsg) \r"
           "UPDATE TabDokladyZbozi_Ext SET _DatumExpEDI=GETDATE() WHERE ID=@IDDoklad \r"
           "IF @@rowcount=0 INSERT INTO TabDokladyZbozi_Ext(ID, _DatumExpEDI) VALUES(@IDDoklad, GETDATE()) \r";
  }

  static std::string claim() {
    return "DECLARE @IDOrg int, @IDDoklad int \r"
           "SELECT @IDOrg=17, @IDDoklad=7 \r"
           "BEGIN TRAN \r"
           "SELECT NumMsg=ISNULL((SELECT _EdiFV_NumMsg FROM TabCisOrg_Ext WITH (UPDLOCK, HOLDLOCK) WHERE ID=@IDOrg),0),\r"
           " _DatumExpEDI=(SELECT _DatumExpEDI FROM TabDokladyZbozi_Ext WITH (UPDLOCK, HOLDLOCK) WHERE ID=@IDDoklad) \r";
  }
  static constexpr const char* kCommit = "COMMIT TRAN";
  static constexpr const char* kRollback = "IF @@TRANCOUNT > 0 ROLLBACK TRAN";

  TempDir dir{"export_frame"};
  ComPtr<ScriptedVodovi> host = ScriptedVodovi::create();
  std::string suffix;
  std::optional<std::pair<Variant, Variant>> claimed;  // counter and stamp another exporter left
};

TEST_F(ExportFrame, ExportsWritesStampsAndReports) {
  run(document());
  std::string file = dir.slash() + "1234_00007_FV2301234.GlobInvoice";
  EXPECT_EQ(dir.files(), (std::vector<std::string>{"1234_00007_FV2301234.GlobInvoice"}));  // no temporary left
  // Windows-1250, CR LF after every line, the last one included
  EXPECT_EQ(ReadFile(file), "UNB+Dod\xE1vka'\r\nUNZ+1+X'\r\n");
  // claim (opens the transaction), stamp, commit: in this order, once each
  std::vector<std::string> sent;
  for (const auto& sql : host->sqlLog())
    if (sql.find("TabDokladyZbozi dz") == std::string::npos) sent.push_back(sql);
  EXPECT_EQ(sent, (std::vector<std::string>{claim(), stamp(7), kCommit}));
  EXPECT_EQ(CapturedLog::lines(),
            (std::vector<std::string>{"OK\tFV2301234\tExportováno jako soubor '" + file + "'."}));
  EXPECT_TRUE(host->questions().empty());
}

TEST_F(ExportFrame, CounterPrefixAndExtensionMakeTheFileName) {
  struct Case {
    Variant numMsg, prefix, ext;
    bool odstranit;
    std::string name;
    int stored;
  } cases[] = {
      {99999, "", "", false, "1234_00001_FV2301234.GlobInvoice", 1},
      {Variant::null(), "", "edi", false, "1234_00001_FV2301234.edi", 1},
      {41, "INV_", Variant::null(), true, "INV_1234_00042_FV2301234.GlobInvoice", 42},
  };
  for (const auto& c : cases) {
    TempDir caseDir("export_frame_case");
    host = ScriptedVodovi::create();
    CapturedLog::reset();
    run(document({{"NumMsg", c.numMsg},
                  {"PrefixSouboru", c.prefix},
                  {"PriponaSouboru", c.ext},
                  {"OdstranitCRLF", c.odstranit},
                  {"Directory", caseDir.str() + "/"}}));
    EXPECT_EQ(caseDir.files(), std::vector<std::string>{c.name});
    EXPECT_EQ(host->runSqlLog(), (std::vector<std::string>{stamp(c.stored), kCommit}));
    if (c.odstranit) {
      EXPECT_EQ(ReadFile(caseDir.slash() + c.name), "UNB+Dod\xE1vka'UNZ+1+X'");
    }
  }
}

TEST_F(ExportFrame, ChecksFailTheDocumentWithTheirMessage) {
  struct Case {
    std::vector<std::pair<std::string, Variant>> changes;
    std::string line;
  } cases[] = {
      {{{"Directory", "  "}}, "ERR\tFV2301234\tOrganizace nemá nastaven adresář pro export faktur (Edi FV DirectoryMsg)."},
      {{{"Directory", "/nonexistent/X"}}, "ERR\tFV2301234\tNenalezen adresář exportu : N'/nonexistent/X/'"},
      {{{"OdetteIDDod", Variant::null()}}, "ERR\tFV2301234\tNultá organizace nemá vyplněno Odette ID v ext. atributech."},
      {{{"OdetteIDOdb", ""}}, "ERR\tFV2301234\tOdběratel nemá vyplněno Odette ID v ext. atributech."},
      {{{"DodIBAN", ""}}, "ERR\tFV2301234\tNultá organizace nemá vyplněn IBAN v přednastaveném bankovním spojení."},
      {{{"ParovaciZnak", "../FV1"}}, "ERR\t../FV1\tNázev souboru nelze sestavit, číslo dokladu obsahuje nepřípustné znaky: ../FV1"},
      {{{"PrefixSouboru", "sub/"}}, "ERR\tFV2301234\tNázev souboru nelze sestavit, prefix souboru obsahuje nepřípustné znaky: sub/"},
      {{{"PriponaSouboru", "a\\b"}}, "ERR\tFV2301234\tNázev souboru nelze sestavit, přípona souboru obsahuje nepřípustné znaky: a\\b"},
      // a file named like the export's temporary files would be removed by the next run as a leftover
      {{{"PrefixSouboru", ".~PlugKorvelFakturyExp.x"}},
       "ERR\tFV2301234\tNázev souboru nelze sestavit, prefix souboru začíná jako dočasné soubory exportu: "
       ".~PlugKorvelFakturyExp.x"},
  };
  for (const auto& c : cases) {
    host = ScriptedVodovi::create();
    CapturedLog::reset();
    run(document(c.changes));
    EXPECT_EQ(CapturedLog::lines(), std::vector<std::string>{c.line});
    // the checks before the claim send nothing; a bad file name is rolled back
    for (const auto& sql : host->runSqlLog()) EXPECT_EQ(sql, kRollback);
    EXPECT_TRUE(dir.files().empty());
  }
}

TEST_F(ExportFrame, AnExportedDocumentIsExportedAgainOnlyWhenTheUserSaysSo) {
  host->YesNoAnswers = {false};
  run(document({{"_DatumExpEDI", DateTime{2026, 1, 2, 0, 0, 0, 0}}}));
  EXPECT_EQ(host->questions(), std::vector<std::string>{"Export byl již proveden. Exportovat doklad?"});
  EXPECT_EQ(CapturedLog::lines(), std::vector<std::string>{"ERR\tFV2301234\tDoklad byl již exportován."});
  EXPECT_TRUE(dir.files().empty());

  host = ScriptedVodovi::create();
  CapturedLog::reset();
  host->YesNoAnswers = {true};
  run(document({{"_DatumExpEDI", DateTime{2026, 1, 2, 0, 0, 0, 0}}}));
  EXPECT_EQ(dir.files().size(), 1u);
  EXPECT_EQ(host->runSqlLog(), (std::vector<std::string>{stamp(7), kCommit}));
}

TEST_F(ExportFrame, AFailureInTheTransactionRollsBackAndTakesTheFileBack) {
  struct Case {
    const char* name;
    const char* failingSql;  // RunSQL that fails
    std::vector<std::string> sent;
  } cases[] = {
      {"stamp", "_EdiFV_NumMsg", {"stamp", kRollback}},
      {"commit", kCommit, {"stamp", kCommit, kRollback}},
  };
  for (const auto& c : cases) {
    host = ScriptedVodovi::create();
    CapturedLog::reset();
    host->failRunSql(ScriptedVodovi::containing(c.failingSql), "Deadlock");
    suffix = " (navíc)";
    run(document());
    // the file is gone again, so no file is named
    EXPECT_EQ(CapturedLog::lines(), std::vector<std::string>{"ERR\tFV2301234\tDeadlock (navíc)"}) << c.name;
    EXPECT_TRUE(dir.files().empty()) << c.name << ": " << (dir.files().empty() ? "" : dir.files()[0]);
    std::vector<std::string> sent = host->runSqlLog();
    if (!sent.empty()) sent[0] = sent[0] == stamp(7) ? "stamp" : sent[0];
    EXPECT_EQ(sent, c.sent) << c.name;
  }
}

TEST_F(ExportFrame, ADocumentAnotherExporterStampedMeanwhileIsNotSentAgain) {
  // read unexported; by the time its counter is locked, another run has exported it
  claimed = {Variant(7), Variant(DateTime{2026, 12, 14, 8, 29, 0, 0})};
  run(document());
  EXPECT_EQ(CapturedLog::lines(), std::vector<std::string>{"ERR\tFV2301234\tDoklad byl již exportován."});
  EXPECT_EQ(host->runSqlLog(), std::vector<std::string>{kRollback});
  EXPECT_TRUE(dir.files().empty());
  EXPECT_TRUE(host->questions().empty());
}

TEST_F(ExportFrame, TheNumberComesFromTheCounterAsLockedNotAsFirstRead) {
  claimed = {Variant(9), Variant::null()};  // another run sent 7..9 meanwhile
  run(document());
  EXPECT_EQ(dir.files(), std::vector<std::string>{"1234_00010_FV2301234.GlobInvoice"});
  EXPECT_EQ(host->runSqlLog(), (std::vector<std::string>{stamp(10), kCommit}));
}

TEST_F(ExportFrame, TemporaryFilesOfAnEarlierRunAreRemovedOthersStay) {
  const std::string old = dir.slash() + std::string(kTempFilePrefix) + "1234_00003_FV1.GlobInvoice.a1B2c3";
  const std::string fresh = dir.slash() + std::string(kTempFilePrefix) + "1234_00004_FV2.GlobInvoice.d4E5f6";
  const std::string foreign = dir.slash() + ".~zprava.txt";
  for (const auto& f : {old, fresh, foreign}) std::ofstream(f) << "x";
  const timespec past[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
  const timespec future[2] = {{std::time(nullptr) + 3600, 0}, {std::time(nullptr) + 3600, 0}};
  utimensat(AT_FDCWD, old.c_str(), past, 0);
  utimensat(AT_FDCWD, foreign.c_str(), past, 0);
  utimensat(AT_FDCWD, fresh.c_str(), future, 0);  // as written by a run that started after this one
  run(document());
  EXPECT_EQ(dir.files(), (std::vector<std::string>{".~PlugKorvelFakturyExp.1234_00004_FV2.GlobInvoice.d4E5f6",
                                                   ".~zprava.txt", "1234_00007_FV2301234.GlobInvoice"}));
}

TEST_F(ExportFrame, NoRowMeansNothingAtAll) {
  host->answer(ScriptedVodovi::any(), {{"ParovaciZnak"}, {}});
  Vodovi v(host.get());
  auto al = CapturingList();
  TwoLineExporter e(v, al.get());
  e.ActionExportEdi(8);
  EXPECT_TRUE(CapturedLog::lines().empty());
  EXPECT_TRUE(host->runSqlLog().empty());

  // a failing document query is not a document's error: it reaches the caller
  host->failOpenQuery(ScriptedVodovi::containing("AND dz.ID =9"), "Invalid column");
  EXPECT_THROW(e.ActionExportEdi(9), EPlgError);
}

TEST_F(ExportFrame, JoinedMessageEndsEveryLineOrHasNoBreaksAtAll) {
  struct Probe : TExportEDI {
    using TExportEDI::JoinMessage;
  };
  EXPECT_EQ(Probe::JoinMessage({"a", "b\r\nc"}, false), "a\r\nb\r\nc\r\n");
  EXPECT_EQ(Probe::JoinMessage({"a", "b\r\nc"}, true), "abc");
  EXPECT_EQ(Probe::JoinMessage({}, false), "");
}

}  // namespace
