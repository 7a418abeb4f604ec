// Process-wide log of the distinct batch texts run through the bridge, so that
// a corpus test can replay everything the plug-in sent on a fresh database.
// Record format: a line "-- batch <n> bytes", the n bytes of text, a line break.
#pragma once

#include <string>
#include <vector>

namespace tsql::detail {

void EnableStatementLogFile(const std::string& file);
void LogStatement(const std::string& text);
std::vector<std::string> ReadStatementLogFile(const std::string& file);

}  // namespace tsql::detail
