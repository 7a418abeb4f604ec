// A whole demo export with the bridge's literals as parameters against the same
// export with every text translated on its own: the same files byte for byte and
// the same result lines; then every batch the plug-in sent during the export,
// replayed on the database as it was before, answers the same both ways.
#include <fstream>
#include <iterator>
#include <map>

#include "SimHostFixture.h"
#include "simhost/HostProcedures.h"
#include "tests/bridge/SameResults.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kNow = "2026-12-14T09:30:00";

std::map<std::string, std::string> FilesUnder(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    files[fs::relative(e.path(), root).string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

void EmptyCopyOfFolders(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  for (const auto& e : fs::recursive_directory_iterator(from))
    if (e.is_directory()) fs::create_directories(to / fs::relative(e.path(), from));
}

class ParameterizedExportTest : public SimHostTest {
 protected:
  CommandResult exportAll(const std::string& db, const std::string& ids) {
    return run({"action", db, "--browse", "29", "--action", "ExportEdiInvoices", "--current", ids.substr(0, ids.find(',')),
                "--marked", ids, "--now", kNow, "--answer", "Exportovat označené doklady?=yes"});
  }
};

TEST_F(ParameterizedExportTest, TheDemoExportIsTheSameWithAndWithoutParameters) {
  const fs::path edi = dir_ / "edi";
  const std::string db = (dir_ / "demo.db").string();
  ASSERT_EQ(run({"init", db, "--demo", edi.string(), "--documents", "60", "--now", kNow}).exitCode, 0);
  const std::string before = (dir_ / "before.db").string(), plain = (dir_ / "plain.db").string();
  fs::copy_file(db, before);
  fs::copy_file(db, plain);
  const CommandResult ids = run({"sql", db, "--ids", "SELECT ID FROM TabDokladyZbozi WHERE DruhPohybuZbo IN (13,14) ORDER BY ID"});
  ASSERT_EQ(ids.exitCode, 0) << ids.err;
  const std::string marked = ids.out.substr(0, ids.out.size() - 1);

  // every text on its own (the translation as it was before literals became parameters)
  EmptyCopyOfFolders(edi, dir_ / "edi-empty");
  setenv("VODOVI_SQL_PARAMETERIZE", "0", 1);
  const CommandResult alone = exportAll(plain, marked);
  unsetenv("VODOVI_SQL_PARAMETERIZE");
  // the demo's buyer without an export format makes some lines ERR: exit status 3
  ASSERT_EQ(alone.exitCode, 3) << alone.err;
  fs::rename(edi, dir_ / "edi-alone");
  fs::rename(dir_ / "edi-empty", edi);

  // literals as parameters, every batch of the run recorded
  const std::string log = (dir_ / "export.sql.log").string();
  tsql::Session::EnableStatementLog(log);
  const CommandResult shared = exportAll(db, marked);
  ASSERT_EQ(shared.exitCode, alone.exitCode) << shared.err;

  EXPECT_EQ(shared.out, alone.out);
  const auto a = FilesUnder(dir_ / "edi-alone"), b = FilesUnder(edi);
  ASSERT_GT(a.size(), 20u);
  EXPECT_EQ(a.size(), b.size());
  for (const auto& [name, bytes] : a) {
    auto it = b.find(name);
    ASSERT_NE(it, b.end()) << name;
    EXPECT_EQ(it->second, bytes) << name;
  }

  const auto batches = tsql::Session::ReadStatementLog(log);
  ASSERT_GT(batches.size(), 20u);
  fs::copy_file(before, dir_ / "replay-shared.db");
  fs::copy_file(before, dir_ / "replay-alone.db");
  tsql::HostContext context;
  context.now = [] { return DateTime{2026, 12, 14, 9, 30, 0, 0}; };
  tsql::Session on((dir_ / "replay-shared.db").string(), context), off((dir_ / "replay-alone.db").string(), context);
  off.SetParameterization(false);
  simhost::RegisterHostProcedures(on);
  simhost::RegisterHostProcedures(off);
  for (const auto& text : batches)
    EXPECT_EQ(bridge_test::Describe(on.Execute(text)), bridge_test::Describe(off.Execute(text))) << text.substr(0, 400);
}

}  // namespace
