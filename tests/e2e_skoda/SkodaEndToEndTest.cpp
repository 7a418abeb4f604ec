// Škoda Global Invoice end to end on the stand-in host: fresh database, the
// plug-in's installation, our own company data, the export action run headless
// as a user starts it, the written files compared byte for byte.
#include <sys/stat.h>

#include <chrono>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "ExpectedInvoices.h"
#include "SkodaHost.h"
#include "export/EdifactChecker.h"

namespace e2e_skoda {
namespace {

// The text before the equals sign names a question and the text after it is the reply; each such
// string is handed over behind its own --answer option.
const char* const kYesToExport = "Exportovat označené doklady?=yes";
// Holds no line end, so each expected output adds its own. FV2600003 gives this same line in the
// first and the repeated run.
const char* const kUnknownFormat = "ERR\tFV2600003\tNeúspěšné! Neznámý typ exportu na organizaci!";

// Lets two outputs be compared without regard to the order of their lines. Repeated lines are
// kept, so a document reported twice still makes the comparison fail.
std::vector<std::string> SortedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Standard output of a command; the paths handed in are our own temporary ones.
std::string ShellOutput(const std::string& command) {
  // Stays empty when the shell cannot be started. The command's exit status is not passed on, so
  // callers judge by the text alone.
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    // Appending by length keeps zero bytes and CR LF as they are, which the byte comparisons of
    // unpacked entries rely on.
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// Keys are paths relative to the folder, so the results of two hosts in different folders can be
// compared directly, names and contents at once.
std::map<std::string, std::string> FilesByName(const std::filesystem::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& f : WrittenFiles(dir)) files[std::filesystem::relative(f, dir).string()] = ReadBytes(f);
  return files;
}

// Buyer 101 wants its messages zipped together with an attachment.
void ArchiveWithAttachment(FreshHost& h) {
  // The extension row shares its ID with the organization, hence the lookup by number. An UPDATE
  // adds no row, so buyer 101 must already have one, and the call has to come before the export.
  h.Sql("UPDATE TabCisOrg_EXT SET _ArchivSPrilohou=1 WHERE ID=(SELECT ID FROM TabCisOrg WHERE CisloOrg=101)");
}

// GoogleTest builds a new fixture object for every test, so each one starts from its own freshly
// prepared database and no counter, stamp or stored format carries over. A fatal failure in
// Prepare ends SetUp and the test body is not run.
class SkodaEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(host.Prepare()); }

  // The middle part of the name is the buyer's message counter after the export, padded to five
  // digits: 41 is stored, the file carries 00042.
  std::filesystem::path InvoiceFile() const { return host.dir() / "f0" / "101_00042_FV2600001.GlobInvoice"; }
  // The buyer's counter stands at 99999 before the export, so its file carries 00001. The path is
  // the same when the content holds real items instead of fictitious ones.
  std::filesystem::path FictitiousFile() const { return host.dir() / "f8" / "GI_102_00001_FV2600002.edi"; }
  // Message counters of buyers 101, 102, 103 ("-" for none).
  std::string Counters() {
    // The condition on CisloOrg leaves out our own company, which is number 0. The dash covers
    // both a missing extension row and an empty counter; buyer 103 is the second case, since its
    // format is stored.
    return host.Ids(
        "SELECT ISNULL(CAST(e._EdiFV_NumMsg AS NVARCHAR(10)),N'-') FROM TabCisOrg co "
        "LEFT JOIN TabCisOrg_EXT e ON e.ID=co.ID WHERE co.CisloOrg>100 ORDER BY co.CisloOrg");
  }
  // Export stamps of FV2600001..3 ("-" for none).
  std::string Stamps() {
    // Style 120 gives year to second in 19 characters, so a stamp can be compared as plain text
    // with the pinned time.
    return host.Ids(
        "SELECT ISNULL(CONVERT(NVARCHAR(19),e._DatumExpEDI,120),N'-') FROM TabDokladyZbozi dz "
        "LEFT JOIN TabDokladyZbozi_EXT e ON e.ID=dz.ID WHERE dz.DruhPohybuZbo=13 ORDER BY dz.ParovaciZnak");
  }
  // NULL is returned as a word of its own, because a stored 0 and an empty format are different
  // results in these tests.
  std::string BuyerFormat(int cisloOrg) {
    return host.Ids(
        "SELECT ISNULL(CAST(e._formatExportInvoice AS NVARCHAR(10)),N'NULL') FROM TabCisOrg co "
        "LEFT JOIN TabCisOrg_EXT e ON e.ID=co.ID WHERE co.CisloOrg=" + std::to_string(cisloOrg));
  }
  // Our own registration number decides which behaviour the export takes and is also printed in
  // the supplier's RFF+XA segment. Set it before exporting.
  void SetOwnIco(const std::string& ico) { host.Sql("UPDATE TabCisOrg SET ICO=N'" + ico + "' WHERE CisloOrg=0"); }
  // FV2600001 is the current document and all three are marked. Each answer becomes a pair of
  // arguments, so two answers give four.
  CommandResult ExportAllThree(std::vector<std::string> answers = {kYesToExport}) {
    std::vector<std::string> args;
    for (const auto& a : answers) args.insert(args.end(), {"--answer", a});
    return host.Export("FV2600001", "FV2600001,FV2600002,FV2600003", args);
  }

