// The scripted host double itself: answers, failures and the call log, seen
// through the plug-in's own host wrappers.
#include <gtest/gtest.h>

#include "host/PlgError.h"
#include "host/Vodovi.h"
#include "testing/ScriptedVodovi.h"

namespace {

// The tests script a host double first, wrap its raw pointer in a Vodovi, then check what the
// wrapper returns or throws and what the double recorded. SQL rules are tried in the order they
// were added, and a rule with a use count gives way to later ones once it is spent. The double is
// reference counted, so the first test ends the wrapper's scope before it looks at the references
// left.
TEST(ScriptedVodovi, AnswersQueriesByRuleOrderAndLogsSql) {
  auto host = ScriptedVodovi::create();
  host->answer(ScriptedVodovi::exactly("SELECT 1"), {{"A"}, {{1}}});
  host->answer(ScriptedVodovi::containing("TabUziv"), {{"Jazyk", "Jazyk2"}, {{2, Variant::null()}, {3, 4}}}, 1);
  host->answer(ScriptedVodovi::any(), {{"X"}, {{"fallback"}}});
  {
    Vodovi v(host.get());
    EXPECT_EQ(v.OpenQuery("SELECT 1").FieldValueAt(0).asInt(), 1);
    HeQuery q = v.OpenQuery("SELECT Jazyk FROM TabUziv");
    // The rule declares Jazyk and the query asks for jazyk: column lookup ignores case.
    EXPECT_EQ(q.FieldValue("jazyk").asInt(), 2);
    EXPECT_TRUE(q.FieldValue("Jazyk2").isNull());
    q.Next();
    EXPECT_EQ(q.FieldValueAt(1).asInt(), 4);
    q.Next();
    EXPECT_TRUE(q.AtEnd());
    // Two Next calls have passed both rows; reading a field now throws instead of giving an empty
    // value.
    EXPECT_THROW(q.FieldValueAt(0), EPlgError);
    // the counted rule is used up; the catch-all answers now
    EXPECT_EQ(v.OpenQuery("SELECT Jazyk FROM TabUziv").FieldValueAt(0).asText(), "fallback");
    v.RunSQL("UPDATE T SET A=1");
    EXPECT_EQ(host->sqlLog(), (std::vector<std::string>{"SELECT 1", "SELECT Jazyk FROM TabUziv",
                                                        "SELECT Jazyk FROM TabUziv", "UPDATE T SET A=1"}));
    // sqlLog holds queries and commands in call order, runSqlLog the commands alone, here just the
    // UPDATE.
    EXPECT_EQ(host->runSqlLog().size(), 1u);
  }
  EXPECT_EQ(ScriptedVodovi::liveQueries(), 0);
  EXPECT_EQ(host->refCount(), 1u);
}

TEST(ScriptedVodovi, ScriptedFailuresCarryTheirMessage) {
  auto host = ScriptedVodovi::create();
  host->failRunSql(ScriptedVodovi::containing("INSERT"), "Porušení klíče");
  host->failOpenQuery(ScriptedVodovi::containing("TabUserCfg"), "Neplatný objekt");
  host->failMethod("ShowError", "okno nelze zobrazit");
  Vodovi v(host.get());
  v.RunSQL("DELETE X");
  try {
    v.RunSQL("INSERT X VALUES(1)");
    FAIL() << "RunSQL should fail";
  } catch (const EPlgError& e) {
    EXPECT_STREQ(e.what(), "Porušení klíče");
    EXPECT_EQ(e.hresult(), E_FAIL);
  }
  EXPECT_THROW(v.OpenQuery("SELECT SadaIkonek FROM TabUserCfg"), EPlgError);
  EXPECT_THROW(v.ShowError("x"), EPlgError);
  // The failed INSERT is logged too, so a test can still see which command was attempted.
  EXPECT_EQ(host->runSqlLog(), (std::vector<std::string>{"DELETE X", "INSERT X VALUES(1)"}));
}

TEST(ScriptedVodovi, ReportsSettableStateAndRecordsDialogs) {
  auto host = ScriptedVodovi::create();
  auto owner = ScriptedVodovi::create();
  owner->HostInstanceNumberValue = 7;
  host->OwnerVodoviValue = ComPtr<IVodovi>(owner.get());
  host->BrowseNumberValue = 29;
  host->ExternalActionIDValue = 12;
  host->HostVersionValue = 0x20020150300;
  host->CurrentRecordKeyValue = 42;
  host->MarkedRecordKeysValue = "1,2";
  // One scripted answer: the first question takes it, the second falls back to YesNoDefault. Both
  // results are the opposite of the flag passed in the call, so a double that echoed the flag
  // would fail.
  host->YesNoAnswers = {false};
  host->YesNoDefault = true;
  Vodovi v(host.get());
  EXPECT_EQ(v.BrowseNumber(), 29);
  EXPECT_EQ(v.ExternalActionID(), 12);
  EXPECT_EQ(v.HostVersion(), 0x20020150300u);
  EXPECT_EQ(v.CurrentRecordKey().asInt(), 42);
  EXPECT_EQ(v.MarkedRecordKeys(), "1,2");
  EXPECT_EQ(v.OwnerVodovi().HostInstanceNumber(), 7);
  EXPECT_FALSE(v.AskYesNo("Opravdu?", true));
  EXPECT_TRUE(v.AskYesNo("Znovu?", false));
  v.ShowWarning("Pozor");
  v.ShowError("Chyba");
  EXPECT_EQ(host->questions(), (std::vector<std::string>{"Opravdu?", "Znovu?"}));
  EXPECT_EQ(host->warnings(), std::vector<std::string>{"Pozor"});
  EXPECT_EQ(host->errors(), std::vector<std::string>{"Chyba"});
  EXPECT_EQ(host->callsNamed("AskYesNo")[0].args[1], "1");
}

}  // namespace
