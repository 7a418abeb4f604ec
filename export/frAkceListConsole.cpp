// Console view of the result list (headless runs and terminals).
#include "export/frAkceListConsole.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "export/PomFunk.h"
#include "framework/plgHeadless.h"
#include "host/PlgError.h"

namespace {

const char* StateName(int stav) {
  switch (stav) {
    case TAkceList::StOk: return "OK";
    case TAkceList::StWarning: return "WARN";
    case TAkceList::StError: return "ERR";
    case TAkceList::StRuning: return "RUN";
    default: return "-";
  }
}

// One field of a tab-separated result line: line breaks become " | " and a tab
// becomes the two characters \t, so that a value (a folder's name) cannot split
// the line into more fields.
std::string OneLine(const std::string& text) {
  std::string s = ReplaceLineBreaks(text, " | ");
  std::string out;
  for (char c : s) {
    if (c == '\n')
      out += " | ";
    else if (c == '\t')
      out += "\\t";
    else
      out += c;
  }
  return out;
}

// The save of a headless run, as the stand-in host's --save-log/--save-states set it.
void SaveFromEnvironment(const TAkceList& list) {
  const char* file = std::getenv("VODOVI_SAVE_LOG");
  if (!file || !*file) return;
  const char* statesEnv = std::getenv("VODOVI_SAVE_STATES");
  std::string states = statesEnv && *statesEnv ? statesEnv : "all";
  if (states == "all")
    list.Ulozit(file);
  else if (states == "ok")
    list.UlozitBezchybnePolozky(file);
  else if (states == "errwarn")
    list.UlozitChybyUpozorneni(file);
  else if (states == "err")
    list.UlozitChyby(file);
  else
    throw EPlgError("Neznámý výběr stavů pro uložení výsledku: " + states);
}

class ConsoleView : public TAkceListView {
 public:
  explicit ConsoleView(std::ostream& out)
      : out_(plgVysledkyKam() == plgVysledky::ChybovyVystup ? std::cerr : out),
        lines_(plgVysledkyKam() != plgVysledky::Zadne),
        progress_(isatty(STDERR_FILENO) != 0) {}

  void RowsAdded(const TAkceList& list, int firstRow, int count) override {
    if (!lines_) return;
    if (plgKonzoleRozsah() == plgKonzole::Ticha && list.Radky()[firstRow].Stav != TAkceList::StError) return;
    clearProgress();
    out_ << AkceListEntryLine(list, firstRow, count) << '\n';
    out_.flush();
  }
  void ProgressChanged(const TAkceList& list) override {
    if (!progress_) return;
    std::fprintf(stderr, "\r%d/%d", list.ProgresPosition(), list.ProgresMax());
    std::fflush(stderr);
    shown_ = true;
  }
  void Finished(const TAkceList& list) override {
    clearProgress();
    // The documents are exported and stamped by now: a list that cannot be saved
    // is reported as that, not as a failed run.
    try {
      SaveFromEnvironment(list);
    } catch (const EPlgError& e) {
      // The stand-in host prints it beside its own messages and turns it into its exit status.
      const char* outcome = std::getenv("VODOVI_RUN_OUTCOME");
      if (outcome && *outcome) {
        plgReportOutcome("savefailed " + OneLine(e.what()));
      } else {
        std::cerr << "Výsledek nelze uložit (--save-log): " << e.what() << '\n';
        std::cerr.flush();
      }
    }
  }
  void WaitForClose(TAkceList&) override {
    if (!plgResultListWaits()) return;
    std::fprintf(stderr, "Stiskněte Enter pro zavření výsledku...");
    std::fflush(stderr);
    std::string line;
    std::getline(std::cin, line);
  }
  void Closed(const TAkceList& list) override {
    clearProgress();
    if (!lines_) return;
    out_ << AkceListSummaryLine(list) << '\n';
    out_.flush();
  }

 private:
  void clearProgress() {
    if (shown_) std::fprintf(stderr, "\r\033[K");
    shown_ = false;
  }
  std::ostream& out_;
  bool lines_;  // the host prints the results itself when it asks for none
  bool progress_;
  bool shown_ = false;
};

}  // namespace

std::string AkceListEntryLine(const TAkceList& list, int firstRow, int count) {
  const auto& rows = list.Radky();
  std::string line = StateName(rows[firstRow].Stav);
  for (size_t c = 0; c < list.Sloupce().size(); ++c) {
    std::string text;
    if (!list.Sloupce()[c].visible()) {
      text = rows[firstRow].Texty[c];
    } else {
      // the entry's rows of this column, as many as hold text
      int lastUsed = -1;
      for (int j = 0; j < count; ++j)
        if (!TrimText(rows[firstRow + j].Texty[c]).empty()) lastUsed = j;
      for (int j = 0; j <= lastUsed; ++j) {
        if (j) text += " | ";
        text += rows[firstRow + j].Texty[c];
      }
    }
    line += '\t' + OneLine(text);
  }
  return line;
}

std::string AkceListSummaryLine(const TAkceList& list) {
  return "OK " + std::to_string(list.GetStatistiku(TAkceList::StOk)) + "  WARN " +
         std::to_string(list.GetStatistiku(TAkceList::StWarning)) + "  ERR " +
         std::to_string(list.GetStatistiku(TAkceList::StError));
}

std::unique_ptr<TAkceListView> MakeAkceListConsoleView(std::ostream& out) { return std::make_unique<ConsoleView>(out); }

std::unique_ptr<TAkceListView> MakeAkceListConsoleView() { return MakeAkceListConsoleView(std::cout); }
