// The user's guide stays true: its worked example is run as written (the
// bash blocks of that section, in order) on a fresh folder, and the file it
// exports is compared with the INVOIC D.01B message written out here from
// the format's segment tables for that invoice.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The ```bash blocks between the heading `section` and the next "## " heading.
std::string bashBlocksOf(const std::string& markdown, const std::string& section) {
  const size_t start = markdown.find("\n" + section + "\n");
  if (start == std::string::npos) return {};
  const size_t end = markdown.find("\n## ", start + 1);
  const std::string text = markdown.substr(start, end == std::string::npos ? std::string::npos : end - start);
  std::string script;
  for (size_t at = 0; (at = text.find("\n```bash\n", at)) != std::string::npos;) {
    const size_t body = at + 9;
    const size_t close = text.find("\n```\n", body - 1);
    if (close == std::string::npos) break;
    script += text.substr(body, close + 1 - body);
    at = close + 4;
  }
  return script;
}

// The message of the worked example, segment by segment: header, the goods
// item (bar code, registration number, 10 % discount), the text item
// (its description as the item number, its note as the name, no bar code)
// and the summary of a CZK document.
std::vector<std::string> expectedSegments() {
  std::vector<std::string> s = {
      "UNA:+.? '",
      "UNB+UNOC:3+ODETTE-HORAK:14+ODETTE-AUTODILY:14+261214:0930+FV2600001'",
      "UNH+FV2600001+INVOIC:D:01B:UN:EAN010'",
      "BGM+380+FV2600001+9'",
      "DTM+137:20261210:102'",
      "DTM+35:20261210:102'",
      "DTM+35:20261210:102'",  // DUZP
      "ALI+CZ'",
      "FTX+AAK++ST1++EN'",
      "RFF+ON:OBJ-2026-17:'",
      "NAD+SE+HOR-4711::9'",
      "NAD+BY+AD-0815::9'",
      "TAX+7+VAT+++:::21.00'",  // the standard-rate group
      "CUX+2:CZK:4'",
      "PAT+3'",
      "DTM+209:20261224:102'",
      "LIN+1++8594000000013:SRV'",
      "PIA+1++SR-M8-40:SA:91'",
      "IMD+C++IN::9'",
      "IMD+C++CU::9'",
      "IMD+A++:::Sroub M8x40'",
      "QTY+47:100.000:PCE'",
      "MOA+203:225.00'",
      "MOA+131:-25.00'",
      "PRI+AAB:2.25:::1:PCE'",
      "LIN+2++:SRV'",
      "PIA+2++DOPRAVA:SA:91'",
      "IMD+C++IN::9'",
      "IMD+C++CU::9'",
      "IMD+A++:::Doprava na misto urceni'",
      "QTY+47:1.000:PCE'",
      "MOA+203:50.00'",
      "MOA+131:0.00'",
      "PRI+AAB:50.00:::1:PCE'",
      "UNS+S'",
      "MOA+9:332.75'",
      "MOA+124:57.75'",  // 332.75 in CZK less 275.00 net
      "MOA+125:275.00'",
  };
  // UNT counts the segments from UNH to UNT inclusive (not UNA and UNB).
  s.push_back("UNT+" + std::to_string(s.size() - 2 + 1) + "+FV2600001'");
  s.push_back("UNZ+1+FV2600001'");
  return s;
}

// Runs the script in a fresh folder, as a reader would, with vodovi-sim by name
// from PATH; the folder holds stdout.txt, stderr.txt and status.txt (the raw status).
fs::path runGuideScript(const std::string& script) {
  char pattern[] = "/tmp/guide-test-XXXXXX";
  if (!mkdtemp(pattern)) return {};
  const fs::path dir = pattern;
  {
    std::ofstream f(dir / "example.sh", std::ios::binary);
    f << script;
  }
  const std::string command = "cd '" + dir.string() + "' && env PATH='" + TEST_BIN_DIR + ":" + std::getenv("PATH") +
                              "' VODOVI_REGISTRY_DIR='" + (dir / "registry").string() +
                              "' bash -e example.sh >stdout.txt 2>stderr.txt </dev/null";
  const int status = std::system(command.c_str());
  std::ofstream(dir / "status.txt") << status;
  return dir;
}

}  // namespace

