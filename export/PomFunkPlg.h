// File-level helpers of the export: 8-bit encodings through iconv, files that
// appear complete or not at all, export directories and safe file-name parts,
// and the choice of the attachment file for archives.
#pragma once

#include <functional>
#include <optional>
#include <string>

// Windows ANSI code page used where a format names none.
inline constexpr const char* kDefaultExportCodePage = "WINDOWS-1250";

// UTF-8 text in an 8-bit code page (iconv name); characters the code page
// lacks become "?".
std::string EncodeToCodePage(const std::string& utf8, const std::string& codePage);
// 7-bit ASCII; every other character becomes "?".
std::string EncodeToAscii(const std::string& utf8);

// Writes bytes to a temporary name in the target's directory and renames it
// over the target, so that a reader polling the directory never sees half a file.
// Throws EPlgError on failure (nothing is left behind).
void WriteFileReplacing(const std::string& path, const std::string& bytes);

bool DirectoryExists(const std::string& dir);
// The directory with "/" at its end.
std::string IncludeTrailingPathDelimiter(const std::string& dir);
// Throws EPlgError when a file-name part from the database could leave the
// export directory or is refused by the file system (separator, "..", control
// characters); `what` names the part in the message.
void CheckFileNamePart(const std::string& part, const std::string& what);

// Asks for the attachment of an archive: nullopt = the dialog was cancelled,
// otherwise the chosen path (possibly empty). Headless runs answer from the
// scripted answer "attachment"; a window toolkit may install its own dialog.
using TAttachmentChooser = std::function<std::optional<std::string>(const std::string& title)>;
void SetAttachmentChooser(TAttachmentChooser chooser);  // empty function restores the default
std::optional<std::string> ChooseAttachment(const std::string& title);
