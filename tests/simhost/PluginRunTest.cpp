// The real plug-in module loaded the way the host loads it: registration
// record, DllGetClassObject, class factory, Run with the stand-in host object.
#include "SimHostFixture.h"


// Uninstalling is an administration command of the plug-in browse; this
// plug-in answers it with a warning, shown by the host on standard error.
TEST_F(SimHostTest, AdministrationCommandRunsThroughThePluginsRun) {
  const CommandResult r = run({"plugin", db_, "--command", "-7"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("Tento plugin nepodporuje automatickou odinstalaci."), std::string::npos) << r.err;
}

// An external action before the installation: Run fails, and the host shows
// the plug-in's message and exits non-zero.
TEST_F(SimHostTest, AFailingRunShowsThePluginsMessage) {
  ASSERT_EQ(sql("INSERT INTO TabExtKom (Typ, IdBrowse, GUID, Popis, UP) VALUES (3, 29, "
                "CAST(CAST(N'EF9D55DF-94A6-41C8-A269-255D906C1606' AS UNIQUEIDENTIFIER) AS BINARY(16)), "
                "N'Export faktury EDI...', N'PlugKorvelFakturyExp.go')\n"
                "INSERT INTO TabDokladyZbozi (DruhPohybuZbo, RadaDokladu, PoradoveCislo, Mena, CisloOrg) "
                "VALUES (13, N'100', 1, N'EUR', 1)")
                .exitCode,
            0);
  const CommandResult r = run({"action", db_, "--browse", "29", "--action", "ExportEdiInvoices", "--current", "1"});
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.err.find("Verze pluginu je vyšší než verze v databázi!"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Je třeba spustit instalaci pluginu!"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find('\x01'), std::string::npos);  // emphasis stripped off a terminal
}

TEST_F(SimHostTest, ActionsAreFoundByGuidNameOrCaptionWithinTheirBrowse) {
  ASSERT_EQ(sql("INSERT INTO TabExtKom (Typ, IdBrowse, GUID, Popis, UP) VALUES (3, 29, "
                "CAST(CAST(N'EF9D55DF-94A6-41C8-A269-255D906C1606' AS UNIQUEIDENTIFIER) AS BINARY(16)), "
                "N'Export faktury EDI...', N'PlugKorvelFakturyExp.go')\n"
                "INSERT INTO TabDokladyZbozi (DruhPohybuZbo, RadaDokladu, PoradoveCislo, Mena, CisloOrg) "
                "VALUES (13, N'100', 1, N'EUR', 1)")
                .exitCode,
            0);
  for (const char* which : {"{ef9d55df-94a6-41c8-a269-255d906c1606}", "ExportEdiInvoices", "ActionExportEdiFak",
                            "export faktury EDI"}) {
    const CommandResult r = run({"action", db_, "--browse", "29", "--action", which, "--current", "1"});
    EXPECT_EQ(r.err.find("vodovi-sim:"), std::string::npos) << which << ": " << r.err;
  }
  for (const char* which : {"Import faktur", "{00000000-94A6-41C8-A269-255D906C1606}"}) {
    const CommandResult r = run({"action", db_, "--browse", "29", "--action", which, "--current", "1"});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("není v TabExtKom zaregistrována"), std::string::npos) << which << ": " << r.err;
  }
  const CommandResult other = run({"action", db_, "--browse", "63", "--action", "ExportEdiInvoices", "--current", "1"});
  EXPECT_NE(other.err.find("patří k přehledu 29"), std::string::npos) << other.err;
  // A near miss gets the nearest name the browse knows, as options and commands do.
  for (const auto& [typed, nearest] : {std::pair{"ExportEdiInvoice", "ExportEdiInvoices"},
                                       std::pair{"Export faktury ED", "Export faktury EDI"}}) {
    const CommandResult r = run({"action", db_, "--browse", "29", "--action", typed, "--current", "1"});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find(std::string("(myslíte ") + nearest + "?)"), std::string::npos) << typed << ": " << r.err;
  }
}
