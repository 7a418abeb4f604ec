// The EDIFACT exporters on the stand-in host: every demo document of a buyer
// with one of these formats exports through the real T-SQL bridge and schema,
// and every file written is a valid interchange.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "export/EdifactChecker.h"
#include "export/ExportFormats.h"
#include "export/frAkceList.h"
#include "simhost/DemoDatabase.h"
#include "simhost/SimVodovi.h"
#include "simhost/bridge/TsqlSession.h"
#include "simhost/schema/HostSchema.h"
#include "testing/ExportResultList.h"

namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The host's clock stands at a fixed morning, not the machine's day.
tsql::HostContext Context() {
  tsql::HostContext c;
  c.now = [] { return DateTime{2026, 12, 14, 8, 5, 0}; };
  return c;
}

// The stand-in host over a test's database with the export's result list,
// both silent.
struct ExportingHost {
  explicit ExportingHost(tsql::Session& session)
      : host(simhost::SimVodovi::Create(session, settings, simhost::HostConsole{out, in})), vodovi(host.get()) {}
  simhost::HostSettings settings;
  std::ostringstream out;
  std::istringstream in;
  ComPtr<simhost::SimVodovi> host;
  Vodovi vodovi;
  std::unique_ptr<TAkceList> al = ExportResultList();
};

class EdifactExportOnHost : public ::testing::TestWithParam<int> {
 protected:
  EdifactExportOnHost() : session(":memory:", Context()) {}

  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("formats_edifact_host_") + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    // A fresh folder per run: two checkouts testing at once must not share it.
    std::string pattern = (std::filesystem::temp_directory_path() / (name + ".XXXXXX")).string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    std::ostringstream installation;
    simhost::PrepareDemoDatabase(
        session, dir.string(), 0,
        simhost::ModuleInstallation(session, TEST_BIN_DIR "/PlugKorvelFakturyExp.so", installation));
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // IDs of the demo documents whose buyer has the format.
  std::vector<int> DocumentsOfFormat(int format) {
    auto r = session.Execute(
        "SELECT dz.ID FROM TabDokladyZbozi dz INNER JOIN TabCisOrg co ON co.CisloOrg=dz.CisloOrg "
        "INNER JOIN TabCisOrg_EXT coe ON coe.ID=co.ID WHERE dz.DruhPohybuZbo IN (13,14) AND coe._formatExportInvoice=" +
        std::to_string(format));
    EXPECT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors[0].message);
    std::vector<int> ids;
    if (r.lastResult)
      for (const auto& row : r.lastResult->rows) ids.push_back(static_cast<int>(row[0].asInt()));
    return ids;
  }

  tsql::Session session;
  std::filesystem::path dir;
};

TEST_P(EdifactExportOnHost, EveryDemoDocumentOfTheFormatExports) {
  const int format = GetParam();
  const std::vector<int> ids = DocumentsOfFormat(format);
  ASSERT_FALSE(ids.empty()) << "the demo has no buyer of format " << format;

  ExportingHost on(session);
  TAkceList& al = *on.al;
  for (int id : ids) {
    auto exporter = CreateExporter(format, "", on.vodovi, &al);
    ASSERT_NE(exporter, nullptr);
    exporter->ActionExportEdi(id);
  }

  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    SCOPED_TRACE(entry.path().string());
    EXPECT_TRUE(EdifactValid(ReadFile(entry.path())));
  }
  for (const auto& row : al.Radky())
    if (row.Stav >= 0) {
      EXPECT_EQ(row.Stav, TAkceList::StOk) << row.Texty[0] << ": " << row.Texty[1];
    }
  // Every document of the format but D96A's credit notes gives a file.
  EXPECT_GT(files, 0);
  EXPECT_EQ(al.GetStatistiku(TAkceList::StOk), files);
}

INSTANTIATE_TEST_SUITE_P(Formats, EdifactExportOnHost, ::testing::Values(1, 3, 4, 6));

}  // namespace

