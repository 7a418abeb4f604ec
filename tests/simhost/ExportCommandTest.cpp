// vodovi-sim export and status on the demo database: what a scheduler runs each day.
#include "SimHostFixture.h"

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The final newline adds no entry, while an empty line inside the text does: "a\n\nb\n" gives
// three entries. The line counts below rely on both.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Matches the name, a colon, one space and a quoted value, and returns the first match up to the
// next quote. An absent field, or one that is not a string, gives an empty text. The name becomes
// part of the pattern, so it has to be a plain word.
std::string textField(const std::string& json, const std::string& name) {
  std::smatch m;
  if (!std::regex_search(json, m, std::regex("\"" + name + "\": \"([^\"]*)\""))) return {};
  return m[1];
}

// Gives the digits as text, or the word null when the field holds null; an absent field gives an
// empty text.
std::string numberField(const std::string& json, const std::string& name) {
  std::smatch m;
  if (!std::regex_search(json, m, std::regex("\"" + name + "\": (-?[0-9]+|null)"))) return {};
  return m[1];
}

// Works in two steps: the first pattern cuts out what stands between the brackets, the second
// picks each quoted path from it. An empty list and a missing field both give an empty vector.
std::vector<std::string> filesField(const std::string& json) {
  std::smatch m;
  std::vector<std::string> files;
  if (!std::regex_search(json, m, std::regex("\"files\": \\[([^\\]]*)\\]"))) return files;
  // The iterators below point into this string and to the pattern after it, so both have to be
  // named objects that outlive the loop.
  const std::string list = m[1];
  const std::regex item("\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(list.begin(), list.end(), item); it != std::sregex_iterator(); ++it)
    files.push_back((*it)[1]);
  return files;
}

// Binary mode keeps line ends and encoding as stored, so comparing two results compares the files
// byte for byte.
std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every file under `dir` with its bytes and its time of change.
std::map<std::string, std::string> folderState(const fs::path& dir) {
  std::map<std::string, std::string> state;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    std::string what = e.is_directory() ? "dir" : readBytes(e.path());
    // With the time added, a file rewritten with the same bytes still counts as a change, and a
    // folder's own time shows that an entry was added or removed in it.
    what += "@" + std::to_string(fs::last_write_time(e.path()).time_since_epoch().count());
    state[e.path().string()] = what;
  }
  return state;
}

}  // namespace

// Each test gets a new demo database and new export folders, and drives them through command lines
// as a scheduler would. Exports stamp documents and move counters, so within a test the order of
// the runs matters: snapshots and previews have to come before the export they are compared with.
class ExportCommandTest : public SimHostTest {
 protected:
  // The base class goes first, because the paths below are built from its dir_.
  void SetUp() override {
    SimHostTest::SetUp();
    demoDb_ = (dir_ / "demo.db").string();
    edi_ = dir_ / "edi";
    ASSERT_EQ(run({"init", demoDb_, "--demo", edi_.string()}).exitCode, 0);
  }
  // The fixed --now makes the stamps predictable, so tests can compare whole lines that contain
  // the time of export.
  CommandResult exportDocs(std::vector<std::string> extra, const std::string& input = {}) {
    std::vector<std::string> args = {"export", demoDb_, "--now", kNow};
    args.insert(args.end(), extra.begin(), extra.end());
    return run(args, input);
  }
  // With --ids the values come back as one line, joined by commas and ended by a newline; callers
  // have to allow for that newline.
  std::string query(const std::string& sql) { return run({"sql", demoDb_, "--ids", sql}).out; }
  // Counters and stamps: what an export changes in the database.
  std::string databaseState() {
    // Both queries go in on standard input and are ordered by ID, so two results can be compared
    // as plain text.
    return run({"sql", demoDb_, "--format", "tsv"},
               "SELECT ID, _EdiFV_NumMsg FROM TabCisOrg_EXT ORDER BY ID\n"
               "SELECT ID, _DatumExpEDI FROM TabDokladyZbozi_EXT ORDER BY ID")
        .out;
  }
  static constexpr const char* kNow = "2026-12-14T09:30:00";
  std::string demoDb_;
  fs::path edi_;
};

