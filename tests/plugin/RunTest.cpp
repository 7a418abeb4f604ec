// One plug-in call (Run) against the scripted host: version checks, the
// installation state, routing of the administration commands and of external
// actions, and how errors and the host registry are handled.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "framework/plgPreklady.h"
#include "framework/plgTxt.h"
#include "framework/sqIcons.h"
#include "host/ComPtr.h"
#include "host/Text.h"
#include "plugin/plgInicializace.h"
#include "plugin/plgPluginObject.h"
#include "plugin/plgSpravce.h"
#include "testing/ScriptedVodovi.h"

namespace {

// The version query word for word, since the scripted host matches it exactly. It yields a row
// even for a plug-in that was never installed: the ELSE branch gives version zero and an
// incomplete flag.
const std::string DotazVerze =
    "IF EXISTS(SELECT*FROM TabPluginInfo WHERE NazevSys=N'PlugKorvelFakturyExp')\r"
    "SELECT VerzePluginu, CAST(ZmenyOK AS INT) FROM TabPluginInfo WHERE NazevSys=N'PlugKorvelFakturyExp'\r"
    "ELSE\rSELECT N'000000000000', CAST(0 AS INT)";

struct RunResult {
  HRESULT hr;
  std::string message;  // error information set with the result
};

class RunTest : public ::testing::Test {
 protected:
  // Initialisation and languages are kept for the whole process, so they are reset before the new
  // host is made. Tests with several cases call SetUp again for the same reason: each case gets a
  // first call and a host without old answers or logs.
  void SetUp() override {
    plgResetInicializace();
    plgResetJazyku();
    host = ScriptedVodovi::create();
    host->SQLServerVersionValue = 0x0C000000;
    // The lowest host version for which the icon set is read; one less skips that query.
    host->HostVersionValue = 0x30020200152;
    host->SystemDatabaseNameValue = "VodoviSys";
  }
  void TearDown() override { plgResetJazyku(); }

  // The plug-in as installed at its own version, last installation complete.
  void installed(const char* version = "010020260226", int complete = 1) {
    host->answer(ScriptedVodovi::exactly(DotazVerze), {{"VerzePluginu", "ZmenyOK"}, {{version, complete}}});
  }
  void notInstalled() {
    // The same row that the ELSE branch of the query would give.
    host->answer(ScriptedVodovi::exactly(DotazVerze), {{"", ""}, {{"000000000000", 0}}});
  }

  // Makes one complete call as a host would and checks what must hold after success and failure
  // alike: the registry of hosts is as long as before, and no reference to the host remains. The
  // error text is taken right after Run, before other calls could change it. References are
  // counted after the plug-in is released, so one held by the object itself would not be mistaken
  // for a leak.
  RunResult run() {
    IHePlugin2* plugin = nullptr;
    EXPECT_EQ(TPluginObject::Vytvor(IID_IHePlugin2, reinterpret_cast<void**>(&plugin)), S_OK);
    const std::size_t registered = plgSpravceVodoviu().Pocet();
    RunResult r{plugin->Run(host.get()), {}};
    BSTR d = TakeErrorDescription();
    r.message = BstrToUtf8(d);
    SysFreeString(d);
    EXPECT_EQ(plgSpravceVodoviu().Pocet(), registered) << "host left in the registry";
    plugin->Release();
    EXPECT_EQ(host->refCount(), 1u) << "host reference kept after Run";
    return r;
  }

