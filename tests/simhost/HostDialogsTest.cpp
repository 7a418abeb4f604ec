// The stand-in host's questions and messages: scripted answers, --yes/--no,
// the safe answer of a headless run, typed answers on a terminal, console output.
#include "SimHostFixture.h"

#include "host/Vodovi.h"
#include "host/PlgError.h"
#include "simhost/SimVodovi.h"

class HostDialogsTest : public SimHostTest {
 protected:
  void SetUp() override {
    SimHostTest::SetUp();
    tsql::HostContext c;
    c.now = [] { return DateTime{2026, 12, 14, 9, 30, 0, 0}; };
    session_ = std::make_unique<tsql::Session>(db_, c);
  }
  void TearDown() override {
    session_.reset();
    SimHostTest::TearDown();
  }
  Vodovi host(bool interactive = false, bool terminal = false) {
    auto h = simhost::SimVodovi::Create(*session_, settings_, simhost::HostConsole{out_, in_, terminal, interactive});
    return Vodovi(h.get());
  }
  void answers(std::initializer_list<const char*> options) {
    for (const char* o : options)
      for (const auto& a : simhost::ParseAnswerOption(o)) settings_.answers.add(a);
  }

  std::unique_ptr<tsql::Session> session_;
  simhost::HostSettings settings_;
  std::ostringstream out_;
  std::istringstream in_;
};

TEST_F(HostDialogsTest, ScriptedAnswersThenAnswerAllThenTheQuestionsDefault) {
  answers({"Exportovat označené doklady?=yes", "Export byl již proveden.=no"});
  Vodovi v = host();
  EXPECT_TRUE(v.AskYesNo("Exportovat označené doklady?", false));
  EXPECT_FALSE(v.AskYesNo("Export byl již proveden. Exportovat doklad?", true));
  EXPECT_FALSE(v.AskYesNo("Export byl již proveden. Exportovat doklad?", true));
  // headless and unanswered: the safe answer whatever the question's default, and how to answer it
  EXPECT_FALSE(v.AskYesNo("Uložit změny?", true));
  EXPECT_FALSE(v.AskYesNo("Smazat?", false));
  EXPECT_EQ(v.AskYesNoCancel("Uložit?\rDruhý řádek", 0), 2);
  EXPECT_EQ(settings_.safeDefaultAnswers, 3);
  EXPECT_NE(out_.str().find("Dotaz 4: Uložit změny? -> ne (bez odpovědi)\n"
                            "  Nápověda: odpovězte --answer \"Uložit změny?=yes\" (nebo =no) či --answer ask4=yes, "
                            "všem dotazům --yes nebo --no.\n"),
            std::string::npos)
      << out_.str();
  EXPECT_NE(out_.str().find("-> storno (bez odpovědi)\n  Nápověda: odpovězte --answer \"Uložit?=yes\""),
            std::string::npos)
      << out_.str();
  settings_.answers.setAnswerAll(true);
  EXPECT_TRUE(v.AskYesNo("Smazat?", false));
  EXPECT_FALSE(v.AskYesNo("Export byl již proveden. Exportovat doklad?", true));  // scripted beats --yes
  EXPECT_NE(out_.str().find("Dotaz 1: Exportovat označené doklady? -> ano (--answer)"), std::string::npos) << out_.str();
}

TEST_F(HostDialogsTest, NumberedAnswersCountEveryQuestionOfTheRun) {
  answers({"ask2=no,ask3=cancel"});
  settings_.answers.setAnswerAll(true);
  Vodovi v = host();
  EXPECT_TRUE(v.AskYesNo("první", true));
  EXPECT_FALSE(v.AskYesNo("druhý", true));
  EXPECT_EQ(v.AskYesNoCancel("třetí", 0), 2);
}

TEST_F(HostDialogsTest, AnAnswerThatIsNoYesOrNoFailsTheCall) {
  answers({"ask1=maybe"});
  Vodovi v = host();
  EXPECT_THROW(v.AskYesNo("Exportovat označené doklady?", true), EPlgError);
}

