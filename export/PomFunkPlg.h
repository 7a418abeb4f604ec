// File-level helpers of the export: 8-bit encodings through iconv, files that
// appear complete or not at all, export directories and safe file-name parts,
// and the choice of the attachment file for archives.
#pragma once

#include <iconv.h>

#include <functional>
#include <optional>
#include <string>

// Windows ANSI code page used where a format names none.
inline constexpr const char* kDefaultExportCodePage = "WINDOWS-1250";

// UTF-8 text in an 8-bit code page (iconv name); characters the code page
// lacks become "?".
std::string EncodeToCodePage(const std::string& utf8, const std::string& codePage);
// A converter from UTF-8 to the code page, opened once per thread and kept:
// opening one loads the code page's conversion module each time.
// Unknown code page: EPlgError. Reset its state before use.
iconv_t ConverterFromUtf8(const std::string& codePage);
// 7-bit ASCII; every other character becomes "?".
std::string EncodeToAscii(const std::string& utf8);

// Temporary files of this plug-in start with this; a run removes the ones a
// crashed earlier run left in its export directories.
inline constexpr const char* kTempFilePrefix = ".~PlugKorvelFakturyExp.";

// A file written whole under a temporary name beside its final name and synced
// to disk, so that it can be made final in one step (Publish: rename and sync
// of the directory) at the moment the database records it. Until then the
// final name is untouched; an object destroyed unpublished removes its
// temporary file.
class TStagedFile {
 public:
  TStagedFile() = default;
  // Throws EPlgError naming the path; nothing is left behind then.
  static TStagedFile Write(const std::string& path, const std::string& bytes);
  TStagedFile(TStagedFile&& other) noexcept;
  TStagedFile& operator=(TStagedFile&& other) noexcept;
  TStagedFile(const TStagedFile&) = delete;
  TStagedFile& operator=(const TStagedFile&) = delete;
  ~TStagedFile();

  // Renames the temporary file over the final name; throws EPlgError.
  void Publish();
  // Removes the temporary file, or the final one once published. False when
  // a file could not be removed and is still there.
  bool Discard() noexcept;
  // Keeps the file as it is (a published file stays; the object forgets it).
  void Release() noexcept;

  const std::string& Path() const { return path_; }
  const std::string& TempPath() const { return temp_; }
  bool Published() const { return published_; }

 private:
  std::string path_;
  std::string temp_;
  bool published_ = false;
};

// Writes bytes to a temporary name in the target's directory and renames it
// over the target, so that a reader polling the directory never sees half a file.
// Throws EPlgError on failure (nothing is left behind).
void WriteFileReplacing(const std::string& path, const std::string& bytes);

// A preview's file: written under the name part of `path` into the folder
// `target` (an earlier preview of that name is replaced), or to standard output
// for "-". Returns the path written ("-" for standard output). The folder may
// not be the export folder `exportDir`: a preview never looks like an export.
// Throws EPlgError.
std::string WritePreviewFile(const std::string& target, const std::string& exportDir, const std::string& path,
                             const std::string& bytes);

// Removes the temporary files of this plug-in (kTempFilePrefix) in `dir` that
// were last written before `before` (seconds and nanoseconds since the epoch):
// what a run killed in the middle of writing left behind. Returns how many.
int RemoveStaleTempFiles(const std::string& dir, long long beforeSeconds, long beforeNanoseconds);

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
