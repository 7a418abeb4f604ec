// The host's stored procedures called by the plug-in's installation and browse actions.
#include "SimHostFixture.h"

#include "simhost/HostProcedures.h"
#include "simhost/bridge/TsqlSession.h"

namespace {

tsql::HostContext pinnedContext() {
  tsql::HostContext c;
  c.now = [] { return DateTime{2026, 12, 14, 9, 30, 0, 0}; };
  c.userName = "novak";
  return c;
}

}  // namespace

class HostProceduresTest : public SimHostTest {
 protected:
  void SetUp() override {
    SimHostTest::SetUp();
    session_ = std::make_unique<tsql::Session>(db_, pinnedContext());
    simhost::RegisterHostProcedures(*session_);
  }
  void TearDown() override {
    session_.reset();
    SimHostTest::TearDown();
  }
  tsql::BatchResult exec(const std::string& sql) { return session_->Execute(sql); }
  std::unique_ptr<tsql::Session> session_;
};

TEST_F(HostProceduresTest, ExterniTabulkaAddsTheColumnToTheExtensionTableOnce) {
  ASSERT_TRUE(exec("EXEC dbo.hp_ExterniTabulka N'TabCisOrg', N'_EDIFV_DirectoryMsg', N'VARCHAR(100)'").ok());
  EXPECT_TRUE(session_->HasColumn("TabCisOrg_EXT", "_EDIFV_DirectoryMsg"));
  EXPECT_EQ(session_->ColumnType("TabCisOrg_EXT", "_EDIFV_DirectoryMsg"), "varchar(100)");
  // A second installation finds the column and changes nothing.
  ASSERT_TRUE(exec("EXEC dbo.hp_ExterniTabulka N'TabCisOrg', N'_EDIFV_DirectoryMsg', N'VARCHAR(100)'").ok());
  // An extension row belongs to an organisation.
  ASSERT_TRUE(exec("INSERT INTO TabCisOrg (CisloOrg, Nazev) VALUES (5, N'Odběratel')\n"
                   "INSERT INTO TabCisOrg_EXT (ID, _EDIFV_DirectoryMsg) SELECT ID, 'C:\\EDI' FROM TabCisOrg WHERE CisloOrg = 5")
                  .ok());
}

TEST_F(HostProceduresTest, ExterniTabulkaCreatesAMissingExtensionTable) {
  ASSERT_FALSE(session_->HasTable("TabBankSpojeni_EXT"));
  const auto r = exec("EXEC dbo.hp_ExterniTabulka N'TabBankSpojeni', N'_EDIKod', N'NUMERIC(19,6)'");
  ASSERT_TRUE(r.ok()) << r.errors.front().message;
  EXPECT_TRUE(session_->HasTable("TabBankSpojeni_EXT"));
  EXPECT_TRUE(session_->HasColumn("TabBankSpojeni_EXT", "ID"));
  EXPECT_EQ(session_->ColumnType("TabBankSpojeni_EXT", "_EDIKod"), "numeric(19,6)");
}

TEST_F(HostProceduresTest, ExterniTabulkaRefusesNamesAndTypesThatAreNoNames) {
  for (const char* call : {"EXEC dbo.hp_ExterniTabulka N'TabCisOrg; DROP TABLE TabZurnal', N'_A', N'INT'",
                           "EXEC dbo.hp_ExterniTabulka N'TabCisOrg', N'_A INT, B', N'INT'",
                           "EXEC dbo.hp_ExterniTabulka N'TabCisOrg', N'_A', N'INT; DROP TABLE TabZurnal'",
                           "EXEC dbo.hp_ExterniTabulka N'TabNeni', N'_A', N'INT'"}) {
    EXPECT_FALSE(exec(call).ok()) << call;
  }
  EXPECT_TRUE(session_->HasTable("TabZurnal"));
  EXPECT_FALSE(session_->HasColumn("TabCisOrg_EXT", "_A"));
}

TEST_F(HostProceduresTest, ZapisDoZurnaluWritesOneJournalRowWithUserAndTime) {
  ASSERT_TRUE(exec("EXEC dbo.hp_ZapisDoZurnalu 1,55,N'PlugKorvelFakturyExp - Instalace O''Brien'").ok());
  const auto r = exec("SELECT Druh, Cislo, Text, Autor, DatPorizeni FROM TabZurnal");
  ASSERT_TRUE(r.ok() && r.lastResult);
  ASSERT_EQ(r.lastResult->rows.size(), 1u);
  const auto& row = r.lastResult->rows[0];
  EXPECT_EQ(row[0].asInt(), 1);
  EXPECT_EQ(row[1].asInt(), 55);
  EXPECT_EQ(row[2].asText(), "PlugKorvelFakturyExp - Instalace O'Brien");
  EXPECT_EQ(row[3].asText(), "novak");
  EXPECT_EQ(row[4].asDate(), (DateTime{2026, 12, 14, 9, 30, 0, 0}));
}

TEST_F(HostProceduresTest, NajdiPrvniVolnyFindsTheNextOrTheFirstGap) {
  ASSERT_TRUE(exec("INSERT INTO TabZurnal (Druh, Cislo) VALUES (1, 1)\nINSERT INTO TabZurnal (Druh, Cislo) VALUES (1, 2)\n"
                   "INSERT INTO TabZurnal (Druh, Cislo) VALUES (1, 5)\nINSERT INTO TabZurnal (Druh, Cislo) VALUES (2, 3)")
                  .ok());
  struct Case {
    const char* args;
    std::optional<int> expected;
  } cases[] = {
      {"N'TabZurnal',N'Cislo',1,100,N'Druh=1',0,0", 6},   // after the highest
      {"N'TabZurnal',N'Cislo',1,100,N'Druh=1',0,1", 3},   // first gap
      {"N'TabZurnal',N'Cislo',1,100,N'',0,1", 4},         // no condition: 3 is used by Druh 2
      {"N'TabZurnal',N'Cislo',10,20,N'Druh=1',0,0", 10},  // nothing in range
      {"N'TabZurnal',N'Cislo',1,5,N'Druh=1',0,0", std::nullopt},  // range full at its top
      {"N'TabZurnal',N'Cislo',1,2,N'Druh=1',0,1", std::nullopt},  // no gap
  };
  for (const auto& c : cases) {
    const auto r = exec(std::string("EXEC dbo.hp_NajdiPrvniVolny ") + c.args);
    ASSERT_TRUE(r.ok() && r.lastResult) << c.args;
    const Variant v = r.lastResult->rows.at(0).at(0);
    if (c.expected)
      EXPECT_EQ(v.asInt(), *c.expected) << c.args;
    else
      EXPECT_TRUE(v.isNull()) << c.args;
  }
}