  FreshHost host;
};

// One bad document must not stop the others: the run ends with code 3, yet two files are written
// and two counters move.
TEST_F(SkodaEndToEnd, OneRunWritesFormatsZeroAndEightAndRejectsAnUnknownFormat) {
  const CommandResult r = ExportAllThree();
  ASSERT_EQ(r.exitCode, 3) << r.err;  // the unknown format's error line
  EXPECT_EQ(SortedLines(r.out), SortedLines(std::string("OK\tFV2600001\tExportováno\n") +
                                            "OK\tFV2600002\tExportováno\n" + kUnknownFormat + "\n" +
                                            "OK 2  WARN 0  ERR 1\n"))
      << r.out;

  EXPECT_EQ(WrittenFiles(host.dir()).size(), 2u);
  const std::string invoice = ReadBytes(InvoiceFile());
  // The closing UNT+57 counts from UNH to UNT: 19 header lines without UNB, 28 item lines, 9
  // summary lines and UNT itself.
  EXPECT_EQ(invoice, InvoiceFV2600001("26871319", GoodsItemFV2600001()));
  const std::string fictitious = ReadBytes(FictitiousFile());
  EXPECT_EQ(fictitious, InvoiceFV2600002Fictitious());
  // The expected texts are written by hand, so the checker judges the syntax apart from them.
  EXPECT_TRUE(EdifactValid(invoice));
  EXPECT_TRUE(EdifactValid(fictitious));

  // 41 -> 42; 99999 wraps to 1; the unknown format's buyer is untouched.
  EXPECT_EQ(Counters(), "42,1,-");
  // Both stamps are the host's pinned time, the same that stands in UNB as 261214:0930.
  EXPECT_EQ(Stamps(), "2026-12-14 09:30:00,2026-12-14 09:30:00,-");
}

TEST_F(SkodaEndToEnd, SecondRunRefusingTheReexportWritesNothing) {
  ASSERT_EQ(ExportAllThree().exitCode, 3);
  const auto before = FilesByName(host.dir());

  // The answer gives only the beginning of the question that the program asks.
  const CommandResult again = ExportAllThree({kYesToExport, "Export byl již proveden.=no"});
  ASSERT_EQ(again.exitCode, 3) << again.err;
  // The trace on standard error shows that the refusal came from the given answer and not from a
  // dialog left unanswered.
  EXPECT_NE(again.err.find("Export byl již proveden. Exportovat doklad? -> ne (--answer)"), std::string::npos)
      << again.err;
  // Refused before the file name is built, yet every line names its document.
  EXPECT_EQ(SortedLines(again.out), SortedLines(std::string("ERR\tFV2600001\tDoklad byl již exportován.\n") +
                                                "ERR\tFV2600002\tDoklad byl již exportován.\n" + kUnknownFormat + "\n" +
                                                "OK 0  WARN 0  ERR 3\n"))
      << again.out;
  // Comparing names and bytes with the earlier snapshot catches a rewritten or removed file as
  // well as a new one. The counters below must not move either, as a refused document uses up no
  // number.
  EXPECT_EQ(FilesByName(host.dir()), before);
  EXPECT_EQ(Counters(), "42,1,-");
}

