// The host's own texts (usage, help, its questions and errors) in the user's
// language: Czech, the system's language, unless the locale asks for English.
// The texts are written in English in the code and translated by the Czech
// catalog po/cs.po, which the build compiles in. The plug-in's texts, the
// result lines and the lines scripts read ("Dotaz N:", "Výběr N") stay as they are.
#pragma once

#include <initializer_list>
#include <string>

namespace simhost {

enum class HostLanguage { Czech, English };

// From LANGUAGE's first entry, else the first of LC_ALL, LC_MESSAGES and LANG
// that is set: English when it names English ("en", "en_US.UTF-8"), Czech for
// anything else, the C locale included.
HostLanguage UserLanguage();

// `english` in the user's language.
const char* Tr(const char* english);
std::string Tr(const std::string& english);

// The text with each "{}" replaced by the next argument, in order.
std::string Fmt(const std::string& text, std::initializer_list<std::string> args);

}  // namespace simhost

// Marks a text for the catalog where it is translated later (tables of texts).
#define N_(text) text
