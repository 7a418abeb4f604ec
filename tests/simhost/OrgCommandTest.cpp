// `vodovi-sim org`: organisations listed, one organisation's user attributes
// shown with the meaning of their values, and set only after every value
// passed the attribute's type, value list and editability.
#include "SimHostFixture.h"

#include <fstream>

class OrgCommandTest : public SimHostTest {
 protected:
  void SetUp() override {
    SimHostTest::SetUp();
    const CommandResult install = run({"plugin", db_, "--command", "-3", "--now", "2026-12-14T09:30:00", "--yes"});
    ASSERT_EQ(install.exitCode, 0) << install.err;
    // A buyer without an _EXT row, as a user creates it with plain SQL.
    ASSERT_EQ(sql("INSERT INTO TabCisOrg (CisloOrg, Nazev, ICO) VALUES (100, N'Odběratel a.s.', N'12345678')").exitCode, 0);
  }
  std::string extValues() {
    return run({"sql", db_, "-", "--format", "csv"}, "SELECT * FROM TabCisOrg_EXT").out;
  }
  // The setting is refused with `message`; a good setting before it is not
  // written either, and the _EXT rows stay `before`.
  void expectRefused(const std::string& setting, const std::string& message, const std::string& before) {
    SCOPED_TRACE(setting);
    const CommandResult r = run({"org", db_, "100", "--set", "_EDIFV_NumMsg=77", "--set", setting});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(extValues(), before);
  }
};

