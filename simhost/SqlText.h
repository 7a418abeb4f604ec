// SQL text pieces the stand-in host builds: quoted literals and checked names.
#pragma once

#include <string>

namespace simhost {

// N'text' with apostrophes doubled.
std::string NQuoted(const std::string& text);
// A name usable in SQL without quoting: a letter or "_" or "#", then letters,
// digits and "_" (at most 128 characters).
bool IsPlainIdentifier(const std::string& name);
// A T-SQL type as written in a column definition: a type name, optionally
// followed by "(n)", "(n,m)" or "(MAX)".
bool IsColumnType(const std::string& type);

}  // namespace simhost