  ComPtr<ScriptedVodovi> host;
};

TEST_F(RunTest, RefusesSqlServerBelowMinimumNamingTheMinimum) {
  host->SQLServerVersionValue = 0x0A000000;
  // Installed at the right version, so that only the SQL Server check can refuse the call.
  installed();
  RunResult r = run();
  EXPECT_EQ(r.hr, E_UNEXPECTED);
  EXPECT_EQ(r.message,
            "Export faktur (PlugKorvelFakturyExp)\r\r"
            "Plugin vyžaduje MS SQL Server verze minimálně \x01MS SQL Server 2008 SP1\x01!");
}

TEST_F(RunTest, HostVersionMinimumDependsOnMajorVersion) {
  // Each major version has its own minimum. The digits read as the version itself: 0x30020170299
  // is 3.0.2017.0299, just under the minimum 3.0.2017.0300 named in the message.
  struct Case {
    std::int64_t version;
    const char* minimum;  // nullptr: accepted
  } cases[] = {
      {0x20020150200, "2.0.2015.0300"},
      {0x20020150300, nullptr},
      {0x30020170299, "3.0.2017.0300"},
      {0x30020170300, nullptr},
  };
  for (const auto& c : cases) {
    SetUp();
    host->HostVersionValue = c.version;
    installed();
    RunResult r = run();
    if (c.minimum) {
      EXPECT_EQ(r.hr, E_UNEXPECTED) << std::hex << c.version;
      EXPECT_EQ(r.message, std::string("Export faktur (PlugKorvelFakturyExp)\r\r"
                                       "Plugin vyžaduje minimální verzi Vodoviu \x01") +
                               c.minimum + "\x01 !");
    } else {
      EXPECT_EQ(r.hr, S_OK) << std::hex << c.version << " " << r.message;
    }
  }
}

TEST_F(RunTest, NotInstalledAsksForInstallationWithBothVersions) {
  notInstalled();
  // An action that would otherwise run, so that the missing CurrentRecordKey call at the end shows
  // the refusal came first.
  host->BrowseNumberValue = 29;
  host->ExternalActionIDValue = 5;
  RunResult r = run();
  EXPECT_EQ(r.hr, E_UNEXPECTED);
  EXPECT_EQ(r.message,
            "Export faktur (PlugKorvelFakturyExp)\r\r"
            "Verze pluginu je vyšší než verze v databázi!\r\x01Je třeba spustit instalaci pluginu!\x01\r\r"
            "Verze v DB: 000000000000\rVerze pluginu: 010020260226");
  // nothing of the action ran
  EXPECT_EQ(host->callCount("CurrentRecordKey"), 0);
}

TEST_F(RunTest, NewerVersionInDatabaseAndIncompleteInstallationAreRefused) {
  // A newer database is refused without an offer to install, since installing this older plug-in
  // would not help. An equal version with the flag 0 and an older version both ask for the
  // installation, but only the version differences list both numbers.
  struct Case {
    const char* version;
    int complete;
    const char* expected;
  } cases[] = {
      {"010020260227", 1,
       "Export faktur (PlugKorvelFakturyExp)\r\rVerze pluginu je nižší než verze v databázi!\r\r"
       "Verze v DB: 010020260227\rVerze pluginu: 010020260226"},
      {"010020260226", 0,
       "Export faktur (PlugKorvelFakturyExp)\r\r"
       "Při minulé instalaci nebyly korektně provedeny všechny změny!\r\x01Je třeba spustit instalaci pluginu!\x01"},
      {"010020250101", 1,
       "Export faktur (PlugKorvelFakturyExp)\r\r"
       "Verze pluginu je vyšší než verze v databázi!\r\x01Je třeba spustit instalaci pluginu!\x01\r\r"
       "Verze v DB: 010020250101\rVerze pluginu: 010020260226"},
  };
  for (const auto& c : cases) {
    SetUp();
    installed(c.version, c.complete);
    RunResult r = run();
    EXPECT_EQ(r.hr, E_UNEXPECTED) << c.version;
    EXPECT_EQ(r.message, c.expected) << c.version;
  }
}

TEST_F(RunTest, InstallationCommandsOfPluginBrowseReachTheInstallationEvenWhenNotInstalled) {
  for (int command : {-1, -3}) {
    SetUp();
    notInstalled();
    host->BrowseNumberValue = 871;
    host->ExternalActionIDValue = command;
    RunResult r = run();
    // The request to install must not block the very command that installs.
    EXPECT_EQ(r.message.find("Je třeba spustit instalaci pluginu!"), std::string::npos) << command;
    // The installation either registers the plug-in in TabPluginInfo or, in a
    // build without it, says that it is missing.
    const auto sql = host->runSqlLog();
    const bool registruje = std::any_of(sql.begin(), sql.end(), [](const std::string& s) {
      return s.find("TabPluginInfo") != std::string::npos;
    });
    EXPECT_TRUE(registruje || r.message == "Instalace pluginu není v této verzi k dispozici.") << command << r.message;
  }
}

TEST_F(RunTest, AutomaticInstallationThatStopsIsReportedAsAFailure) {
  notInstalled();
  host->BrowseNumberValue = 871;
  host->ExternalActionIDValue = -3;
  // A script of the change window fails: the window reports it and the installation stops.
  host->failRunSql(ScriptedVodovi::containing("hp_ExterniTabulka"), "Chyba skriptu");
  RunResult r = run();
  // Unlike the warnings of other commands, a stopped automatic installation must reach the caller
  // as a failed result, with the text about incomplete changes.
  EXPECT_TRUE(FAILED(r.hr));
  EXPECT_NE(r.message.find("Při minulé instalaci nebyly korektně provedeny všechny změny!"), std::string::npos)
      << r.message;
  const auto sql = host->runSqlLog();
  EXPECT_TRUE(std::any_of(sql.begin(), sql.end(), [](const std::string& s) { return s.find("ERROR") != std::string::npos; }))
      << "the stop is journalled";
}

TEST_F(RunTest, InstallationWithNewerVersionInDatabaseIsStillRefused) {
  // The installation commands bypass the request to install, but not the refusal of a database
  // newer than the plug-in.
  installed("020000000000");
  host->BrowseNumberValue = 871;
  host->ExternalActionIDValue = -1;
  RunResult r = run();
  EXPECT_NE(r.message.find("Verze pluginu je nižší než verze v databázi!"), std::string::npos) << r.message;
}

TEST_F(RunTest, AdministrationCommandsRunBeforeAnyVersionCheck) {
  host->SQLServerVersionValue = 0x08000000;  // would be refused
  host->BrowseNumberValue = 871;
  host->ExternalActionIDValue = -7;
  RunResult r = run();
  EXPECT_EQ(r.hr, S_OK) << r.message;
  EXPECT_EQ(host->warnings(), std::vector<std::string>{"Tento plugin nepodporuje automatickou odinstalaci."});
  // The version was not even read, so the command was answered before the checks, not merely
  // excused from them.
  EXPECT_EQ(host->callCount("SQLServerVersion"), 0);

  // The translations window: no one is there to type a password, so OK is
  // refused with text 168 -- and the old SQL Server is not refused.
  setenv("VODOVI_HEADLESS", "1", 1);
  for (int command : {-6, -5}) {
    // Gives a new host for each command; the environment variable set above is not touched by it.
    SetUp();
    host->SQLServerVersionValue = 0x08000000;
    host->BrowseNumberValue = 871;
    host->ExternalActionIDValue = command;
    RunResult a = run();
    EXPECT_EQ(a.hr, S_OK) << command << a.message;
    // A refused password is shown through the host as an error, while the call itself ends with
    // S_OK.
    EXPECT_EQ(host->errors(), std::vector<std::string>{"Není zadáno heslo!"}) << command;
  }
  unsetenv("VODOVI_HEADLESS");

  // About shows the old SQL Server as a warning row instead of refusing it.
  SetUp();
  installed();
  host->SQLServerVersionValue = 0x08000000;
  host->BrowseNumberValue = 871;
  host->ExternalActionIDValue = -2;
  // The rows of the window are written to standard output with tabs between the columns. The
  // searched texts begin and end with a line feed, so a whole row must match, including its mark.
  testing::internal::CaptureStdout();
  RunResult about = run();
  const std::string radky = testing::internal::GetCapturedStdout();
  EXPECT_EQ(about.hr, S_OK) << about.message;
  EXPECT_NE(radky.find("\nMin. verze SQL Serveru\tMS SQL Server 2008 SP1\t(!)\n"), std::string::npos) << radky;
  EXPECT_NE(radky.find("\nInstalovaná verze\t1.0.2026.0226 (OK)\n"), std::string::npos) << radky;
}

TEST_F(RunTest, ExternalActionOfBrowseWithoutActionsDoesNothing) {
  installed();
  // A browse with no row in the action table. The lookup still runs in full: the command number
  // gives a GUID from TabExtKom, then the plug-in asks whether a procedure named after itself and
  // that GUID, without hyphens, exists. The answer 0 means there is none, and the call ends
  // quietly.
  host->BrowseNumberValue = 30;
  host->ExternalActionIDValue = 17;
  host->answer(ScriptedVodovi::containing("FROM TabExtKom WHERE ID=17"),
               {{"GUID"}, {{"EF9D55DF-94A6-41C8-A269-255D906C1606"}}});
  host->answer(ScriptedVodovi::containing("IF OBJECT_ID("), {{"X"}, {{0}}});
  RunResult r = run();
  EXPECT_EQ(r.hr, S_OK) << r.message;
  EXPECT_EQ(host->callCount("CurrentRecordKey"), 0);
  EXPECT_TRUE(host->errors().empty());
  const auto sql = host->openQueryLog();
  EXPECT_NE(std::find(sql.begin(), sql.end(),
                      "SELECT CAST(CAST(GUID AS UNIQUEIDENTIFIER) AS NVARCHAR(36))\rFROM TabExtKom WHERE ID=17"),
            sql.end());
  EXPECT_NE(std::find(sql.begin(), sql.end(),
                      "IF OBJECT_ID(N'dbo.epx_PlugKorvelFakturyExp_EF9D55DF94A641C8A269255D906C1606', N'P') IS NULL "
                      "SELECT 0 ELSE SELECT 1"),
            sql.end());
}

TEST_F(RunTest, ExternalActionOfInvoiceBrowseRunsTheExportHandler) {
  installed();
  host->BrowseNumberValue = 29;
  host->ExternalActionIDValue = 17;
  host->CurrentRecordKeyValue = Variant::null();  // no current row: the export ends quietly
  host->answer(ScriptedVodovi::containing("FROM TabExtKom WHERE ID=17"),
               {{"GUID"}, {{"ef9d55df-94a6-41c8-a269-255d906c1606"}}});
  RunResult r = run();
  EXPECT_EQ(r.hr, S_OK) << r.message;
  // Reading the current row is the sign that the export handler was reached. The GUID came in
  // small letters, which makes no difference.
  EXPECT_EQ(host->callCount("CurrentRecordKey"), 1);
}

TEST_F(RunTest, ActionProcedureNamesTheBrowse) {
  installed();
  host->BrowseNumberValue = 30;  // the procedure overrides the host's browse
  host->ExternalActionIDValue = 17;
  host->answer(ScriptedVodovi::containing("FROM TabExtKom WHERE ID=17"), {{"GUID"}, {{"11111111-2222-3333-4444-555555555555"}}});
  host->answer(ScriptedVodovi::containing("IF OBJECT_ID("), {{"X"}, {{1}}});
  // The procedure's row replaces both values: its GUID is used in place of the one from TabExtKom,
  // and browse 29 comes as text and is converted. The single read of the current row shows that
  // the invoice handler ran, though the host said 30.
  host->answer(ScriptedVodovi::exactly("EXEC dbo.epx_PlugKorvelFakturyExp_11111111222233334444555555555555"),
               {{"GUID", "Browse"}, {{"{EF9D55DF-94A6-41C8-A269-255D906C1606}", "29"}}});
  RunResult r = run();
  EXPECT_EQ(r.hr, S_OK) << r.message;
  EXPECT_EQ(host->callCount("CurrentRecordKey"), 1);

  SetUp();
  installed();
  host->ExternalActionIDValue = 17;
  host->answer(ScriptedVodovi::containing("IF OBJECT_ID("), {{"X"}, {{1}}});
  // A browse name that cannot be turned into a number must stop the call with an error, not fall
  // back to the host's browse.
  host->answer(ScriptedVodovi::containing("EXEC dbo.epx_"), {{"GUID", "Browse"}, {{"{X}", "hvw_Neznamy"}}});
  RunResult bad = run();
  EXPECT_EQ(bad.hr, E_UNEXPECTED);
  EXPECT_EQ(bad.message, "'hvw_Neznamy' is not a valid integer value");
}

TEST_F(RunTest, CommandsWithoutExternalActionGoToTheConfiguration) {
  installed();
  host->ExternalActionIDValue = 0;
  EXPECT_EQ(run().hr, S_OK);
  // The last query is the version check, so nothing was asked about an external action after it.
  EXPECT_EQ(host->openQueryLog().back(), DotazVerze) << "no action lookup for command 0";

  SetUp();
  installed();
  host->ExternalActionIDValue = -8;
  EXPECT_EQ(run().hr, S_OK);
  EXPECT_EQ(host->errors(), std::vector<std::string>{"{Ladit} - Controller nenalezen!"});
}

TEST_F(RunTest, HostCallFailureLeavesWithItsOwnResultAndMappedMessage) {
  installed();
  host->failMethod("ExternalActionID", "Hostitel neodpovídá");
  RunResult r = run();
  // The host's own result code is passed on; the plug-in's own refusals give E_UNEXPECTED instead.
  EXPECT_EQ(r.hr, E_FAIL);
  EXPECT_EQ(r.message, "Hostitel neodpovídá");

  SetUp();
  installed();
  // Here the host's error text is just the number of a framework text, and the message must come
  // out as that text, not as digits.
  host->failMethod("ExternalActionID", plgCisloTextu(63));  // an error number of a framework text
  RunResult mapped = run();
  EXPECT_EQ(mapped.message, "Při minulé instalaci nebyly korektně provedeny všechny změny!");
}

TEST_F(RunTest, FirstCallReadsIconSetAndLegislationOnce) {
  installed();
  // The blank in the name shows that the database name is put in brackets in the query.
  host->SystemDatabaseNameValue = "Vodovi Sys";
  host->answer(ScriptedVodovi::exactly("SELECT SadaIkonek FROM [Vodovi Sys]..TabUserCfg WHERE LoginName = SUSER_SNAME()"),
               {{"SadaIkonek"}, {{2}}});
  host->answer(ScriptedVodovi::exactly("SELECT Legislativa FROM TabHGlob"), {{"Legislativa"}, {{1}}});
  EXPECT_EQ(run().hr, S_OK);
  EXPECT_EQ(plgSadaIkonek(), 2);
  EXPECT_EQ(plgUzivatelskaSadaIkon(), 2);  // what the shared icon set loads by
  EXPECT_EQ(plgLegislativa(), 1);
  // Only the second call is looked at from here on. The icon set and the legislation must not be
  // read again, while the language query must appear once.
  host->clearLog();
  EXPECT_EQ(run().hr, S_OK);
  for (const auto& sql : host->openQueryLog()) {
    EXPECT_EQ(sql.find("TabUserCfg"), std::string::npos);
    EXPECT_EQ(sql.find("TabHGlob"), std::string::npos);
  }
  // the languages are read on every call
  const auto sql = host->openQueryLog();
  EXPECT_EQ(std::count(sql.begin(), sql.end(), "SELECT Jazyk, Jazyk2 FROM TabUziv WHERE LoginName = SUSER_SNAME()"), 1);
}

TEST_F(RunTest, IconSetIsZeroWhenUnreadableOrHostTooOld) {
  installed();
  host->failOpenQuery(ScriptedVodovi::containing("TabUserCfg"), "Invalid object name");
  EXPECT_EQ(run().hr, S_OK);
  // An unreadable table is not an error for the call: it goes on with icon set 0.
  EXPECT_EQ(plgSadaIkonek(), 0);

  SetUp();
  installed();
  // One below the version that has the setting. The answer 2 is scripted all the same, so a result
  // of 0 proves that the query was skipped.
  host->HostVersionValue = 0x30020200151;
  host->answer(ScriptedVodovi::containing("TabUserCfg"), {{"SadaIkonek"}, {{2}}});
  EXPECT_EQ(run().hr, S_OK);
  EXPECT_EQ(plgSadaIkonek(), 0);
  for (const auto& sql : host->openQueryLog()) EXPECT_EQ(sql.find("TabUserCfg"), std::string::npos);
}

TEST_F(RunTest, CallEnteredDuringAnotherKeepsBothHosts) {
  installed();
  auto inner = ScriptedVodovi::create();
  inner->BrowseNumberValue = 871;
  inner->ExternalActionIDValue = -7;
  IHePlugin2* plugin = nullptr;
  ASSERT_EQ(TPluginObject::Vytvor(IID_IHePlugin2, reinterpret_cast<void**>(&plugin)), S_OK);
  HRESULT innerResult = E_FAIL;
  std::size_t registeredInside = 0;
  // Starts a second Run from inside the first, at the moment the plug-in asks its host for the
  // main window. The check on innerResult keeps the inner call from being repeated once it has
  // succeeded.
  host->OnCall = [&](const ScriptedVodovi::Call& c) {
    if (c.name != "MainWindowHandle" || innerResult == S_OK) return;
    // Taken before the inner call registers its host, so it counts just the outer one: before + 1.
    registeredInside = plgSpravceVodoviu().Pocet();
    innerResult = plugin->Run(inner.get());
  };
  const std::size_t before = plgSpravceVodoviu().Pocet();
  EXPECT_EQ(plugin->Run(host.get()), S_OK);
  EXPECT_EQ(innerResult, S_OK);
  EXPECT_EQ(registeredInside, before + 1);
  EXPECT_EQ(plgSpravceVodoviu().Pocet(), before);
  EXPECT_EQ(inner->warnings().size(), 1u);
  EXPECT_GT(host->callCount("ExternalActionID"), 0) << "the outer call went on with its own host";
  // The handler refers to local variables of this test, but the host is a fixture member and
  // outlives them, so the handler must be removed first.
  host->OnCall = nullptr;
  plugin->Release();
  EXPECT_EQ(inner->refCount(), 1u);
}

TEST_F(RunTest, PluginObjectAnswersIdentityAndInterfaceLevel) {
  DUvEdured3* plugin = nullptr;
  ASSERT_EQ(TPluginObject::Vytvor(IID_DUvEdured3, reinterpret_cast<void**>(&plugin)), S_OK);
  float level = 0;
  EXPECT_EQ(plugin->InterfaceLevel(&level), S_OK);
  // Compares the exact bit pattern: the exponent 132 - 127 = 5 and the fraction 1.125 give 1.125 *
  // 32 = 36.
  std::uint32_t bits;
  std::memcpy(&bits, &level, sizeof bits);
  EXPECT_EQ(bits, 0x42100000u);
  BSTR text = nullptr;
  EXPECT_EQ(plugin->PartnerIdentification(&text), S_OK);
  EXPECT_FALSE(BstrToUtf8(text).empty());
  SysFreeString(text);
  void* other = nullptr;
  // The plug-in object is not a host, so it must refuse the host's interface. The count of living
  // objects stays 1 and drops to 0 with the single Release, so the refused query added no
  // reference.
  EXPECT_EQ(plugin->QueryInterface(IID_IVodovi, &other), E_NOINTERFACE);
  EXPECT_EQ(TPluginObject::ZiveObjekty(), 1);
  plugin->Release();
  EXPECT_EQ(TPluginObject::ZiveObjekty(), 0);
}

}  // namespace
