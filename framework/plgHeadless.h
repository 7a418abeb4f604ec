// Answers for the plug-in's own dialogs in a headless run. The stand-in host
// passes them as environment variables VODOVI_ANSWER_<KEY> (its --answer KEY=VALUE,
// KEY upper-cased); a dialog with no answer behaves as if the user cancelled it.
#pragma once

#include <optional>
#include <string>

// The scripted answer for a dialog key ("format", "attachment", ...), if any.
std::optional<std::string> plgHeadlessAnswer(const std::string& key);
// True when no user can be asked: no terminal on standard input or VODOVI_HEADLESS=1.
bool plgIsHeadless();