TEST(Guide, WorkedExampleRunsAsWrittenAndExportsTheExpectedFile) {
  const std::string guide = readFile(fs::path(TEST_SOURCE_DIR) / "docs" / "guide.md");
  const std::string script = bashBlocksOf(guide, "## 4. Worked example");
  ASSERT_NE(script.find("vodovi-sim action firma.db"), std::string::npos) << script;

  const fs::path dir = runGuideScript(script);
  const std::string out = readFile(dir / "stdout.txt");
  const std::string err = readFile(dir / "stderr.txt");
  const int status = std::stoi(readFile(dir / "status.txt"));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << out << "\n" << err;

  const fs::path file = dir / "edi" / "100_00001_FV2600001.edi";
  EXPECT_NE(out.find("OK\tFV2600001\tExportováno jako soubor '" + file.string() + "'.\nOK 1  WARN 0  ERR 0\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("| _formatExportInvoice        | INT          | 3 (Invoice D01B)\n"), std::string::npos) << out;
  EXPECT_NE(err.find("Dotaz 1: Exportovat označené doklady? -> ano (--answer)"), std::string::npos) << err;

  std::string expected, listed;
  for (const auto& segment : expectedSegments()) {
    expected += segment + "\r\n";
    listed += "    " + segment + "\n";
  }
  EXPECT_EQ(readFile(file), expected);
  // The guide shows the same file.
  EXPECT_NE(guide.find(listed), std::string::npos) << "the guide's listing of the file differs";

  std::error_code ec;
  fs::remove_all(dir, ec);
}

TEST(Guide, DailyExportRunsAsWritten) {
  const std::string guide = readFile(fs::path(TEST_SOURCE_DIR) / "docs" / "guide.md");
  const std::string script = bashBlocksOf(guide, "## 7. Daily export");
  ASSERT_NE(script.find("vodovi-sim export daily.db --pending --format json"), std::string::npos) << script;
  const fs::path dir = runGuideScript(script);
  const std::string out = readFile(dir / "stdout.txt");
  const std::string err = readFile(dir / "stderr.txt");
  const int status = std::stoi(readFile(dir / "status.txt"));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << out << "\n" << err;

  // the scheduled run: the demo's buyer without a format is the one failure the script reports
  EXPECT_NE(out.find("some documents failed:\n  FV2600008: Neúspěšné! Neznámý typ exportu na organizaci!\n14\n"
                     "{\"summary\": {\"OK\": 14, \"WARN\": 0, \"ERR\": 1, \"SKIPPED\": 0}}\n"),
            std::string::npos)
      << out;
  // then only that one is pending
  EXPECT_NE(out.find("FV2600008 | 19 | faktura | 110   | 9 ()   | čeká     | \n(1 row)\n"), std::string::npos) << out;
  EXPECT_NE(out.find("FV2600004\t10\tfaktura\t104\t3 (Invoice D01B)\t2026-12-14 06:00:00\t" +
                     (dir / "daily-edi" / "104-d01b" / "104_00001_FV2600004.GlobInvoice").string() + "\n"),
            std::string::npos)
      << out;
  // named again: skipped; with --resend: sent again
  EXPECT_NE(out.find("SKIPPED\tFV2600001\tDoklad byl již exportován 2026-12-14 06:00:00; znovu ho pošle --resend.\n"
                     "OK 0  WARN 0  ERR 0  SKIPPED 1\nOK\tFV2600001\tExportováno\nOK 1  WARN 0  ERR 0  SKIPPED 0\n"),
            std::string::npos)
      << out;
  EXPECT_TRUE(fs::exists(dir / "daily-edi" / "101-skoda" / "SA_101_00046_FV2600001.GlobInvoice"));  // 42 to 45 went out at six
  // the two previews are the same message, under the name its next export gets, and nothing was sent
  const fs::path preview = dir / "preview" / "104_00002_FV2600004.GlobInvoice";
  EXPECT_EQ(readFile(preview), readFile(dir / "FV2600004.edi"));
  EXPECT_NE(readFile(preview).find("UNH+FV2600004+INVOIC:D:01B:UN:EAN010'"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "daily-edi" / "104-d01b" / "104_00002_FV2600004.GlobInvoice"));

  std::error_code ec;
  fs::remove_all(dir, ec);
}
