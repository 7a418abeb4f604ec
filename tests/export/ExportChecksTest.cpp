// The checks before a message is written: an interchange that is not
// well-formed EDIFACT goes out with a WARN line saying what is wrong, or with
// the strict mode fails and writes nothing; without checks asked for, as before.
#include <gtest/gtest.h>

#include <cstdlib>

#include "export/ExportTestSupport.h"
#include "export/pcuExportFVBase.h"
#include "testing/ExportClaimAnswer.h"
#include "testing/ScriptedVodovi.h"

namespace {

// Replaces just the query and the message, so the segments of a case go unchanged into the check
// and the writing of TexportEDIEdifact. ExportOnce runs it on one scripted document, and the test
// judges the result line and the number of files.
class FixedInterchange : public TexportEDIEdifact {
 public:
  using TexportEDIEdifact::TexportEDIEdifact;
  // Set this before ActionExportEdi, which has BuildMessage copy it into the document.
  std::vector<std::string> message;

 protected:
  // The scripted answer is found by the end of this text, "AND dz.ID =7".
  std::string DocumentQuery(std::int32_t id) override {
    return "SELECT * FROM TabDokladyZbozi dz WHERE dz.DruhPohybuZbo in (13,14) AND dz.ID =" + std::to_string(id);
  }
  void BuildMessage(TExportDocument& d) override { d.lines = message; }
};

// Sets both switches for one scope. The destructor removes them even when the loop goes on early
// with `continue`, so the export at the end of the test runs without them.
struct Environment {
  Environment(const char* checks, const char* strict) {
    setenv("VODOVI_EXPORT_CHECKS", checks, 1);
    setenv("VODOVI_EXPORT_STRICT", strict, 1);
  }
  ~Environment() {
    unsetenv("VODOVI_EXPORT_CHECKS");
    unsetenv("VODOVI_EXPORT_STRICT");
  }
};

// Exports document 7 with the message given into `dir`; its one result line.
std::string ExportOnce(const std::vector<std::string>& message, const TempDir& dir) {
  CapturedLog::reset();
  ComPtr<ScriptedVodovi> host = ScriptedVodovi::create();
  // Same counter 6 and empty stamp as in the row below, so the document counts as not yet exported
  // when it is claimed.
  AnswerExportClaim(host.get(), 6, Variant::null());
  host->answer(ScriptedVodovi::containing("AND dz.ID =7"),
               {{"ParovaciZnak", "DatumAkt", "OdbId", "OdbIdentifikator", "IDDoklad", "PrefixSouboru", "PriponaSouboru",
                 "NumMsg", "OdstranitCRLF", "Directory", "_DatumExpEDI", "OdetteIDOdb", "OdetteIDDod", "DodIBAN"},
                {{"FV1", DateTime{2026, 12, 14, 9, 30, 0, 0}, 17, 1234, 7, "", "", 6, false, dir.str(), Variant::null(),
                  "ODB", "DOD", "CZ65"}}});
  Vodovi v(host.get());
  auto al = CapturingList();
  FixedInterchange e(v, al.get());
  e.message = message;
  e.ActionExportEdi(7);
  // With a number of lines other than one the count itself is returned, for example "(0 lines)".
  // The caller's comparison then fails with a readable text instead of reading past the end.
  return CapturedLog::lines().size() == 1 ? CapturedLog::lines()[0] : "(" + std::to_string(CapturedLog::lines().size()) + " lines)";
}

}  // namespace

TEST(ExportChecks, AnInterchangeThatIsNotWellFormedWarnsOrFailsWithStrict) {
  // UNT counts itself and UNH, so UNH, BGM and UNT make 3, and it repeats the reference M1. UNZ
  // counts one message and repeats R1 from UNB.
  const std::vector<std::string> good = {"UNB+UNOA:3+A+B+261214:0930+R1'", "UNH+M1+INVOIC:D:07A:UN'", "BGM+380+X'",
                                         "UNT+3+M1'", "UNZ+1+R1'"};
  struct Case {
    const char* why;
    std::vector<std::string> message;
    const char* says;  // empty: well-formed
  };
  // Each faulty case changes one segment of `good`. In A'B' the unreleased apostrophe ends the
  // segment after A, so B is read as a new segment with a bad tag; # is 0x23, which UNOA does not
  // contain.
  const Case cases[] = {
      {"well-formed", good, ""},
      {"UNT counts wrong", {good[0], good[1], good[2], "UNT+4+M1'", good[4]}, "počet v UNT 4, segmentů UNH..UNT 3"},
      {"UNT names another message", {good[0], good[1], good[2], "UNT+3+M2'", good[4]}, "reference v UNT M2, v UNH M1"},
      {"UNZ names another interchange", {good[0], good[1], good[2], good[3], "UNZ+1+R2'"}, "reference v UNZ R2, v UNB R1"},
      {"a service character not released", {good[0], good[1], "BGM+380+A'B'", good[3], good[4]}, "chybná značka segmentu"},
      {"a character outside the code page", {good[0], good[1], "BGM+380+A#B'", good[3], good[4]}, "znak 0x23 mimo UNOA"},
  };
  for (const Case& c : cases) {
    for (const bool strict : {false, true}) {
      SCOPED_TRACE(std::string(c.why) + (strict ? ", strict" : ""));
      const Environment environment("1", strict ? "1" : "0");
      TempDir dir("export_checks");
      const std::string line = ExportOnce(c.message, dir);
      if (!*c.says) {
        EXPECT_EQ(line.rfind("OK\tFV1\t", 0), 0u) << line;
        EXPECT_EQ(dir.files().size(), 1u);
        continue;
      }
      EXPECT_NE(line.find(c.says), std::string::npos) << line;
      EXPECT_EQ(line.rfind(strict ? "ERR\tFV1\t" : "WARN\tFV1\t", 0), 0u) << line;
      // Strict decides more than the mark on the line: a WARN leaves the file written, an ERR
      // leaves the directory empty.
      EXPECT_EQ(dir.files().size(), strict ? 0u : 1u);
    }
  }
  // without checks asked for the export writes what it built, as the action always has
  TempDir dir("export_checks_off");
  // UNT says 9 for 3 segments, yet the line is OK, because no Environment is alive here and the
  // check is not asked for.
  const std::string line = ExportOnce({good[0], good[1], good[2], "UNT+9+M1'", good[4]}, dir);
  EXPECT_EQ(line.rfind("OK\tFV1\t", 0), 0u) << line;
}