TEST_F(ExportCommandTest, PendingRunSendsTheUnstampedDocumentsOnceAndAResendTakesTheNextNumber) {
  // The left join keeps documents that have no extension row at all, so the null test finds both
  // those and the ones whose stamp is empty.
  const std::string unstamped = query(
      "SELECT dz.ID FROM TabDokladyZbozi dz LEFT JOIN TabDokladyZbozi_EXT e ON e.ID = dz.ID "
      "WHERE dz.DruhPohybuZbo IN (13,14) AND e._DatumExpEDI IS NULL ORDER BY dz.ID");
  // Taken before the export, which stamps what it sends and so removes it from the pending list.
  const CommandResult status = run({"status", demoDb_, "--pending", "--format", "json"});
  ASSERT_EQ(status.exitCode, 0) << status.err;

  const CommandResult first = exportDocs({"--pending", "--format", "json"});
  // the demo's buyer with format 9 has no exporter: its invoice is an ERR line
  EXPECT_EQ(first.exitCode, 3) << first.err;
  std::vector<std::string> objects = linesOf(first.out);
  ASSERT_FALSE(objects.empty());
  // Fourteen sent and one failed make fifteen documents. The summary is the last line and is taken
  // off, so that the loop below sees documents only.
  EXPECT_EQ(objects.back(), "{\"summary\": {\"OK\": 14, \"WARN\": 0, \"ERR\": 1, \"SKIPPED\": 0}}");
  objects.pop_back();

  std::string exportedIds, statusIds;
  std::set<std::string> reported;
  for (const auto& o : objects) {
    // The keys are joined in the order reported, so the comparison with the ordered query checks
    // the order as well as the selection.
    exportedIds += (exportedIds.empty() ? "" : ",") + numberField(o, "id");
    const std::string state = textField(o, "state");
    const std::vector<std::string> files = filesField(o);
    if (state == "OK") {
      EXPECT_EQ(files.size(), 1u) << o;
      EXPECT_NE(numberField(o, "message_number"), "null") << o;
    } else {
      EXPECT_EQ(state, "ERR") << o;
      EXPECT_EQ(textField(o, "number"), "FV2600008") << o;
      EXPECT_TRUE(files.empty()) << o;
    }
    for (const auto& f : files) {
      EXPECT_TRUE(fs::path(f).is_absolute()) << f;
      reported.insert(f);
    }
  }
  for (const auto& o : linesOf(status.out)) statusIds += (statusIds.empty() ? "" : ",") + numberField(o, "id");
  EXPECT_EQ(exportedIds + "\n", unstamped);
  EXPECT_EQ(statusIds, exportedIds);  // status --pending lists what export --pending sends
  std::set<std::string> inFolders;
  for (const auto& e : fs::recursive_directory_iterator(edi_))
    if (e.is_regular_file()) inFolders.insert(e.path().string());
  EXPECT_EQ(reported, inFolders);  // every path written is named, and nothing else was written

  // Everything that can be sent was: the next run sends nothing.
  const auto foldersBefore = folderState(edi_);
  const CommandResult again = exportDocs({"--pending", "--format", "json"});
  // The failed invoice got no stamp and is still pending: its line and the summary make two.
  EXPECT_EQ(linesOf(again.out).size(), 2u) << again.out;
  EXPECT_EQ(textField(linesOf(again.out).front(), "number"), "FV2600008") << again.out;
  // The times in the snapshot also rule out that a file was written again with the same content.
  EXPECT_EQ(folderState(edi_), foldersBefore);
  const CommandResult pendingNow = run({"status", demoDb_, "--pending", "--format", "tsv"});
  EXPECT_EQ(linesOf(pendingNow.out).size(), 2u) << pendingNow.out;  // the header and FV2600008
  EXPECT_NE(pendingNow.out.find("FV2600008\t19\tfaktura\t110\t"), std::string::npos) << pendingNow.out;

  // Named again it is SKIPPED, not sent; with --resend it goes under the next number.
  const CommandResult skipped = exportDocs({"--documents", "FV2600001"});
  EXPECT_EQ(skipped.exitCode, 0) << skipped.err;
  EXPECT_EQ(skipped.out,
            "SKIPPED\tFV2600001\tDoklad byl již exportován 2026-12-14 09:30:00; znovu ho pošle --resend.\n"
            "OK 0  WARN 0  ERR 0  SKIPPED 1\n");
  // The buyer's counter holds the last number used, so the resend has to carry this value plus
  // one. The newline after it does not matter, as stoi stops there.
  const std::string before = query("SELECT _EdiFV_NumMsg FROM TabCisOrg_EXT e JOIN TabCisOrg c ON c.ID = e.ID "
                                   "WHERE c.CisloOrg = 101");
  const CommandResult resent = exportDocs({"--documents", "FV2600001", "--resend", "--format", "json"});
  ASSERT_EQ(resent.exitCode, 0) << resent.err;
  const std::string next = std::to_string(std::stoi(before) + 1);
  EXPECT_EQ(numberField(linesOf(resent.out).front(), "message_number"), next) << resent.out;
  const std::vector<std::string> files = filesField(linesOf(resent.out).front());
  ASSERT_EQ(files.size(), 1u);
  // The number fills five places in the name, as in 104_00001. The literal 000 therefore fits only
  // while the next number has two digits; a demo counter outside that range needs other padding
  // here.
  EXPECT_EQ(fs::path(files[0]).filename().string(), "SA_101_000" + next + "_FV2600001.GlobInvoice");
  EXPECT_TRUE(fs::exists(files[0]));
  EXPECT_EQ(reported.count(files[0]), 0u);  // a new file; the first one stays
}

