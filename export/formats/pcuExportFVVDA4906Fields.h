// Field formatting of the VDA 4906 fixed-length invoice records: alignment and
// fill, cutting to width, implied decimals, YYMMDD dates and the Windows-1250
// repertoire of the file.
#pragma once

#include <string>

#include "host/Decimal.h"
#include "host/Variant.h"

namespace vda4906 {

// The code page the file is written in.
inline constexpr const char* kCodePage = "WINDOWS-1250";

// Alphanumeric field: left-aligned, filled with spaces; a longer value keeps its
// leftmost characters. Characters the file's code page cannot hold are replaced
// here already (plain letter, else "??") and control characters become spaces,
// so that the field keeps its width and the record stays one line.
std::string Alpha(const std::string& text, int width);
// Numeric field: right-aligned, zero fill in front (also in front of a minus
// sign); a longer value keeps its leftmost characters.
std::string Numeric(const std::string& digits, int width);
// value x 10^impliedDecimals, truncated towards zero, as a numeric field.
std::string Amount(const Decimal& value, int impliedDecimals, int width);
// The last `count` characters of a text (the whole text when shorter).
std::string LastChars(const std::string& text, int count);
// YYMMDD.
std::string Date6(const DateTime& date);
// The delivery date of record 813: six spaces when the host has no date for it
// (NULL, the number 0, or the zero dates 1899-12-30 / 1900-01-01), else YYMMDD.
std::string DeliveryDate6(const Variant& value);
// A value the record needs as a number or a date: NULL is a conversion error
// naming the column.
Decimal RequireNumber(const Variant& value, const std::string& column);
DateTime RequireDate(const Variant& value, const std::string& column);

}  // namespace vda4906
