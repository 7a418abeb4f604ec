// The buyer's staging folder: files written before their commit, found again
// by a later run, and published without ever replacing a file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "export/ExportStaging.h"
#include "export/ExportTestSupport.h"
#include "host/PlgError.h"

namespace {

void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

TEST(ExportStaging, AStagedFileIsFoundByNumberDocumentAndFinalNameAndPublishedAfterItsCommit) {
  TempDir dir("staging");
  {
    TExportFile file = TExportFile::Stage(dir.slash(), 17, 42, 2, dir.slash() + "SA_101_00042_FV1.GlobInvoice", "UNB'");
    // before the commit only the staging folder is there
    EXPECT_EQ(dir.files(), std::vector<std::string>{".~PlugKorvelFakturyExp.odb17"});
    const std::vector<TStagedExport> staged = ListStagedExports(dir.slash(), 17);
    ASSERT_EQ(staged.size(), 1u);
    EXPECT_EQ(staged[0].numMsg, 42);
    EXPECT_EQ(staged[0].idDoklad, 2);
    EXPECT_EQ(staged[0].finalPath, dir.slash() + "SA_101_00042_FV1.GlobInvoice");
    EXPECT_EQ(staged[0].stagedPath, dir.slash() + ".~PlugKorvelFakturyExp.odb17/00042.2.SA_101_00042_FV1.GlobInvoice");
    EXPECT_TRUE(ListStagedExports(dir.slash(), 18).empty());  // another buyer's folder
    file.Keep();
    file.Publish();
  }
  EXPECT_EQ(dir.files(), std::vector<std::string>{"SA_101_00042_FV1.GlobInvoice"});
  EXPECT_EQ(ReadFile(dir.slash() + "SA_101_00042_FV1.GlobInvoice"), "UNB'");

  // dropped before its commit, it leaves nothing
  { TExportFile abandoned = TExportFile::Stage(dir.slash(), 17, 43, 3, dir.slash() + "x_00043", "UNB'"); }
  EXPECT_EQ(dir.files(), std::vector<std::string>{"SA_101_00042_FV1.GlobInvoice"});
  // kept (committed) but not published, it stays for the next run
  { TExportFile kept = TExportFile::Stage(dir.slash(), 17, 43, 3, dir.slash() + "x_00043", "UNB'"); kept.Keep(); }
  EXPECT_EQ(ListStagedExports(dir.slash(), 17).size(), 1u);
}

TEST(ExportStaging, NothingIsEverReplaced) {
  TempDir dir("staging");
  const std::string final = dir.slash() + "SA_101_00042_FV1.GlobInvoice";
  Write(final, "sent already");
  EXPECT_EQ(ErrorOf([&] { TExportFile::Stage(dir.slash(), 17, 42, 2, final, "new"); }),
            "Soubor " + final + " již existuje.");
  EXPECT_EQ(dir.files(), std::vector<std::string>{"SA_101_00042_FV1.GlobInvoice"});

  // a final name taken between the commit and the rename: the staged file waits, the other stays
  const std::string other = dir.slash() + "SA_101_00043_FV2.GlobInvoice";
  TExportFile file = TExportFile::Stage(dir.slash(), 17, 43, 3, other, "new");
  file.Keep();
  Write(other, "someone else's");
  EXPECT_EQ(ErrorOf([&] { file.Publish(); }), "Soubor " + other + " již existuje.");
  EXPECT_EQ(ReadFile(other), "someone else's");
  EXPECT_EQ(ReadFile(file.StagedPath()), "new");

  // the staging folder's name taken by a plain file
  TempDir taken("staging");
  Write(taken.slash() + ".~PlugKorvelFakturyExp.odb17", "not a folder");
  const std::string expected = "Soubor " + taken.slash() + ".~PlugKorvelFakturyExp.odb17 již existuje.";
  EXPECT_EQ(ErrorOf([&] { ListStagedExports(taken.slash(), 17); }), expected);
  EXPECT_EQ(ErrorOf([&] { TExportFile::Stage(taken.slash(), 17, 1, 2, taken.slash() + "a", "x"); }), expected);
  EXPECT_EQ(ReadFile(taken.slash() + ".~PlugKorvelFakturyExp.odb17"), "not a folder");
}

// A publish that another exporter (or an interrupted link) already did is done.
TEST(ExportStaging, APublishDoneAlreadyIsDone) {
  TempDir dir("staging");
  struct Case {
    const char* name;
    bool linked;   // the final name is a second link of the staged file
    bool renamed;  // the staged file has its final name already
  } cases[] = {{"linked, not yet unlinked", true, false}, {"renamed by another exporter", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string final = dir.slash() + std::string("f_") + (c.linked ? "1" : "2");
    TExportFile file = TExportFile::Stage(dir.slash(), 17, 7, 9, final, "bytes");
    file.Keep();
    if (c.linked) {
      ASSERT_EQ(::link(file.StagedPath().c_str(), final.c_str()), 0);
    }
    if (c.renamed) {
      ASSERT_EQ(::rename(file.StagedPath().c_str(), final.c_str()), 0);
    }
    EXPECT_EQ(ErrorOf([&] { file.Publish(); }), "");
    EXPECT_EQ(ReadFile(final), "bytes");
    EXPECT_FALSE(std::filesystem::exists(file.StagedPath()));
  }
  EXPECT_EQ(dir.files(), (std::vector<std::string>{"f_1", "f_2"}));  // the empty staging folder went too
}

// Entries that do not have the staged form are someone else's and left alone.
TEST(ExportStaging, OnlyFilesOfTheStagedFormAreListed) {
  TempDir dir("staging");
  const std::string folder = dir.slash() + ".~PlugKorvelFakturyExp.odb17/";
  std::filesystem::create_directories(folder + "00009.3.a-folder");
  for (const char* name : {"notes.txt", "00000.3.zero", "0042.3.short", "00042.x.name", "00042.3.", "00042.3.ok"})
    Write(folder + name, "x");
  const std::vector<TStagedExport> staged = ListStagedExports(dir.slash(), 17);
  ASSERT_EQ(staged.size(), 1u);
  EXPECT_EQ(staged[0].finalPath, dir.slash() + "ok");
}

}  // namespace