// Previews ten documents, then exports the same ten and compares names, bytes and message numbers
// pair by pair. The preview has to run first: the export moves the counters, and a later preview
// would show later numbers.
TEST_F(ExportCommandTest, DryRunWritesWhatTheExportWritesNextAndChangesNothing) {
  // one document of every format that writes a file
  const std::vector<std::string> documents = {"FV2600001", "FV2600003", "FE2600001", "FV2600004", "FV2600005",
                                              "DB2600002", "FV2600006", "FE2600002", "FE2600003", "FV2600007"};
  std::string list;
  for (const auto& d : documents) list += (list.empty() ? "" : ",") + d;
  const fs::path preview = dir_ / "preview";
  fs::create_directory(preview);
  const std::string databaseBefore = databaseState();
  const auto foldersBefore = folderState(edi_);

  const CommandResult dry = exportDocs({"--documents", list, "--dry-run", preview.string(), "--format", "json"});
  ASSERT_EQ(dry.exitCode, 0) << dry.err << dry.out;
  EXPECT_EQ(databaseState(), databaseBefore);
  EXPECT_EQ(folderState(edi_), foldersBefore);
  for (const auto& o : linesOf(dry.out)) {
    // rfind with position 0 tests whether the line starts with this text. The summary has neither
    // a message nor files, so it is passed over.
    if (o.rfind("{\"summary\"", 0) == 0) continue;
    EXPECT_EQ(textField(o, "message"), "Exportováno jako náhled.") << o;
    ASSERT_EQ(filesField(o).size(), 1u) << o;
    // Preview files lie directly in the given folder, not in subfolders for the buyers.
    EXPECT_EQ(fs::path(filesField(o)[0]).parent_path(), preview) << o;
  }
  // a second preview is the same: nothing was claimed
  const CommandResult dryAgain = exportDocs({"--documents", list, "--dry-run", preview.string(), "--format", "json"});
  // The output includes paths and message numbers, so equality shows that the same names are used
  // again although the files of the first preview are still there.
  EXPECT_EQ(dryAgain.out, dry.out);

  const CommandResult real = exportDocs({"--documents", list, "--format", "json"});
  ASSERT_EQ(real.exitCode, 0) << real.err << real.out;
  const std::vector<std::string> previews = linesOf(dry.out), written = linesOf(real.out);
  // Ten documents and the summary make eleven lines. Both lists need the same length, because they
  // are paired by position below.
  ASSERT_EQ(previews.size(), documents.size() + 1);
  ASSERT_EQ(written.size(), previews.size());
  // Runs over the documents only: the summary line that follows them has no files, and at(0) would
  // throw on it.
  for (size_t i = 0; i < documents.size(); ++i) {
    const fs::path shown = filesField(previews[i]).at(0), sent = filesField(written[i]).at(0);
    EXPECT_EQ(shown.filename(), sent.filename());
    EXPECT_EQ(readBytes(shown), readBytes(sent)) << sent;
    EXPECT_EQ(numberField(previews[i], "message_number"), numberField(written[i], "message_number"));
  }
}

