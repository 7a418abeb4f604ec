// A fresh stand-in host for the Škoda end-to-end tests: new database, the
// plug-in's own installation, then a small company of our own: three buyers
// (formats 0, 8 and an unknown 9), one invoice each, a delivery note.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "simhost/VodoviSim.h"
#include "testing/SimInProcess.h"

namespace e2e_skoda {

inline constexpr const char* kNow = "2026-12-14T09:30:00";

using CommandResult = SimRun;

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Every file in the buyers' export folders f0, f8 and f9.
inline std::vector<std::filesystem::path> WrittenFiles(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> files;
  for (const char* folder : {"f0", "f8", "f9"})
    for (const auto& e : std::filesystem::directory_iterator(dir / folder))
      if (e.is_regular_file()) files.push_back(e.path());
  return files;
}

// Master data and documents. Buyer folders are @DIR@/f0, f8 and f9.
inline const char* const kCompanyData =
R"SQL(
-- this customer's own attribute (delivery place), not one the plug-in installs
ALTER TABLE TabDokladyZbozi_EXT ADD _TC_KodMistaDodani NVARCHAR(20) NULL
INSERT TabDPH(Sazba, DruhSazbyDPH, Nazev) VALUES(21, 1, N'základní')
INSERT TabDPH(Sazba, DruhSazbyDPH, Nazev) VALUES(12, 2, N'snížená')
INSERT TabDPH(Sazba, DruhSazbyDPH, Nazev) VALUES(0, 0, N'nulová')
INSERT TabKodMen(Kod, Nazev, HlavniMena) VALUES(N'CZK', N'Česká koruna', 1)
INSERT TabKodMen(Kod, Nazev) VALUES(N'EUR', N'Euro')
INSERT TabMJ(Kod, Nazev) VALUES(N'ks', N'kus')
INSERT TabMJ_EXT(ID, _EDIFV_MJ) SELECT ID, N'PCE' FROM TabMJ WHERE Kod=N'ks'
INSERT TabPenezniUstavy(KodUstavu, NazevUstavu, SWIFTUstavu, Misto) VALUES(N'0300', N'Československá obchodní banka', N'CEKOCZPP', N'Praha')
INSERT TabCisOrg(CisloOrg, Nazev, Firma, UliceSCisly, Misto, PSC, IdZeme, ICO, DIC, UdajOZapisuDoObchRej)
  VALUES(0, N'Brodek', N'Strojírna Brodek s.r.o.', N'Průmyslová 7', N'Uherský Brod', N'688 01', N'CZ', N'26871319', N'CZ26871319', N'C 1234 vedená u KS v Brně')
INSERT TabCisOrg(CisloOrg, Nazev, Firma, UliceSCisly, Misto, PSC, IdZeme, ICO, DIC)
  VALUES(101, N'Škoda MB', N'Škoda Auto a.s.', N'tř. Václava Klementa 869', N'Mladá Boleslav', N'293 01', N'CZ', N'00177041', N'CZ00177041')
INSERT TabCisOrg(CisloOrg, Nazev, Firma, UliceSCisly, Misto, PSC, IdZeme, ICO, DIC)
  VALUES(102, N'Škoda Kvasiny', N'ŠKODA AUTO a.s.', N'Kvasiny 125', N'Kvasiny', N'517 02', N'CZ', N'00177041', N'CZ00177041')
INSERT TabCisOrg(CisloOrg, Nazev, Firma, UliceSCisly, Misto, PSC, IdZeme, ICO, DIC)
  VALUES(103, N'Kovo Příbram', N'Kovo Příbram s.r.o.', N'Dlouhá 3', N'Příbram', N'261 01', N'CZ', N'45123987', N'CZ45123987')
INSERT TabCisOrg_EXT(ID, _EDIOdetteID) SELECT ID, N'O0013004711' FROM TabCisOrg WHERE CisloOrg=0
INSERT TabCisOrg_EXT(ID, _formatExportInvoice, _EDIFV_DirectoryMsg, _EDIFV_NumMsg, _EDIOdetteID, _EDIIdentifikatorOdberatele, _EDIFV_DocumentName)
  SELECT ID, 0, N'@DIR@/f0', 41, N'O0013000101', N'SUP-4711', N'GIV' FROM TabCisOrg WHERE CisloOrg=101
INSERT TabCisOrg_EXT(ID, _formatExportInvoice, _EDIFV_DirectoryMsg, _EDIFV_PrefixSouboru, _EDIFV_PriponaSouboru, _EDIFV_NumMsg, _EDIOdetteID, _EDIIdentifikatorOdberatele)
  SELECT ID, 8, N'@DIR@/f8', N'GI_', N'edi', 99999, N'O0013000102', N'SUP-4712' FROM TabCisOrg WHERE CisloOrg=102
INSERT TabCisOrg_EXT(ID, _formatExportInvoice, _EDIFV_DirectoryMsg, _EDIOdetteID)
  SELECT ID, 9, N'@DIR@/f9', N'O0013000103' FROM TabCisOrg WHERE CisloOrg=103
INSERT TabBankSpojeni(IDOrg, IDUstavu, CisloUctu, IBANElektronicky, Mena, KonstantniSymbol, Prednastaveno)
  SELECT co.ID, pu.ID, N'281547930', N'CZ0503000000000281547930', N'CZK', N'0308', 1 FROM TabCisOrg co, TabPenezniUstavy pu WHERE co.CisloOrg=0
INSERT TabDruhDokZbo(RadaDokladu, DruhPohybuZbo, Nazev) VALUES(N'110', 13, N'Faktura vydaná')
INSERT TabDruhDokZbo(RadaDokladu, DruhPohybuZbo, Nazev) VALUES(N'200', 4, N'Dodací list')
INSERT TabKmenZbozi(SkupZbo, RegCis, Nazev1, MJEvidence, SazbaDPHVystup) VALUES(N'100', N'DRZ-1001', N'Držák motoru', N'ks', 21)
INSERT TabKmenZbozi(SkupZbo, RegCis, Nazev1, MJEvidence, SazbaDPHVystup) VALUES(N'100', N'TES-2040', N'Těsnění víka', N'ks', 12)
INSERT TabStavSkladu(IDSklad, IDKmenZbozi, Mnozstvi) SELECT N'001', ID, 500 FROM TabKmenZbozi
-- delivery note of the first invoice's goods item
INSERT TabDokladyZbozi(DruhPohybuZbo, RadaDokladu, PoradoveCislo, ParovaciZnak, CisloOrg, DatPorizeni, DatRealizace, Mena)
  VALUES(4, N'200', 17, N'DL2600017', 101, '2026-12-08T07:00:00', '2026-12-08T14:20:00', N'CZK')
INSERT TabPohybyZbozi(IDDoklad, DruhPohybuZbo, Poradi, IDZboSklad, Nazev1, MJ, Mnozstvi, SazbaDPH)
  SELECT d.ID, 4, 1, ss.ID, N'Držák motoru', N'ks', 10, 21 FROM TabDokladyZbozi d, TabStavSkladu ss INNER JOIN TabKmenZbozi k ON k.ID=ss.IDKmenZbozi
  WHERE d.ParovaciZnak=N'DL2600017' AND k.RegCis=N'DRZ-1001'
-- FV2600001: buyer 101 (format 0), CZK, a goods item from the delivery note and a text item
INSERT TabDokladyZbozi(DruhPohybuZbo, RadaDokladu, PoradoveCislo, ParovaciZnak, CisloOrg, DatPorizeni, DUZP, Splatnost, Mena,
  SumaKc, SumaKcBezDPH, SumaVal, SumaValBezDPH, CastkaZaoKc, CastkaZaoVal, SumaKcPoZao, SumaValPoZao, NavaznaObjednavka,
  IDBankSpoj, PopisDodavky, Poznamka)
  SELECT 13, N'110', 1, N'FV2600001', 101, '2026-12-10T10:15:00', '2026-12-10', '2027-01-09', N'CZK',
  1754.50, 1450, 1754.50, 1450, 0.50, 0.50, 1755, 1755, N'OBJ-5531',
  b.ID, N'Brána 3', N'Příruby: 5 ks' + NCHAR(13) + NCHAR(10) + N'+ ''těsnění''? Ano' FROM TabBankSpojeni b
INSERT TabDokladyZbozi_EXT(ID, _FV_GEI_TypZbozi, _TC_KodMistaDodani) SELECT ID, N'PM', N'MB01' FROM TabDokladyZbozi WHERE ParovaciZnak=N'FV2600001'
INSERT TabPohybyZbozi(IDDoklad, DruhPohybuZbo, Poradi, IDZboSklad, IDOldPolozka, Nazev1, NazevSozNa2, NazevSozNa3, Popis4, MJ,
  Mnozstvi, SazbaDPH, JCbezDaniVal, JCbezDaniValPoS, CCbezDaniVal, CCbezDaniValPoS, CCsDPHValPoS, Sleva, Poznamka)
  SELECT d.ID, 13, 1, ss.ID, dl.ID, N'Držák motoru', N'ON-88', N'293 01', N'CZ', N'ks',
  10, 21, 100, 95, 1000, 950, 1149.50, 5, N'lakovaný'
  FROM TabDokladyZbozi d, TabPohybyZbozi dl, TabStavSkladu ss INNER JOIN TabKmenZbozi k ON k.ID=ss.IDKmenZbozi
  WHERE d.ParovaciZnak=N'FV2600001' AND dl.IDDoklad=(SELECT ID FROM TabDokladyZbozi WHERE ParovaciZnak=N'DL2600017') AND k.RegCis=N'DRZ-1001'
INSERT TabOZTxtPol(IDDoklad, Poradi, Popis, Poznamka, Mnozstvi, SazbaDPH, JCbezDaniVal, JCbezDaniValPoS, CCbezDaniVal, CCbezDaniValPoS, CCsDPHValPoS)
  SELECT ID, 2, N'Doprava', N'Doprava do závodu', 1, 21, 500, 500, 500, 500, 605 FROM TabDokladyZbozi WHERE ParovaciZnak=N'FV2600001'
INSERT TabOZSumaceCen(IDDoklad, Poradi, SazbaDPH, CbezDPHOZ, CDPHOZ, CsDPHOZ, CbezDPHValOZ, CDPHValOZ, CsDPHValOZ,
  CbezDPHSKPoSVal, CastkaDPHPoSValOZ, SlevaProcentni, SlevaCastkaBezDPH, SlevaCastkaSDPHVal)
  SELECT ID, 1, 21, 1450, 304.50, 1754.50, 1450, 304.50, 1754.50, 1450, 304.50, 0, 50, 60.50 FROM TabDokladyZbozi WHERE ParovaciZnak=N'FV2600001'
-- FV2600002: buyer 102 (format 8), EUR at 25.125, two VAT rates, the reduced one with a 20 % discount
INSERT TabDokladyZbozi(DruhPohybuZbo, RadaDokladu, PoradoveCislo, ParovaciZnak, CisloOrg, DatPorizeni, DatPovinnostiFa, Mena, DatumKurzu, Kurz, JednotkaMeny,
  SumaKc, SumaKcBezDPH, SumaVal, SumaValBezDPH, CastkaZaoKc, CastkaZaoVal, SumaKcPoZao, SumaValPoZao, NavaznaObjednavka,
  IDBankSpoj, CisloZakazky, Poznamka)
  SELECT 13, N'110', 2, N'FV2600002', 102, '2026-12-11T08:00:00', '2026-12-12', N'EUR', '2026-12-11', 25.125, 1,
  8331.45, 7035, 331.60, 280, 0, 0, 8331.45, 331.60, N'OBJ-7720',
  b.ID, N'Z-2611', N'Kvasiny, hala 4' FROM TabBankSpojeni b
INSERT TabPohybyZbozi(IDDoklad, DruhPohybuZbo, Poradi, IDZboSklad, Nazev1, MJ, Mnozstvi, Mena, Kurz, SazbaDPH,
  JCbezDaniVal, JCbezDaniValPoS, CCbezDaniVal, CCbezDaniValPoS, CCsDPHValPoS, Sleva)
  SELECT d.ID, 13, 1, ss.ID, k.Nazev1, N'ks', 2, N'EUR', 25.125, 21, 100, 100, 200, 200, 242, 0
  FROM TabDokladyZbozi d, TabStavSkladu ss INNER JOIN TabKmenZbozi k ON k.ID=ss.IDKmenZbozi WHERE d.ParovaciZnak=N'FV2600002' AND k.RegCis=N'DRZ-1001'
INSERT TabPohybyZbozi(IDDoklad, DruhPohybuZbo, Poradi, IDZboSklad, Nazev1, MJ, Mnozstvi, Mena, Kurz, SazbaDPH,
  JCbezDaniVal, JCbezDaniValPoS, CCbezDaniVal, CCbezDaniValPoS, CCsDPHValPoS, Sleva)
  SELECT d.ID, 13, 2, ss.ID, k.Nazev1, N'ks', 4, N'EUR', 25.125, 12, 25, 20, 100, 80, 89.60, 20
  FROM TabDokladyZbozi d, TabStavSkladu ss INNER JOIN TabKmenZbozi k ON k.ID=ss.IDKmenZbozi WHERE d.ParovaciZnak=N'FV2600002' AND k.RegCis=N'TES-2040'
INSERT TabOZSumaceCen(IDDoklad, Poradi, SazbaDPH, CbezDPHOZ, CDPHOZ, CsDPHOZ, CbezDPHValOZ, CDPHValOZ, CsDPHValOZ,
  CbezDPHSKPoSVal, CastkaDPHPoSValOZ, SlevaProcentni, SlevaCastkaBezDPH, SlevaCastkaSDPHVal)
  SELECT ID, 1, 21, 5025, 1055.25, 6080.25, 200, 42, 242, 200, 42, 0, 0, 0 FROM TabDokladyZbozi WHERE ParovaciZnak=N'FV2600002'
INSERT TabOZSumaceCen(IDDoklad, Poradi, SazbaDPH, CbezDPHOZ, CDPHOZ, CsDPHOZ, CbezDPHValOZ, CDPHValOZ, CsDPHValOZ,
  CbezDPHSKPoSVal, CastkaDPHPoSValOZ, SlevaProcentni, SlevaCastkaBezDPH, SlevaCastkaSDPHVal)
  SELECT ID, 2, 12, 2010, 241.20, 2251.20, 80, 9.60, 89.60, 80, 9.60, 20, 20, 22.40 FROM TabDokladyZbozi WHERE ParovaciZnak=N'FV2600002'
-- FV2600003: buyer 103 with a format this plug-in does not know
INSERT TabDokladyZbozi(DruhPohybuZbo, RadaDokladu, PoradoveCislo, ParovaciZnak, CisloOrg, DatPorizeni, Mena, SumaKc, SumaKcBezDPH, SumaVal, SumaValBezDPH, IDBankSpoj)
  SELECT 13, N'110', 3, N'FV2600003', 103, '2026-12-11T09:00:00', N'CZK', 121, 100, 121, 100, b.ID FROM TabBankSpojeni b
INSERT TabOZSumaceCen(IDDoklad, Poradi, SazbaDPH, CbezDPHOZ, CDPHOZ, CsDPHOZ, CbezDPHValOZ, CDPHValOZ, CsDPHValOZ, CbezDPHSKPoSVal, CastkaDPHPoSValOZ)
  SELECT ID, 1, 21, 100, 21, 121, 100, 21, 121, 100, 21 FROM TabDokladyZbozi WHERE ParovaciZnak=N'FV2600003'
)SQL"
    ;