// The parameter is our own registration number; the tests change it after SetUp has prepared the
// database.
class CustomerVariant : public SkodaEndToEnd, public ::testing::WithParamInterface<const char*> {};

TEST_P(CustomerVariant, ServesFormatsZeroAndEightWithItsOwnItemSegments) {
  SetOwnIco(GetParam());
  const CommandResult r = ExportAllThree();
  ASSERT_EQ(r.exitCode, 3) << r.err;
  EXPECT_NE(r.out.find("OK 2  WARN 0  ERR 1"), std::string::npos) << r.out;

  EXPECT_EQ(ReadBytes(InvoiceFile()), InvoiceFV2600001(GetParam(), GoodsItemFV2600001Variant()));
  // Format 8 gets the real items here, not one per VAT line.
  const std::string second = ReadBytes(FictitiousFile());
  // Only the block of item lines is looked for, since header and summary are not what differs
  // here. The contract number Z-2611 begins the article number of fictitious items, so its absence
  // shows that none were written.
  EXPECT_NE(second.find(ItemsFV2600002Variant()), std::string::npos) << second;
  EXPECT_EQ(second.find("Z-2611"), std::string::npos) << second;
  EXPECT_TRUE(EdifactValid(second));
}

// Both numbers must give the same item segments; in the invoices only the supplier's RFF+XA
// differs.
INSTANTIATE_TEST_SUITE_P(OwnNumbers, CustomerVariant, ::testing::Values("11835402", "50617293"));

// This own number makes the export ask for a format. No format answer is given, so the whole run
// stops before any document is handled, and even the closing line with the totals is missing.
TEST_F(SkodaEndToEnd, FormatChoiceCancelledExportsNothingAndShowsNoLog) {
  SetOwnIco("64190732");
  const CommandResult r = ExportAllThree();
  ASSERT_EQ(r.exitCode, 3) << r.err;  // the dialog nobody answered was cancelled
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(WrittenFiles(host.dir()).empty());
  // The buyer's stored 0 must stay as it is; a cancelled choice does not turn it into NULL.
  EXPECT_EQ(BuyerFormat(101), "0");
  EXPECT_EQ(Counters(), "41,99999,-");
  EXPECT_EQ(Stamps(), "-,-,-");
}

struct FormatChoiceCase {
  const char* name;
  const char* answer;         // the button pressed: format 0 or 8
  const char* current;        // the document whose buyer gets the choice
  int buyer;
  const char* storedFormat;   // format 0 is stored as NULL
  const char* file;           // below the test folder
  // A plain function pointer, so the lambdas in the table must capture nothing.
  std::string (*expected)();
  const char* counters;       // buyers 101, 102, 103 after the run
};

// GoogleTest finds this through the namespace of the type, so it has to stay beside the struct.
// Without it a failed case would be printed as raw bytes.
void PrintTo(const FormatChoiceCase& c, std::ostream* os) { *os << c.name; }

class FormatChoice : public SkodaEndToEnd, public ::testing::WithParamInterface<FormatChoiceCase> {};

TEST_P(FormatChoice, StoresTheChoiceOnTheCurrentBuyerAndExportsWithIt) {
  const FormatChoiceCase& c = GetParam();
  SetOwnIco("64190732");
  // With an empty list only the current document is exported. Two answers are needed, one for the
  // export question and one for the format dialog.
  const CommandResult r =
      host.Export(c.current, "", {"--answer", kYesToExport, "--answer", std::string("format=") + c.answer});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, std::string("OK\t") + c.current + "\tExportováno\nOK 1  WARN 0  ERR 0\n");
  EXPECT_EQ(BuyerFormat(c.buyer), c.storedFormat);
  EXPECT_EQ(BuyerFormat(c.buyer == 101 ? 102 : 101), c.buyer == 101 ? "8" : "0");  // no other buyer changes
  EXPECT_EQ(BuyerFormat(103), "9");
  // The folder and the name pattern stay those of the buyer whatever format is chosen: buyer 102
  // switched to format 0 still writes into f8.
  EXPECT_EQ(ReadBytes(host.dir() / c.file), c.expected());
  EXPECT_EQ(Counters(), c.counters);
}