TEST_F(HostDialogsTest, ATerminalRunAsksAndReadsTheTypedAnswer) {
  in_.str("x\nn\n\n");
  Vodovi v = host(true);
  EXPECT_FALSE(v.AskYesNo("Exportovat označené doklady?", true));  // "x" asked again, then "n"
  EXPECT_TRUE(v.AskYesNo("Exportovat označené doklady?", true));   // empty line: the default
}

TEST_F(HostDialogsTest, MessagesGoToTheConsoleWithEmphasisRendered) {
  Vodovi plain = host(false, false);
  plain.ShowError("Plugin vyžaduje \x01verzi\x01!\rDruhý řádek");
  EXPECT_EQ(out_.str(), "Chyba: Plugin vyžaduje verzi!\nDruhý řádek\n");
  out_.str("");
  Vodovi bold = host(false, true);
  bold.ShowWarning("\x01Pozor\x01");
  EXPECT_EQ(out_.str(), "Upozornění: \x1b[1mPozor\x1b[0m\n");
}

TEST_F(HostDialogsTest, BrowseStateVersionsAndCaptionsComeFromTheSettings) {
  settings_.browseNumber = 29;
  settings_.externalActionId = 4;
  settings_.currentRecordKey = Variant(17);
  settings_.markedRecordKeys = "17,18";
  Vodovi v = host();
  EXPECT_EQ(v.BrowseNumber(), 29);
  EXPECT_EQ(v.BrowseTableName(), "TabDokladyZbozi");
  EXPECT_EQ(v.ExternalActionID(), 4);
  EXPECT_EQ(v.CurrentRecordKey().asInt(), 17);
  EXPECT_EQ(v.MarkedRecordKeys(), "17,18");
  EXPECT_EQ(v.HostVersion(), 0x30020260101u);
  EXPECT_EQ(v.SQLServerVersion(), 0x0C000000);
  EXPECT_EQ(v.InstallationCode(), "DEMO");
  EXPECT_EQ(v.OwnerVodovi().HostInstanceNumber(), v.HostInstanceNumber());
  EXPECT_EQ(v.ColumnCaption("TabCisOrg._EDIOdetteID"), "_EDIOdetteID");
  v.RunSQL("INSERT INTO TabUzivAtr (NazevTabulkySys, NazevAtrSys, NazevAtrVer) VALUES "
           "(N'TabCisOrg', N'_EDIOdetteID', N'EDI Odette ID')");
  EXPECT_EQ(v.ColumnCaption("TabCisOrg._EDIOdetteID"), "EDI Odette ID");
}

TEST_F(HostDialogsTest, TemporaryTablesLiveAcrossCallsAndErrorsCarryTheMessage) {
  Vodovi v = host();
  v.RunSQL("CREATE TABLE #OznaceneDoklady(ID INT NOT NULL)\rINSERT #OznaceneDoklady(ID) VALUES(5)");
  HeQuery q = v.OpenQuery("SELECT ID FROM #OznaceneDoklady");
  ASSERT_FALSE(q.AtEnd());
  EXPECT_EQ(q.FieldValue("ID").asInt(), 5);
  try {
    v.OpenQuery("SELECT X FROM TabNeexistuje");
    FAIL() << "no error";
  } catch (const EPlgError& e) {
    EXPECT_NE(std::string(e.what()).find("TabNeexistuje"), std::string::npos) << e.what();
  }
}

TEST_F(HostDialogsTest, HostObjectAnswersItsInterfacesAndCountsReferences) {
  ComPtr<simhost::SimVodovi> h = simhost::SimVodovi::Create(*session_, settings_, simhost::HostConsole{out_, in_});
  IVodovi* asVodovi = nullptr;
  ASSERT_EQ(h->QueryInterface(IID_IVodovi, reinterpret_cast<void**>(&asVodovi)), S_OK);
  IUnknown* asUnknown = nullptr;
  ASSERT_EQ(h->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&asUnknown)), S_OK);
  EXPECT_EQ(static_cast<void*>(asVodovi), static_cast<void*>(asUnknown));
  void* plugin = reinterpret_cast<void*>(1);
  EXPECT_EQ(h->QueryInterface(IID_IHePlugin2, &plugin), E_NOINTERFACE);
  EXPECT_EQ(plugin, nullptr);
  EXPECT_EQ(asUnknown->Release(), 2u);
  EXPECT_EQ(asVodovi->Release(), 1u);
}