class FreshHost {
 public:
  FreshHost() {
    char pattern[] = "/tmp/e2e-skoda-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("no temporary folder");
    dir_ = pattern;
    db_ = (dir_ / "vodovi.db").string();
    for (const char* f : {"f0", "f8", "f9"}) std::filesystem::create_directories(dir_ / f);
    // Registration records go to a private folder, never beside the program.
    setenv("VODOVI_REGISTRY_DIR", (dir_ / "registry").c_str(), 1);
  }
  ~FreshHost() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  FreshHost(const FreshHost&) = delete;
  FreshHost& operator=(const FreshHost&) = delete;

  // init without demo data, the real installation (browse 871, command -3), our data.
  void Prepare() {
    CommandResult r = Run({"init", db_});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = Run({"plugin", db_, "--command", "-3", "--now", kNow, "--yes"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string data = kCompanyData;
    for (size_t at = data.find("@DIR@"); at != std::string::npos; at = data.find("@DIR@", at))
      data.replace(at, 5, dir_.string());
    Sql(data);
  }

  CommandResult Run(std::vector<std::string> args, const std::string& input = {}) {
    ForgetEarlierRunsAnswers();
    return RunSimInProcess(args, input, true);
  }
  void Sql(const std::string& batch) {
    const CommandResult r = Run({"sql", db_, "-", "--now", kNow}, batch);
    ASSERT_EQ(r.exitCode, 0) << r.err << "\n" << batch;
  }
  // The first column of a query, comma-separated.
  std::string Ids(const std::string& query) {
    const CommandResult r = Run({"sql", db_, "--ids", query});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out.empty() ? r.out : r.out.substr(0, r.out.size() - 1);
  }
  std::string DocumentId(const std::string& parovaciZnak) {
    return Ids("SELECT ID FROM TabDokladyZbozi WHERE ParovaciZnak=N'" + parovaciZnak + "'");
  }
  // The export action on the browse of issued invoices, as the user starts it.
  CommandResult Export(const std::string& current, const std::string& marked, std::vector<std::string> extra) {
    std::vector<std::string> args = {"action", db_, "--browse", "29", "--action", "ExportEdiInvoices",
                                     "--current", DocumentId(current), "--now", kNow};
    if (!marked.empty()) {
      std::string ids;
      std::istringstream list(marked);
      for (std::string pz; std::getline(list, pz, ',');) ids += (ids.empty() ? "" : ",") + DocumentId(pz);
      args.insert(args.end(), {"--marked", ids});
    }
    args.insert(args.end(), extra.begin(), extra.end());
    return Run(args);
  }

  const std::filesystem::path& dir() const { return dir_; }

 private:
  // vodovi-sim hands a run's answers to the plug-in as environment variables
  // and leaves them set; in one test process they would answer the next run.
  static void ForgetEarlierRunsAnswers() {
    std::vector<std::string> names;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      const std::string name = entry.substr(0, entry.find('='));
      if (name.rfind("VODOVI_ANSWER_", 0) == 0 || name == "VODOVI_SAVE_LOG" || name == "VODOVI_SAVE_STATES" ||
          name == "VODOVI_HOST_XX")
        names.push_back(name);
    }
    for (const auto& name : names) unsetenv(name.c_str());
  }

  std::filesystem::path dir_;
  std::string db_;
};

}  // namespace e2e_skoda
