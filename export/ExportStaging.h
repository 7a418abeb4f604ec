// Export files that wait for their document's commit. While a buyer's export
// runs it has a hidden staging folder inside its export folder; a message is written there under a
// name that says which document and which message number it belongs to, is
// committed in the database, and only then gets its final name. Whoever holds
// the buyer's counter next can tell from that name and the database whether a
// file left there by a killed run was committed (publish it) or not (remove it).
#pragma once

#include <string>
#include <vector>

// The buyer's staging folder in `exportDir` (which ends with "/").
std::string StagingDirectory(const std::string& exportDir, long long idOrg);

// One file in a staging folder: <number>.<document ID>.<final name>.
struct TStagedExport {
  std::string stagedPath;
  std::string finalPath;
  int numMsg = 0;
  long long idDoklad = 0;
};

// The buyer's staged files; empty when it has no staging folder. Entries that
// do not have the staged form are not this plug-in's and are left alone.
// Throws EPlgError when the staging folder's name is taken by something else.
std::vector<TStagedExport> ListStagedExports(const std::string& exportDir, long long idOrg);

// Throws EPlgError("Soubor … již existuje.") when anything is at `path`.
void RefuseExistingFile(const std::string& path);

// Gives a staged file its final name without ever replacing a file there.
// Done also when another process already did it. Throws EPlgError naming the
// final file when a different file holds that name.
void PublishStagedExport(const TStagedExport& staged);

// Removes the staging folder that holds `stagedPath` when nothing is left in
// it, so that an export folder holds only final files between exports.
void RemoveEmptyStagingDirectory(const std::string& stagedPath) noexcept;

// A file written whole into the buyer's staging folder and synced with its
// folder entry, so that the commit that follows can rely on it. Destroyed
// unpublished it removes the staged file, unless Keep() said the database has
// recorded it.
class TExportFile {
 public:
  TExportFile() = default;
  // Throws EPlgError naming the final path; nothing is left behind then.
  static TExportFile Stage(const std::string& exportDir, long long idOrg, int numMsg, long long idDoklad,
                           const std::string& finalPath, const std::string& bytes);
  TExportFile(TExportFile&& other) noexcept;
  TExportFile& operator=(TExportFile&& other) noexcept;
  TExportFile(const TExportFile&) = delete;
  TExportFile& operator=(const TExportFile&) = delete;
  ~TExportFile();

  // The database has recorded the file: from now on it is never removed.
  void Keep() noexcept { kept_ = true; }
  // Gives the file its final name (PublishStagedExport); throws EPlgError.
  void Publish();
  // Removes the staged file unless it is kept or published. False when it
  // could not be removed and is still there.
  bool Discard() noexcept;

  const std::string& Path() const { return file_.finalPath; }
  const std::string& StagedPath() const { return file_.stagedPath; }
  bool Kept() const { return kept_; }
  bool Published() const { return published_; }

 private:
  TStagedExport file_;
  bool kept_ = false;
  bool published_ = false;
};