TEST_F(OrgCommandTest, SetsValuesAndCreatesTheMissingExtRow) {
  ASSERT_EQ(run({"sql", db_, "--ids", "SELECT COUNT(*) FROM TabCisOrg_EXT"}).out, "0\n");
  const CommandResult r = run({"org", db_, "100", "--set", "_formatExportInvoice=3", "--set",
                               "_EDIFV_PrefixSouboru=O'Neil ]; DROP TABLE X --", "--set", "_OdstranitCRLF=1",
                               "--set", "_EDIFV_NumMsg=00041"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("| _formatExportInvoice        | INT          | 3 (Invoice D01B)\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("| NULL (Registrační číslo)\n"), std::string::npos) << r.out;  // _OznacZboziZdroj unset
  EXPECT_EQ(run({"sql", db_, "--ids",
                 "SELECT CAST(e._formatExportInvoice AS NVARCHAR(5)) + N'/' + e._EDIFV_PrefixSouboru + N'/' + "
                 "CAST(e._OdstranitCRLF AS NVARCHAR(1)) + N'/' + CAST(e._EDIFV_NumMsg AS NVARCHAR(9)) "
                 "FROM TabCisOrg o JOIN TabCisOrg_EXT e ON e.ID = o.ID WHERE o.CisloOrg = 100"})
                .out,
            "3/O'Neil ]; DROP TABLE X --/1/41\n");

  // Clearing sets NULL; the meaning comes from the value list's NULL line.
  const CommandResult cleared = run({"org", db_, "100", "--set", "_formatExportInvoice=", "--format", "json"});
  ASSERT_EQ(cleared.exitCode, 0) << cleared.err;
  EXPECT_NE(cleared.out.find("\"Atribut\": \"_formatExportInvoice\", \"Typ\": \"INT\", \"Hodnota\": null, "
                             "\"Význam\": \"Global invoice Škoda\""),
            std::string::npos)
      << cleared.out;
}

TEST_F(OrgCommandTest, RefusedValuesWriteNothing) {
  ASSERT_EQ(run({"org", db_, "100", "--set", "_EDIFV_NumMsg=5"}).exitCode, 0);
  // Made read-only the way the host marks a public attribute that is not editable.
  ASSERT_EQ(sql("UPDATE TabUzivAtr SET VerejnyAtr = N'V' WHERE NazevAtrSys = N'_VDA4906Plant'").exitCode, 0);
  const std::string before = extValues();
  const struct {
    std::string setting;
    std::string message;
  } refused[] = {
      {"_formatExportInvoice=9",
       "hodnota '9' není v seznamu hodnot: NULL Global invoice Škoda, 1 D96 Invoice Faurecia, 2 VDA 4906"},
      {"_formatExportInvoice=0x3", "hodnota '0x3' není celé číslo"},
      {"_EDIFV_NumMsg=12abc", "Atribut _EDIFV_NumMsg (INT): hodnota '12abc' není celé číslo"},
      {"_EDIFV_NumMsg=2147483648", "není celé číslo od -2147483648 do 2147483647"},
      {"_OdstranitCRLF=yes", "hodnota 'yes' není 0 ani 1."},
      {"_EDIFV_PriponaSouboru=příliš_dlouhá", "je delší než 10 znaků."},
      {"_VDA4906Plant=P1", "Atribut _VDA4906Plant (VDA4906 plant) je jen ke čtení."},
      {"_formatExportInvoce=3", "Organizace nemá atribut _formatExportInvoce (myslel jste _formatExportInvoice?)"},
  };
  for (const auto& c : refused) expectRefused(c.setting, c.message, before);
  EXPECT_EQ(run({"org", db_, "999", "--set", "_EDIFV_NumMsg=1"}).err,
            "vodovi-sim: Organizace 999 neexistuje (vodovi-sim org DB vypíše všechny organizace).\n");
}

// Values the export cannot work with are refused when set, not found out by the
// next export (a counter that wraps onto old files, a name part that leaves the
// folder or looks like the export's own temporary files).
TEST_F(OrgCommandTest, ExportSettingsThatCannotWorkAreRefusedAndNothingIsWritten) {
  const std::filesystem::path folder = dir_ / "edi";
  std::filesystem::create_directories(folder);
  std::ofstream(dir_ / "plain-file").close();
  ASSERT_EQ(run({"org", db_, "100", "--set", "_EDIFV_NumMsg=5", "--set", "_EDIFV_DirectoryMsg=" + folder.string()})
                .exitCode,
            0);
  const std::string before = extValues();
  const struct {
    std::string setting;
    std::string message;
  } refused[] = {
      {"_EDIFV_NumMsg=-5", "hodnota '-5' není celé číslo od 0 do 99999"},
      {"_EDIFV_NumMsg=100000", "hodnota '100000' není celé číslo od 0 do 99999"},
      {"_EDIFV_NumMsg=999999", "hodnota '999999' není celé číslo od 0 do 99999"},
      {"_EDIFV_NumMsg=abc", "hodnota 'abc' není celé číslo"},
      {"_EDIFV_DirectoryMsg=edi/out", "hodnota 'edi/out' není absolutní cesta ke složce"},
      {"_EDIFV_DirectoryMsg=" + (dir_ / "plain-file").string(), "není složka."},
      {"_EDIFV_DirectoryMsg=/tmp/a\tb", "obsahuje řídicí znaky."},
      {"_EDIFV_PrefixSouboru=../x", "obsahuje oddělovač cesty"},
      {"_EDIFV_PrefixSouboru=a\\b", "obsahuje oddělovač cesty"},
      {"_EDIFV_PrefixSouboru=.~PlugKorvelFakturyExp.x", "začíná jako dočasné soubory exportu"},
      {"_EDIFV_PriponaSouboru=e/di", "obsahuje oddělovač cesty"},
      {"_EDIFV_PriponaSouboru=x..y", "obsahuje oddělovač cesty, \"..\""},
  };
  for (const auto& c : refused) expectRefused(c.setting, c.message, before);
  for (const char* good : {"_EDIFV_NumMsg=0", "_EDIFV_NumMsg=99999", "_EDIFV_PrefixSouboru=SA_",
                           "_EDIFV_PriponaSouboru=edi"}) {
    const CommandResult r = run({"org", db_, "100", "--set", good});
    EXPECT_EQ(r.exitCode, 0) << good << ": " << r.err;
  }
}

// A folder on a share that is not mounted yet can be prepared: stored, with a warning.
TEST_F(OrgCommandTest, AFolderNotThereYetIsStoredWithAWarning) {
  const std::string missing = (dir_ / "not-mounted" / "edi").string();
  const CommandResult r = run({"org", db_, "100", "--set", "_EDIFV_DirectoryMsg=" + missing});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "Upozornění: složka " + missing + " zatím neexistuje; export do ní zapíše, až bude připravena.\n");
  EXPECT_EQ(run({"sql", db_, "--ids",
                 "SELECT e._EDIFV_DirectoryMsg FROM TabCisOrg o JOIN TabCisOrg_EXT e ON e.ID = o.ID "
                 "WHERE o.CisloOrg = 100"})
                .out,
            missing + "\n");
}

TEST_F(OrgCommandTest, ListsTheOrganisations) {
  ASSERT_EQ(sql("INSERT INTO TabCisOrg (CisloOrg, Nazev) VALUES (0, N'Vlastní firma')").exitCode, 0);
  ASSERT_EQ(run({"org", db_, "100", "--set", "_formatExportInvoice=6"}).exitCode, 0);
  const CommandResult r = run({"org", db_, "--format", "tsv"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out,
            "CisloOrg\tNazev\tICO\tDIC\tMisto\tFormat\n"
            "0\tVlastní firma\t\t\t\t\n"
            "100\tOdběratel a.s.\t12345678\t\t\t6\n");
}

// Before the installation the attributes do not exist yet: the message says how to get them.
TEST_F(SimHostTest, SettingAnAttributeBeforeThePluginIsInstalledSaysHowToInstallIt) {
  ASSERT_EQ(sql("INSERT INTO TabCisOrg (CisloOrg, Nazev) VALUES (100, N'Odběratel a.s.')").exitCode, 0);
  const CommandResult r = run({"org", db_, "100", "--set", "_formatExportInvoice=3"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("plugin v databázi není nainstalován (nainstaluje jej vodovi-sim plugin DB --command -3)"),
            std::string::npos)
      << r.err;
}
