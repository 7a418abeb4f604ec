// Answers for the plug-in's own dialogs in a headless run. The stand-in host
// passes them as environment variables VODOVI_ANSWER_<KEY> (its --answer KEY=VALUE,
// KEY upper-cased); a dialog with no answer behaves as if the user cancelled it.
#pragma once

#include <optional>
#include <string>
#include <vector>

// The scripted answer for a dialog key ("format", "attachment", ...), if any.
std::optional<std::string> plgHeadlessAnswer(const std::string& key);
// True when no user can be asked: no terminal on standard input or VODOVI_HEADLESS=1.
bool plgIsHeadless();

// True when a result list should wait for Enter before it closes: standard
// input and output are both terminals, the host asked something on the
// terminal during the run (VODOVI_ASKED_ON_TERMINAL=1), and the run was not
// started with VODOVI_NO_WAIT=1. Otherwise nobody is looking, or the output
// goes elsewhere and a pause would only look like a hang.
bool plgResultListWaits();
// Notes that the run has asked someone on the terminal (for plgResultListWaits).
void plgNoteAskedOnTerminal();
// How much the console views print, as the host asks with
// VODOVI_CONSOLE_VERBOSITY: quiet (errors and the outcome), normal (the steps,
// not the SQL they run) or verbose; everything when the host says nothing.
enum class plgKonzole { Ticha, Bezna, Podrobna };
plgKonzole plgKonzoleRozsah();

// Tells the host that started the run how it went: appends the line to the
// file named by VODOVI_RUN_OUTCOME (the stand-in host sets it and turns it into
// its exit status); nothing when the variable is not set. Lines: the result
// list's summary "OK n  WARN n  ERR n", or "default <key>" for a dialog that
// nobody answered.
void plgReportOutcome(const std::string& line);
// One document's outcome for the host that asks for them (VODOVI_DOCUMENT_OUTCOMES=1):
// "document" and the fields, separated by
// tabs, each field with \, tab, LF and CR written as \\, \t, \n, \r.
void plgReportDocumentOutcome(const std::vector<std::string>& fields);
// Where the console result list writes its lines, as the host asks with
// VODOVI_RESULT_LINES: standard output (default), "stderr", or "none" when the
// host prints the results itself.
enum class plgVysledky { Vystup, ChybovyVystup, Zadne };
plgVysledky plgVysledkyKam();
// A dialog with no scripted answer took its safe choice (cancel): prints on
// standard error how to answer it (`howToAnswer`, e.g. "--answer format=0")
// and reports "default <key>".
void plgHeadlessDefaultTaken(const std::string& key, const std::string& howToAnswer);
