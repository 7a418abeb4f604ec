// Texts made to fit the 8-bit code page an export file is written in: a
// character the code page lacks is replaced by its plain letter and, when
// even that is missing, by "??" (the released question mark of EDIFACT texts).
#pragma once

#include <string>

// UTF-8 in, UTF-8 out; every character of the result exists in codePage (iconv name).
std::string FitToCodePage(const std::string& text, const std::string& codePage);
