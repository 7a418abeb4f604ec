// The EDIFACT exporters on the stand-in host: every demo document of a buyer
// with one of these formats exports through the real T-SQL bridge and schema,
// and every file written is a valid interchange.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "export/EdifactChecker.h"
#include "export/ExportFormats.h"
#include "export/frAkceList.h"
#include "simhost/SimVodovi.h"
#include "simhost/bridge/TsqlSession.h"
#include "simhost/demo/DemoData.h"
#include "simhost/schema/HostSchema.h"

namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class EdifactExportOnHost : public ::testing::TestWithParam<int> {
 protected:
  EdifactExportOnHost() : session(":memory:", Context()) {}

  static tsql::HostContext Context() {
    tsql::HostContext c;
    c.now = [] { return DateTime{2026, 12, 14, 8, 5, 0}; };
    return c;
  }

  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("formats_edifact_host_") + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    simhost::CreateHostSchema(session);
    simhost::FillDemo(session, dir.string(), 0);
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

  simhost::HostSettings settings;
  std::ostringstream out;
  std::istringstream in;
  auto host = simhost::SimVodovi::Create(session, settings, simhost::HostConsole{out, in});
  Vodovi vodovi(host.get());
  TAkceList al("Export EDI faktur", {"Doklad", 100, "Popis", 500}, 0, 100, nullptr,
               std::make_unique<TAkceListView>());
  for (int id : ids) {
    auto exporter = CreateExporter(format, "", vodovi, &al);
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