namespace {

// Porsche on both shapes of host database: with the call-off link of goods
// items the order number is the contract's external number and the item
// carries the planned delivery date; without it the document's order number
// stands and no item has a plan.
class PorscheOnHost : public ::testing::TestWithParam<bool> {
 protected:
  PorscheOnHost() : session(":memory:", Context()) {}

  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          (std::string("formats_edifact_porsche_host_") + (GetParam() ? "calloff" : "plain"));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    simhost::CreateHostSchema(session);
    for (const auto& [table, column, type] : std::vector<std::array<std::string, 3>>{
             {"TabCisOrg_EXT", "_EDIOdetteID", "NVARCHAR(35)"},
             {"TabCisOrg_EXT", "_EDIIdentifikatorDodavatele", "NVARCHAR(35)"},
             {"TabCisOrg_EXT", "_EDIFV_DirectoryMsg", "VARCHAR(100)"},
             {"TabCisOrg_EXT", "_EDIFV_PrefixSouboru", "VARCHAR(30)"},
             {"TabCisOrg_EXT", "_EDIFV_PriponaSouboru", "VARCHAR(10)"},
             {"TabCisOrg_EXT", "_EDIFV_NumMsg", "INT"},
             {"TabCisOrg_EXT", "_OdstranitCRLF", "BIT"},
             {"TabCisOrg_EXT", "_OznacZboziZdroj", "INT"},
             {"TabDokladyZbozi_EXT", "_DatumExpEDI", "DATETIME"},
             {"TabDokladyZbozi_EXT", "_FV_GEI_TypZbozi", "NVARCHAR(2)"},
             {"TabMJ_EXT", "_EDIFV_MJ", "NVARCHAR(3)"},
         })
      session.AddColumn(table, column, type);
    if (GetParam()) session.AddColumn("TabPohybyZbozi_EXT", "_IDTermOdvolavky", "INT");
    auto r = session.Execute(
        "INSERT TabCisOrg(CisloOrg, Nazev, Firma, UliceSCisly, Misto, PSC, IdZeme, DIC) "
        "VALUES(0, N'Brodek', N'Strojírna Brodek s.r.o.', N'Průmyslová 7', N'Uherský Brod', N'688 01', N'CZ', N'CZ26871319')\n"
        "INSERT TabCisOrg(CisloOrg, Nazev, DruhyNazev, UliceSCisly, Misto, PSC, IdZeme, DIC) "
        "VALUES(107, N'Porsche', N'Porsche AG', N'Porscheplatz 1', N'Stuttgart', N'70435', N'DE', N'DE147794196')\n"
        "INSERT TabCisOrg_EXT(ID, _EDIOdetteID, _EDIIdentifikatorDodavatele) VALUES(1, N'O0013004711', N'SB471')\n"
        "INSERT TabCisOrg_EXT(ID, _EDIOdetteID, _EDIFV_DirectoryMsg, _EDIFV_NumMsg) VALUES(2, N'O0013000107', N'" +
        dir.string() +
        "', 7)\n"
        "INSERT TabBankSpojeni(IDOrg, IBANElektronicky) VALUES(1, N'CZ0503000000000281547930')\n"
        "INSERT TabKmenZbozi(SkupZbo, RegCis, Nazev1) VALUES(N'100', N'KRY-3310', N'Kryt')\n"
        "INSERT TabStavSkladu(IDSklad, IDKmenZbozi) VALUES(N'001', 1)\n"
        "INSERT TabParKontr(CisloOrg, CisloKontraktu, ExtCisloKontraktu) VALUES(107, N'K1', N'K-77')\n"
        "INSERT TabOdvolavky(IDKontrakt, CisloOdvolavky) VALUES(1, N'LAB-1')\n"
        "INSERT TabTermOdvolavky(IDOdvolavky, PlanDodaniDo) VALUES(1, '2026-12-20')\n"
        "INSERT TabDokladyZbozi(DruhPohybuZbo, RadaDokladu, PoradoveCislo, ParovaciZnak, CisloOrg, IDBankSpoj, "
        "DatPorizeni, DUZP, Mena, NavaznaObjednavka, SazbaDPH, SumaValBezDPH, SumaVal, SumaValPoZao, SumaValPoZaoDPoh) "
        "VALUES(13, N'100', 1, N'FE2600001', 107, 1, '2026-12-10', '2026-12-10', N'CZK', N'OBJ-1', 21, 100, 121, 121, "
        "121)\n"
        "INSERT TabPohybyZbozi(IDDoklad, Poradi, IDZboSklad, Nazev1, MJ, Mnozstvi, SazbaDPH, JCbezDaniValPoS, "
        "JCsDPHVal, CCbezDaniVal) VALUES(1, 1, 1, N'Kryt', N'ks', 1, 21, 100, 121, 100)\n" +
        std::string(GetParam() ? "INSERT TabPohybyZbozi_EXT(ID, _IDTermOdvolavky) VALUES(1, 1)\n" : ""));
    ASSERT_TRUE(r.ok()) << r.errors[0].message;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  tsql::Session session;
  std::filesystem::path dir;
};

TEST_P(PorscheOnHost, OrderNumberAndPlanFollowTheCallOffLink) {
  ExportingHost on(session);
  TAkceList& al = *on.al;

  CreateExporter(6, "", on.vodovi, &al)->ActionExportEdi(1);

  ASSERT_EQ(al.GetStatistiku(TAkceList::StOk), 1) << (al.Radky().empty() ? "" : al.Radky()[0].Texty[1]);
  const std::string file = ReadFile(dir / "107_00008_FE2600001.GlobInvoice");
  EXPECT_TRUE(EdifactValid(file));
  const bool callOff = GetParam();
  EXPECT_NE(file.find(callOff ? "RFF+ON:K-77:'" : "RFF+ON:OBJ-1:'"), std::string::npos) << file;
  EXPECT_EQ(file.find("DTM+2:20261220:102'") != std::string::npos, callOff) << file;
  // no delivery note: the host's day, not the machine's
  EXPECT_NE(file.find("RFF+AAU:'\r\n"), std::string::npos);
  EXPECT_NE(file.find("DTM+171:20261214:102'"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(HostShapes, PorscheOnHost, ::testing::Bool());

}  // namespace
