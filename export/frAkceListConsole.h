// Console view of the result list for headless runs: one line per entry on
// standard output, a summary at the end, progress on a terminal's standard error.
#pragma once

#include <memory>
#include <ostream>

#include "export/frAkceList.h"

// The line of one entry: STATE<TAB>column 0<TAB>column 1..., line breaks as " | ".
std::string AkceListEntryLine(const TAkceList& list, int firstRow, int count);
// "OK <n>  WARN <n>  ERR <n>"
std::string AkceListSummaryLine(const TAkceList& list);

// Writes to `out`; progress goes to standard error only when it is a terminal.
std::unique_ptr<TAkceListView> MakeAkceListConsoleView(std::ostream& out);
std::unique_ptr<TAkceListView> MakeAkceListConsoleView();  // standard output