INSTANTIATE_TEST_SUITE_P(
    OwnNumber64190732, FormatChoice,
    ::testing::Values(
        FormatChoiceCase{"FictitiousForAFormat0Buyer", "8", "FV2600001", 101, "8",
                         "f0/101_00042_FV2600001.GlobInvoice", [] { return InvoiceFV2600001Fictitious("64190732"); },
                         "42,99999,-"},
        FormatChoiceCase{"OrdinaryForAFormat8Buyer", "0", "FV2600002", 102, "NULL", "f8/GI_102_00001_FV2600002.edi",
                         [] { return InvoiceFV2600002("64190732"); }, "41,1,-"}),
    [](const ::testing::TestParamInfo<FormatChoiceCase>& info) { return std::string(info.param.name); });

TEST_F(SkodaEndToEnd, ArchiveWithAttachmentOpensWithUnzip) {
  ArchiveWithAttachment(host);
  const std::filesystem::path attachment = host.dir() / "dodaci-list.pdf";
  const std::string pdf = "%PDF-1.4\n% dodaci list DL2600017\n%%EOF\n";
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the export reads it.
  std::ofstream(attachment, std::ios::binary) << pdf;

  const CommandResult r =
      host.Export("FV2600001", "", {"--answer", kYesToExport, "--attachment", attachment.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "OK\tFV2600001\tExportováno\nOK 1  WARN 0  ERR 0\n");

  const std::string zip = InvoiceFile().string() + ".zip";
  ASSERT_TRUE(std::filesystem::exists(zip));
  EXPECT_FALSE(std::filesystem::exists(InvoiceFile()));  // the message lives only in the archive
  const std::string listing = ShellOutput("unzip -Z1 '" + zip + "'");
  // The attachment's entry takes the message's full name plus the attachment's own extension; its
  // original name is dropped.
  EXPECT_EQ(listing, "101_00042_FV2600001.GlobInvoice\n101_00042_FV2600001.GlobInvoice.pdf\n");
  EXPECT_NE(ShellOutput("unzip -l '" + zip + "'").find("2 files"), std::string::npos);
  // Both entries deflated (zipinfo's method column: defN, defX, defF or defS).
  const std::string details = ShellOutput("unzip -Z '" + zip + "'");
  size_t deflated = 0;
  // Each entry's line shows its method once, so two hits mean two deflated entries; a stored one
  // would show stor and lower the count.
  for (size_t at = details.find(" def"); at != std::string::npos; at = details.find(" def", at + 1)) ++deflated;
  EXPECT_EQ(deflated, 2u) << details;
  EXPECT_EQ(ShellOutput("unzip -p '" + zip + "' 101_00042_FV2600001.GlobInvoice"),
            InvoiceFV2600001("26871319", GoodsItemFV2600001()));
  EXPECT_EQ(ShellOutput("unzip -p '" + zip + "' 101_00042_FV2600001.GlobInvoice.pdf"), pdf);
  // With position 0, rfind matches only at the start of the text, so this is a starts-with check.
  EXPECT_EQ(ShellOutput("unzip -tq '" + zip + "'").rfind("No errors detected", 0), 0u);
  EXPECT_EQ(Counters(), "42,99999,-");
}

TEST_F(SkodaEndToEnd, ArchiveWithoutAttachmentFailsTheDocumentAndWritesNothing) {
  ArchiveWithAttachment(host);
  const CommandResult r = host.Export("FV2600001", "", {"--answer", kYesToExport});
  ASSERT_EQ(r.exitCode, 3) << r.err;
  EXPECT_EQ(r.out.rfind("ERR\tFV2600001\tNebyl vybrán soubor přílohy.\n", 0), 0u) << r.out;  // no file named
  EXPECT_TRUE(WrittenFiles(host.dir()).empty());
  // The document fails before a number is taken, so 41 stays free for the next attempt to count on
  // from.
  EXPECT_EQ(Counters(), "41,99999,-");
  EXPECT_EQ(Stamps(), "-,-,-");
}

// An attachment must be a regular file within AttachmentMaxBytes: a FIFO nobody writes to,
// an endless device or a folder fails the document at once instead of waiting or reading on.
TEST_F(SkodaEndToEnd, AnAttachmentThatIsNoRegularFileOrTooLargeFailsTheDocumentAtOnce) {
  ArchiveWithAttachment(host);
  const std::filesystem::path fifo = host.dir() / "priloha.fifo", folder = host.dir() / "priloha",
                              large = host.dir() / "velka.pdf";
  // Opening a FIFO for reading normally waits until somebody opens it for writing, which is the
  // hang this case guards against.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directory(folder);
  std::ofstream(large, std::ios::binary) << std::string(2048, 'x');
  std::filesystem::create_directories(host.dir() / "registry");
  // The limit is lowered to 1024 bytes so that the 2048-byte file exceeds it. The setting has to
  // be in place before the first export.
  std::ofstream(host.dir() / "registry" / "PlugKorvelFakturyExp.go.settings") << "AttachmentMaxBytes=1024\n";
  const std::vector<std::pair<std::filesystem::path, std::string>> cases = {
      {fifo, "není obyčejný soubor"},
      {"/dev/zero", "není obyčejný soubor"},
      {folder, "je to složka"},
      {large, "je větší než 1024 bajtů"},
  };
  // All cases share one host; this works because a failed export leaves no file or stamp that
  // would change the next one.
  for (const auto& [path, why] : cases) {
    SCOPED_TRACE(path.string());
    const auto start = std::chrono::steady_clock::now();
    const CommandResult r = host.Export("FV2600001", "", {"--answer", kYesToExport, "--attachment", path.string()});
    // The limit covers the whole run of the program, and the steady clock is not disturbed by
    // changes of the system time.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_EQ(r.out.rfind("ERR\tFV2600001\tSoubor přílohy nelze přečíst: " + path.string() + " (" + why + ")", 0), 0u)
        << r.out;
    // The FIFO, the folder, the large file and the settings lie under the same folder, yet the
    // list must be empty: it is meant to hold exported files only.
    EXPECT_TRUE(WrittenFiles(host.dir()).empty());
    EXPECT_EQ(Stamps(), "-,-,-");
  }
}

// Without an extension of its own the attachment's entry gets ".bin": two entries of one
// name would make the archive fail.
TEST_F(SkodaEndToEnd, AnAttachmentWithoutAnExtensionGetsItsOwnEntryName) {
  ArchiveWithAttachment(host);
  const std::filesystem::path attachment = host.dir() / "DODACILIST";
  std::ofstream(attachment, std::ios::binary) << "dodaci list";
  const CommandResult r =
      host.Export("FV2600001", "", {"--answer", kYesToExport, "--attachment", attachment.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  const std::string zip = InvoiceFile().string() + ".zip";
  EXPECT_EQ(ShellOutput("unzip -Z1 '" + zip + "'"), "101_00042_FV2600001.GlobInvoice\n101_00042_FV2600001.GlobInvoice.bin\n");
  EXPECT_EQ(ShellOutput("unzip -p '" + zip + "' 101_00042_FV2600001.GlobInvoice.bin"), "dodaci list");
}

// With the archive too: its entries' dates must come from the host's clock as well.
TEST_F(SkodaEndToEnd, PinnedClockMakesTwoFreshDatabasesWriteTheSameBytes) {
  // A second host with its own folder and database, prepared here because SetUp covers only the
  // fixture's own.
  FreshHost other;
  ASSERT_NO_FATAL_FAILURE(other.Prepare());
  for (FreshHost* h : {&host, &other}) {
    ArchiveWithAttachment(*h);
    const std::filesystem::path attachment = h->dir() / "dodaci-list.pdf";
    std::ofstream(attachment, std::ios::binary) << "%PDF-1.4\n%%EOF\n";
    const CommandResult r = h->Export("FV2600001", "FV2600001,FV2600002,FV2600003",
                                      {"--answer", kYesToExport, "--attachment", attachment.string()});
    ASSERT_EQ(r.exitCode, 3) << r.err;  // the unknown format's error line
  }
  const auto first = FilesByName(host.dir());
  // One archive for buyer 101 and one plain message for buyer 102, who has no archive set; the
  // attachment lying beside them is not counted.
  EXPECT_EQ(first.size(), 2u);
  EXPECT_EQ(first.count("f0/101_00042_FV2600001.GlobInvoice.zip"), 1u);
  EXPECT_EQ(FilesByName(other.dir()), first);
}

}  // namespace
}  // namespace e2e_skoda
