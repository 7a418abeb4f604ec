// Text and number helpers shared by every EDI exporter: value defaults, padding,
// number reading and rounding on exact decimals, SQL literals, EDIFACT text and
// number conversion, and saving a finished message (plain file or ZIP archive).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/PomFunkZaklad.h"
#include "host/Decimal.h"
#include "host/Variant.h"

// EDIFACT character repertoire of a message.
enum TKodovaniEDI { keUNOB = 0, keUNOA = 1 };

// --- values -------------------------------------------------------------------
Variant IIfValue(bool condition, const Variant& a, const Variant& b);
std::string IIfText(bool condition, const std::string& a, const std::string& b);
Variant ValueOrDefault(const Variant& value, const Variant& defaultValue);
bool IsNullOrEmpty(const Variant& value);

// --- texts (UTF-8; widths and positions count characters, not bytes; the
// cutting and trimming helpers are in framework/PomFunkZaklad.h) ---------------
// The first `width` characters, filled on the right (PadRight) or left (PadLeft)
// with `fill` up to `width`; a longer text is cut at its end in both cases.
std::string PadRight(const std::string& text, int width, char fill = ' ');
std::string PadLeft(const std::string& text, int width, char fill = ' ');
std::string RepeatChar(int count, char c);
// Every CR LF, then every remaining CR, replaced by `replacement`.
std::string ReplaceLineBreaks(const std::string& text, const std::string& replacement);

// --- numbers ------------------------------------------------------------------

// A date value written by a pattern of YYYY, YY, MM, DD, HH, NN (minutes), SS;
// NULL or a value that is no date is a conversion error (EPlgError).
std::string DateText(const Variant& value, const std::string& pattern);
// The value as a whole number in decimal (NULL/empty as 0); a value that is no
// number is a conversion error (EPlgError).
std::string WholeNumberText(const Variant& value);
long long WholeNumber(const Variant& value);

// --- EDIFACT ------------------------------------------------------------------
// True when every byte of the text is ASCII.
bool IsAsciiText(std::string_view text);
// Czech accented letters replaced by their plain letters; everything else kept.
std::string StripDiacritics(const std::string& text);
// ASCII forms of letters and signs outside ASCII (ICU's Latin-ASCII transform,
// and € as EUR): ü -> u, ß -> ss, Ł -> L, ñ -> n, – -> -. A character without
// such a form stays as it is; ASCII characters never change.
std::string TransliterateToAscii(const std::string& text);
// Line breaks removed, diacritics stripped (Czech letters by the table above,
// other letters by TransliterateToAscii), upper case under keUNOA; the separators
// ' + : and ? released with "?"; any character outside the level becomes "??".
std::string EdifactText(const Variant& value, TKodovaniEDI level);
// A value that a segment carries as stored (document numbers, identifiers, VAT
// numbers, currency and unit codes...): the separators ' + : and ? released with
// "?", CR and LF removed, every other control character "??"; letters are left
// alone (the file's code page decides about them).
std::string EdifactRawText(const std::string& text);
// Cuts converted EDIFACT text into consecutive pieces of at most `length`
// characters (at most `pieces` of them), never between a release character and
// the character it releases.
std::vector<std::string> EdifactPieces(const std::string& converted, int length, int pieces);
// The value as a number (empty/NULL as 0) with exactly `decimals` decimals and a
// point, rounded half away from zero on the exact decimal value.
std::string EdifactNumber(const Variant& value, int decimals);

// --- output -------------------------------------------------------------------
// Without attachment: the lines, each followed by CR LF, written as ASCII ("?"
// for anything else) to fileName. With attachment: asks for the attachment file
// and writes fileName + ".zip" holding the lines (Windows-1250) under the file's
// name and the attachment under that name plus the attachment's extension.
// Files appear complete or not at all (temporary name, then rename). The archive's
// entries are dated `entryTime` (the database's time of the run) so that a run
// with the same data and clock writes the same bytes.
void SaveMessageOrArchive(const std::vector<std::string>& lines, const std::string& fileName,
                          bool withAttachment, const DateTime& entryTime = DateTime{1980, 1, 1, 0, 0, 0, 0});
// What SaveMessageOrArchive would write, without writing it: the file's path
// (fileName, or fileName + ".zip") and its bytes.
struct TFileContent {
  std::string path;
  std::string bytes;
};
TFileContent MessageOrArchive(const std::vector<std::string>& lines, const std::string& fileName, bool withAttachment,
                              const DateTime& entryTime = DateTime{1980, 1, 1, 0, 0, 0, 0});