TEST_F(HostDialogsTest, BrowseCursorStandsOnTheCurrentRowAndLocateMovesIt) {
  settings_.browseNumber = 871;
  Vodovi v = host();
  v.RunSQL("INSERT INTO TabPluginInfo (NazevSys, VerzePluginu) VALUES (N'PrvniPlugin', N'010000000000')\r"
           "INSERT INTO TabPluginInfo (NazevSys, VerzePluginu) VALUES (N'DruhyPlugin', N'020000000000')");
  EXPECT_FALSE(v.LocateInBrowse("NazevSys", Variant("ZadnyPlugin")));
  EXPECT_TRUE(v.CurrentRecordKey().isNull());
  ASSERT_TRUE(v.LocateInBrowse("NazevSys", Variant("DruhyPlugin")));
  const Variant key = v.CurrentRecordKey();
  ASSERT_FALSE(key.isNullOrEmpty());
  HeQuery cursor = v.BrowseCursor();
  EXPECT_EQ(cursor.RecordCount(), 2);
  EXPECT_EQ(cursor.FieldValue("ID").asInt(), key.asInt());
  EXPECT_EQ(cursor.FieldValue("NazevSys").asText(), "DruhyPlugin");
}

// "Zálohování..." of the SQL change window asks the host for a backup (host
// function 138): the stand-in host writes a copy of its database beside it,
// named with the time, never over an existing file, and says where it is.
TEST_F(HostDialogsTest, TheBackupRequestCopiesTheDatabaseBesideIt) {
  Vodovi h = host();
  ASSERT_TRUE(session_->Execute("CREATE TABLE TabZkouska (Nazev NVARCHAR(20))").ok());
  ASSERT_TRUE(session_->Execute("INSERT INTO TabZkouska (Nazev) VALUES (N'Před zálohou')").ok());
  h.RunHostFunction(138, "#TabZalohy.database_name=N'vodovi'");
  h.RunHostFunction(138, "#TabZalohy.database_name=N'vodovi'");
  const std::string first = (dir_ / "vodovi-zaloha-20261214-093000.db").string();
  const std::string second = (dir_ / "vodovi-zaloha-20261214-093000-2.db").string();
  ASSERT_TRUE(std::filesystem::exists(first)) << out_.str();
  ASSERT_TRUE(std::filesystem::exists(second)) << out_.str();
  EXPECT_NE(out_.str().find("Záloha databáze je uložena v souboru\n" + first), std::string::npos) << out_.str();
  EXPECT_NE(out_.str().find(second), std::string::npos);
  // The copy is a database with what was committed.
  tsql::Session copy(first, {});
  const tsql::BatchResult r = copy.Execute("SELECT Nazev FROM TabZkouska");
  ASSERT_TRUE(r.ok() && r.lastResult && !r.lastResult->rows.empty());
  EXPECT_EQ(r.lastResult->rows[0][0].asText(), "Před zálohou");
}

TEST_F(HostDialogsTest, ABackupOfADatabaseInMemoryIsRefusedWithAMessage) {
  tsql::Session memory(":memory:", {});
  auto h = simhost::SimVodovi::Create(memory, settings_, simhost::HostConsole{out_, in_, false, false});
  Vodovi(h.get()).RunHostFunction(138, "#TabZalohy.database_name=N'x'");
  EXPECT_NE(out_.str().find("Chyba: Databáze nemá soubor (je jen v paměti), zálohu nelze uložit."), std::string::npos)
      << out_.str();
}
