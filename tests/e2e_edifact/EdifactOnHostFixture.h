// Fixture of the end-to-end EDIFACT tests: a fresh host database made by
// `vodovi-sim init`, the plug-in installed by its own command -3, the own
// company with its bank, units, VAT rates and goods cards; each test adds its
// buyer and documents and runs the export action with the host clock pinned.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "export/EdifactChecker.h"
#include "simhost/VodoviSim.h"
#include "testing/SimInProcess.h"

// The lines of an interchange as the file holds them: CR LF after every segment.
inline std::string Lines(const std::vector<std::string>& segments) {
  std::string text;
  for (const auto& s : segments) text += s + "\r\n";
  return text;
}

class EdifactOnHost : public ::testing::Test {
 protected:
  // The host clock of every run: a day that is not the machine's, so that dates
  // taken from the machine clock instead of the host's show.
  static constexpr const char* kNow = "2027-01-04T07:05:00";

  void SetUp() override {
    char pattern[] = "/tmp/e2e-edifact-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    db_ = (dir_ / "vodovi.db").string();
    edi_ = dir_ / "edi";
    std::filesystem::create_directories(edi_);
    setenv("VODOVI_REGISTRY_DIR", (dir_ / "registry").c_str(), 1);
    const SimRun init = Run({"init", db_});
    ASSERT_EQ(init.exitCode, 0) << init.err;
    const SimRun install = Run({"plugin", db_, "--command", "-3", "--now", kNow, "--yes"});
    ASSERT_EQ(install.exitCode, 0) << install.err;
    Sql(kOwnCompany);
  }
  void TearDown() override {
    unsetenv("VODOVI_REGISTRY_DIR");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  SimRun Run(std::vector<std::string> args, const std::string& input = {}) {
    // The plug-in's result list writes its lines to this process's standard output.
    return RunSimInProcess(args, input, true);
  }
  // One T-SQL batch on the host database; "@EDI" stands for the export folder.
  void Sql(std::string batch) {
    for (size_t at = batch.find("@EDI"); at != std::string::npos; at = batch.find("@EDI", at))
      batch.replace(at, 4, edi_.string());
    const SimRun r = Run({"sql", db_, "-", "--now", kNow}, batch);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  }
  // First column of a query, comma-separated.
  std::string Value(const std::string& query) {
    const SimRun r = Run({"sql", db_, "--ids", query});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out.empty() ? r.out : r.out.substr(0, r.out.size() - 1);
  }
  std::string IdOf(const std::string& documentNumber) {
    return Value("SELECT ID FROM TabDokladyZbozi WHERE ParovaciZnak=N'" + documentNumber + "'");
  }
  // The export action on the documents, the first one current, every question answered yes.
  SimRun Export(const std::vector<std::string>& documentNumbers) {
    std::string marked;
    for (const auto& n : documentNumbers) marked += (marked.empty() ? "" : ",") + IdOf(n);
    return Run({"action", db_, "--browse", "29", "--action", "ExportEdiInvoices", "--current",
                IdOf(documentNumbers.front()), "--marked", marked, "--now", kNow, "--answer",
                "Exportovat označené doklady?=yes"});
  }
  // One document exported after another to a buyer: its result line, its file's
  // exact bytes, the buyer's message counter and the document's export stamp.
  struct ExportStep {
    const char* document;
    const char* file;
    const std::vector<std::string>& segments;
    const char* counter;
  };
  void ExpectExportedOneByOne(int cisloOrg, std::initializer_list<ExportStep> steps) {
    for (const ExportStep& step : steps) {
      SCOPED_TRACE(step.document);
      const SimRun run = Export({step.document});
      ASSERT_EQ(run.exitCode, 0) << run.err;
      const std::filesystem::path file = edi_ / step.file;
      EXPECT_NE(run.out.find(std::string("OK\t") + step.document + "\tExportováno jako soubor '" + file.string() + "'."),
                std::string::npos)
          << run.out;
      const std::string bytes = Bytes(file);
      EXPECT_EQ(bytes, Lines(step.segments));
      EXPECT_TRUE(EdifactValid(bytes));
      EXPECT_EQ(Value("SELECT e._EDIFV_NumMsg FROM TabCisOrg_EXT e INNER JOIN TabCisOrg o ON o.ID=e.ID "
                      "WHERE o.CisloOrg=" + std::to_string(cisloOrg)),
                step.counter);
      EXPECT_EQ(Value(std::string("SELECT CONVERT(VARCHAR(19), e._DatumExpEDI, 120) FROM TabDokladyZbozi_EXT e "
                                  "INNER JOIN TabDokladyZbozi d ON d.ID=e.ID WHERE d.ParovaciZnak=N'") +
                      step.document + "'"),
                "2027-01-04 07:05:00");
    }
  }
  std::vector<std::filesystem::path> FilesWritten() const {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(edi_))
      if (e.is_regular_file()) files.push_back(e.path());
    return files;
  }
  static std::string Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  // The own company (organisation 0): Odette ID, supplier identifier, bank
  // account with IBAN at a Czech bank; units, VAT rates, currencies, goods.
  static constexpr const char* kOwnCompany = R"SQL(
INSERT TabDPH(Sazba, DruhSazbyDPH, Nazev) VALUES(21, 1, N'Základní sazba')
INSERT TabDPH(Sazba, DruhSazbyDPH, Nazev) VALUES(12, 2, N'Snížená sazba')
INSERT TabDPH(Sazba, DruhSazbyDPH, Nazev) VALUES(0, 0, N'Nulová sazba')
INSERT TabKodMen(Kod, Nazev, HlavniMena) VALUES(N'CZK', N'Koruna česká', 1)
INSERT TabKodMen(Kod, Nazev) VALUES(N'EUR', N'Euro')
INSERT TabMJ(Kod, Nazev) VALUES(N'ks', N'kus')
INSERT TabMJ(Kod, Nazev) VALUES(N'kg', N'kilogram')
INSERT TabMJ_EXT(ID, _EDIFV_MJ) SELECT ID, N'PCE' FROM TabMJ WHERE Kod=N'ks'
INSERT TabPenezniUstavy(KodUstavu, NazevUstavu, SWIFTUstavu) VALUES(N'0300', N'Československá obchodní banka, a. s.', N'CEKOCZPP')
INSERT TabCisOrg(CisloOrg, Nazev, Firma, UliceSCisly, Misto, PSC, IdZeme, ICO, DIC)
  VALUES(0, N'Kovárna Šťastný', N'Kovárna Šťastný – výkovky s.r.o.', N'Průmyslová 1234/7', N'Uherský Brod', N'688 01', N'CZ', N'26871319', N'CZ26871319')
INSERT TabCisOrg_EXT(ID, _EDIOdetteID, _EDIIdentifikatorDodavatele) SELECT ID, N'O0013004711', N'SB47102' FROM TabCisOrg WHERE CisloOrg=0
INSERT TabBankSpojeni(IDOrg, IDUstavu, IBANElektronicky, Prednastaveno) SELECT ID, 1, N'CZ6503000000000123456789', 1 FROM TabCisOrg WHERE CisloOrg=0
INSERT TabKmenZbozi(SkupZbo, RegCis, Nazev1) VALUES(N'100', N'KRY-3310', N'Kryt převodovky')
INSERT TabKmenZbozi(SkupZbo, RegCis, Nazev1) VALUES(N'100', N'HRD-0815', N'Hřídel')
INSERT TabStavSkladu(IDSklad, IDKmenZbozi) VALUES(N'001', 1)
INSERT TabStavSkladu(IDSklad, IDKmenZbozi) VALUES(N'001', 2)
)SQL";

  std::filesystem::path dir_;
  std::filesystem::path edi_;
  std::string db_;
};
