// File-level helpers: 8-bit encodings, whole-file replacement, directories,
// file-name parts from the database and the plain message file.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "export/ExportTestSupport.h"
#include "export/PomFunk.h"
#include "export/PomFunkPlg.h"
#include "host/PlgError.h"

namespace {

TEST(PomFunkPlg, EncodingsReplaceWhatTheyCannotHold) {
  EXPECT_EQ(EncodeToCodePage("Dodávka žluťoučká €", "WINDOWS-1250"), "Dod\xE1vka \x9Elu\x9Dou\xE8k\xE1 \x80");
  EXPECT_EQ(EncodeToCodePage("a中b", "WINDOWS-1250"), "a?b");
  EXPECT_EQ(EncodeToCodePage("Łódź", "ISO-8859-2"), "\xA3\xF3" "d\xBC");
  EXPECT_EQ(EncodeToAscii("Dodávka 中 ok"), "Dod?vka ? ok");
  // The same letter in one code page after another, each as that code page has it.
  struct Case {
    const char* text;
    const char* codePage;
    const char* bytes;
  } cases[] = {
      {"ř ý", "WINDOWS-1250", "\xF8 \xFD"}, {"ř ý", "ISO-8859-1", "? \xFD"},
      {"ř ý", "ISO-8859-2", "\xF8 \xFD"},   {"ř ý", "ASCII", "? ?"},
      {"ř ý", "WINDOWS-1250", "\xF8 \xFD"}, {"ab\xC5", "WINDOWS-1250", "ab?"},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodeToCodePage(c.text, c.codePage), c.bytes) << c.text << " " << c.codePage;
  EXPECT_THROW(EncodeToCodePage("x", "NO-SUCH-CODEPAGE"), EPlgError);
}

TEST(PomFunkPlg, FilesAreReplacedWholeOrNotAtAll) {
  TempDir dir("pomfunkplg");
  std::string file = dir.slash() + "zprava.txt";
  WriteFileReplacing(file, "first");
  WriteFileReplacing(file, "second, longer");
  EXPECT_EQ(ReadFile(file), "second, longer");
  EXPECT_EQ(dir.files(), std::vector<std::string>{"zprava.txt"});
  EXPECT_THROW(WriteFileReplacing(dir.slash() + "missing/zprava.txt", "x"), EPlgError);
  EXPECT_EQ(dir.files(), std::vector<std::string>{"zprava.txt"});
}

// A folder at the final name: the message names the file (the path was once cleared
// before the message was built, leaving "Soubor nelze zapsat:  (Is a directory)").
TEST(PomFunkPlg, AFileThatCannotBeMadeFinalIsNamedInTheError) {
  TempDir dir("pomfunkplg_final");
  const std::string file = dir.slash() + "zprava.txt";
  std::filesystem::create_directories(file + "/obsah");
  try {
    WriteFileReplacing(file, "x");
    ADD_FAILURE() << "no error";
  } catch (const EPlgError& e) {
    EXPECT_EQ(std::string(e.what()), "Soubor nelze zapsat: " + file + " (" + std::strerror(EISDIR) + ")");
  }
  EXPECT_EQ(dir.files(), std::vector<std::string>{"zprava.txt"}) << "no temporary file left";
}

TEST(PomFunkPlg, DirectoriesAndFileNameParts) {
  TempDir dir("pomfunkplg_dir");
  EXPECT_TRUE(DirectoryExists(dir.str()));
  EXPECT_TRUE(DirectoryExists(dir.slash()));
  EXPECT_FALSE(DirectoryExists(dir.slash() + "nic"));
  EXPECT_EQ(IncludeTrailingPathDelimiter("/edi"), "/edi/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/edi/"), "/edi/");
  for (std::string ok : {"", "FV2301234", "INV_", "Global.Invoice", "č. 5"}) EXPECT_NO_THROW(CheckFileNamePart(ok, "x")) << ok;
  for (std::string bad : std::vector<std::string>{"../x", "a/b", "a\\b", "..", "x\ny", std::string("a\0b", 3)})
    EXPECT_THROW(CheckFileNamePart(bad, "x"), EPlgError) << bad;
}

TEST(PomFunkPlg, PlainMessageIsAsciiWithALineEndAfterEveryLine) {
  TempDir dir("pomfunkplg_msg");
  std::string file = dir.slash() + "m.GlobInvoice";
  SaveMessageOrArchive({"UNB+Dodávka'", "UNZ+1+X'"}, file, false);
  EXPECT_EQ(ReadFile(file), "UNB+Dod?vka'\r\nUNZ+1+X'\r\n");
  SaveMessageOrArchive({"UNB'UNZ'"}, file, false);  // one line: still ended
  EXPECT_EQ(ReadFile(file), "UNB'UNZ'\r\n");
}

}  // namespace