TEST_F(ExportCommandTest, DryRunToStandardOutputShowsTheMessageAndRefusesTheExportFolder) {
  const std::string databaseBefore = databaseState();
  // the message goes to the process's standard output, as the plug-in's console lines do
  const CommandResult shown =
      RunSimInProcess({"export", demoDb_, "--now", kNow, "--documents", "FV2600004", "--dry-run", "-"}, {}, true);
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  // With - as the target the result line goes to the error output, which leaves standard output to
  // the message alone.
  EXPECT_NE(shown.err.find("OK\tFV2600004\tExportováno jako náhled.\n"), std::string::npos) << shown.err;
  EXPECT_EQ(databaseState(), databaseBefore);
  const CommandResult real = exportDocs({"--documents", "FV2600004"});
  ASSERT_EQ(real.exitCode, 0) << real.err;
  // Exact equality shows that nothing but the message was printed. The number 00001 in the file
  // name also shows that the preview had not used it up.
  EXPECT_EQ(shown.out, readBytes(edi_ / "104-d01b" / "104_00001_FV2600004.GlobInvoice"));

  // a preview never lands in an export folder, where it would look like a message to send
  const CommandResult intoExport = exportDocs({"--documents", "FV2600005", "--dry-run", (edi_ / "105-sportisimo").string()});
  EXPECT_EQ(intoExport.exitCode, 3);
  EXPECT_NE(intoExport.out.find("Složka náhledu je složkou exportu odběratele"), std::string::npos) << intoExport.out;
}

// For each case one total is spoiled in a new demo, then the same document is exported twice: with
// --strict it has to fail and leave no trace, without it the document goes out with a warning.
// Both answers have to contain the same explanation.
TEST_F(ExportCommandTest, TotalsThatDisagreeWarnNamingBothAmountsAndStrictSendsNothing) {
  struct Case {
    const char* why;
    // A change may touch two columns so that only the intended check fails. For the VAT summary,
    // 30797.50 + 6000 = 36797.50 keeps the row itself consistent while the header says 37264.98.
    // For the rounding, 37264.98 + 3.02 = 37268.00 keeps the total right, and only the limit of
    // 0.50 is broken.
    const char* change;
    const char* names;
  };
  // FV2600004 (Invoice D01B): items 30797.50 net, VAT 6467.48 at 21 %, total 37264.98, rounded by 0.02 to 37265.00
  const Case cases[] = {
      {"header total against total + rounding",
       "UPDATE TabDokladyZbozi SET SumaValPoZao = 999.99 WHERE ParovaciZnak = 'FV2600004'",
       "SumaValPoZao 999.99, SumaVal + CastkaZaoVal 37265.00."},
      {"net against the items", "UPDATE TabDokladyZbozi SET SumaValBezDPH = 30000 WHERE ParovaciZnak = 'FV2600004'",
       "SumaValBezDPH 30000.00, součet položek (CCbezDaniValPoS) 30797.50."},
      {"VAT summary against the header",
       "UPDATE TabOZSumaceCen SET CDPHValOZ = 6000, CsDPHValOZ = 36797.5 WHERE IDDoklad = 10",
       "SumaVal 37264.98, SumaValBezDPH + součet DPH rekapitulace (CDPHValOZ) 36797.50."},
      {"a VAT summary row that does not add up", "UPDATE TabOZSumaceCen SET CsDPHValOZ = 37000 WHERE IDDoklad = 10",
       "v rekapitulaci DPH není CbezDPHValOZ + CDPHValOZ = CsDPHValOZ."},
      {"rounding beyond half a unit",
       "UPDATE TabDokladyZbozi SET CastkaZaoVal = 3.02, SumaValPoZao = 37268 WHERE ParovaciZnak = 'FV2600004'",
       "Zaokrouhlení dokladu (CastkaZaoVal) 3.02 je větší než pravidlo zaokrouhlení dovoluje (nejvýše 0.50)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const std::string folder = (edi_ / "104-d01b").string();
    ASSERT_EQ(run({"sql", demoDb_, "-"}, std::string(c.change)).exitCode, 0);
    const std::string databaseBefore = databaseState();
    // The strict run comes first because it has to find the document unsent and the folder empty;
    // the run after it writes the file.
    const CommandResult strict = exportDocs({"--documents", "FV2600004", "--strict"});
    EXPECT_EQ(strict.exitCode, 3);
    EXPECT_EQ(strict.out.rfind("ERR\tFV2600004\t", 0), 0u) << strict.out;
    EXPECT_NE(strict.out.find(c.names), std::string::npos) << strict.out;
    EXPECT_EQ(databaseState(), databaseBefore);
    EXPECT_TRUE(fs::is_empty(folder));

    const CommandResult warned = exportDocs({"--documents", "FV2600004", "--format", "json"});
    EXPECT_EQ(warned.exitCode, 0) << warned.err;
    // The output holds the document's line and the summary. The first match is taken, and the
    // summary has no state field, so this reads the document's state.
    EXPECT_EQ(textField(warned.out, "state"), "WARN") << warned.out;
    EXPECT_NE(warned.out.find(c.names), std::string::npos) << warned.out;
    EXPECT_EQ(filesField(warned.out).size(), 1u);
    // the demo as it was for the next case
    TearDown();
    // Without a new database the spoiled totals and the export stamp would carry over to the next
    // case. The set-up after the last case is matched by the TearDown that the test framework
    // calls itself.
    SetUp();
  }
}

TEST_F(ExportCommandTest, SelectionNarrowsAndEveryNamedValueIsAccountedFor) {
  // by buyer and date: the demo's Škoda documents (buyer 101)
  const CommandResult buyer = run({"status", demoDb_, "--pending", "--buyer", "101", "--format", "tsv"});
  ASSERT_EQ(buyer.exitCode, 0) << buyer.err;
  EXPECT_EQ(linesOf(buyer.out).size(), 5u) << buyer.out;  // header, FV2600001, FV2600002, DB2600001, FE2600004
  const std::string day = query("SELECT CONVERT(VARCHAR(10), DatPorizeni, 120) FROM TabDokladyZbozi WHERE ID = 10");
  // Cuts off the newline that ends the query's output, as the date is passed on as an argument.
  const std::string date = day.substr(0, 10);
  // The same day as both bounds shows that the range includes its two ends.
  const CommandResult onTheDay = run({"status", demoDb_, "--ids", "10,11", "--since", date, "--until", date});
  EXPECT_NE(onTheDay.out.find("FV2600004"), std::string::npos) << onTheDay.out;

  // nothing selected: said so, exit 0, nothing run
  const CommandResult nothing = exportDocs({"--pending", "--buyer", "4242"});
  EXPECT_EQ(nothing.exitCode, 0) << nothing.err;
  // The summary is printed even when nothing was selected, so a reader of standard output finds
  // its last line there; the explanation goes to the error output.
  EXPECT_EQ(nothing.out, "OK 0  WARN 0  ERR 0  SKIPPED 0\n");
  EXPECT_NE(nothing.err.find("Nic k exportu"), std::string::npos) << nothing.err;

  // a number or key that names no document is an ERR line of its own; the rest go out
  const CommandResult mixed = exportDocs({"--documents", "FV2600004,XX999", "--ids", "99999"});
  // One unknown name is enough for exit status 3, although the valid document was sent. That
  // document is now stamped, so the next step uses another one.
  EXPECT_EQ(mixed.exitCode, 3);
  EXPECT_NE(mixed.out.find("ERR\t\tVydaná faktura ani dobropis s klíčem 99999 neexistuje.\n"), std::string::npos)
      << mixed.out;
  EXPECT_NE(mixed.out.find("ERR\tXX999\tVydaná faktura ani dobropis s číslem XX999 neexistuje.\n"), std::string::npos)
      << mixed.out;
  EXPECT_NE(mixed.out.find("OK\tFV2600004\t"), std::string::npos) << mixed.out;

  // a plug-in that cannot run: exit status 1, and each document is accounted for
  const CommandResult broken = exportDocs({"--documents", "FV2600005", "--plugin", (dir_ / "missing.so").string()});
  EXPECT_EQ(broken.exitCode, 1);
  EXPECT_EQ(broken.out, "ERR\tFV2600005\tExport dokladu neskončil výsledkem.\nOK 0  WARN 0  ERR 1  SKIPPED 0\n");
  // A document whose export did not finish has to stay without a stamp, or later pending runs
  // would leave it out.
  EXPECT_EQ(query("SELECT COUNT(*) FROM TabDokladyZbozi_EXT WHERE ID = 11 AND _DatumExpEDI IS NOT NULL"), "0\n");

  // the command line
  struct Usage {
    std::vector<std::string> args;
    // A part of the message expected on the error output, enough to tell which argument was
    // refused. The date 2026-02-30, for instance, has the right form but names no day.
    const char* says;
  };
  const Usage usages[] = {
      {{"export", demoDb_}, "potřebuje výběr"},
      {{"export", demoDb_, "--pending", "--format", "csv"}, "--format bere text, tsv nebo json"},
      {{"status", demoDb_, "--pending", "--since", "2026-02-30"}, "potřebuje datum"},
      {{"status", demoDb_, "--pending", "--since", "2026-12-10", "--until", "2026-12-01"}, "--until je před --since"},
      {{"status", demoDb_, "--pending", "--dry-run", "x"}, "--dry-run"},
      {{"export", demoDb_, "--ids", "1,x"}, "--ids"},
  };
  for (const Usage& u : usages) {
    const CommandResult r = run(u.args);
    // Status 2 stands for a wrong command line, apart from 1 for a run that could not be done and
    // 3 for documents that failed.
    EXPECT_EQ(r.exitCode, 2) << u.says;
    EXPECT_NE(r.err.find(u.says), std::string::npos) << r.err;
  }
}

TEST_F(ExportCommandTest, ThirtyThousandKeysFromAFileOrStandardInput) {
  const std::string big = (dir_ / "big.db").string();
  ASSERT_EQ(run({"init", big, "--demo", (dir_ / "big-edi").string(), "--documents", "30000"}).exitCode, 0);
  std::string keys = run({"sql", big, "--ids",
                          "SELECT TOP 30000 ID FROM TabDokladyZbozi WHERE DruhPohybuZbo IN (13,14) ORDER BY ID"})
                         .out;
  // 29,999 commas mean 30,000 keys. Turning the commas into newlines then gives one key on each
  // line, the form both the file and standard input use below.
  ASSERT_EQ(std::count(keys.begin(), keys.end(), ','), 29999);
  std::replace(keys.begin(), keys.end(), ',', '\n');
  {
    // The block closes the file, and so flushes it, before the status command reads it.
    std::ofstream f(dir_ / "keys.txt");
    f << keys;
  }
  const CommandResult listed = run({"status", big, "--from-file", (dir_ / "keys.txt").string(), "--format", "tsv"});
  ASSERT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_EQ(linesOf(listed.out).size(), 30001u);

  // All but the last thousand are stamped as sent already: the export names each of the
  // 30,000 and hands the thousand to the plug-in in one run.
  const std::string last = linesOf(keys)[29000];
  // Two statements are needed: the insert stamps documents that have no extension row yet, the
  // update those that already have one.
  ASSERT_EQ(run({"sql", big, "-"}, "INSERT INTO TabDokladyZbozi_EXT(ID, _DatumExpEDI) SELECT dz.ID, '2026-12-01' "
                                   "FROM TabDokladyZbozi dz WHERE dz.ID < " + last +
                                   " AND NOT EXISTS (SELECT 1 FROM TabDokladyZbozi_EXT e WHERE e.ID = dz.ID)\n"
                                   "UPDATE TabDokladyZbozi_EXT SET _DatumExpEDI = '2026-12-01' WHERE ID < " + last)
                .exitCode,
            0);
  const CommandResult sent = run({"export", big, "--from-file", "-", "--format", "tsv", "--now", kNow}, keys);
  const std::vector<std::string> lines = linesOf(sent.out);
  // Stops here if the run printed next to nothing, since back() below needs a line to read.
  ASSERT_GE(lines.size(), 3u) << sent.err;
  EXPECT_EQ(lines.size(), 30000u + 4u);  // header, 30,000 documents, an empty line, the summary's header and counts
  const std::string counts = lines.back();
  int ok = 0, warn = 0, err = 0, skipped = 0;
  // Reads the four counts in the order OK, WARN, ERR, SKIPPED. sscanf returns how many it could
  // convert, so a line of headings would fail here.
  ASSERT_EQ(std::sscanf(counts.c_str(), "%d\t%d\t%d\t%d", &ok, &warn, &err, &skipped), 4) << counts;
  EXPECT_EQ(skipped, 29000);
  // The sum is checked, not OK alone, because a document the demo cannot export counts as an error
  // and is still accounted for.
  EXPECT_EQ(ok + warn + err, 1000);
  EXPECT_EQ(warn, 0);
}
