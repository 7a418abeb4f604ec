// The host as plug-in code uses it: thin wrappers over IVodovi and IHeQuery
// that convert texts and values and turn every failing call into EPlgError.
#pragma once

#include <cstdint>
#include <string>

#include "host/ComPtr.h"
#include "host/Variant.h"
#include "host/ddPlugin_TLB.h"

class HeQuery {
 public:
  HeQuery() = default;
  explicit HeQuery(ComPtr<IHeQuery> q) : q_(std::move(q)) {}

  Variant FieldValueAt(int index) const;
  Variant FieldValue(const std::string& column) const;
  bool AtEnd() const;
  void Next();
  int RecordCount() const;
  void Prior();
  bool FindColumn(const std::string& column) const;  // true when the column exists
  bool AtStart() const;
  IHeQuery* raw() const { return q_.get(); }

 private:
  ComPtr<IHeQuery> q_;
};

class Vodovi {
 public:
  Vodovi() = default;
  explicit Vodovi(IVodovi* v) : v_(v) {}  // takes its own reference
  IVodovi* raw() const { return v_.get(); }
  explicit operator bool() const { return static_cast<bool>(v_); }

  Variant CurrentRecordKey() const;
  std::string MarkedRecordKeys() const;
  int BrowseNumber() const;
  int CurrentPeriodID() const;
  std::string UiFontName() const;
  int UiFontHeight() const;
  int UiFontCharset() const;
  void RunSQL(const std::string& sql) const;
  HeQuery OpenQuery(const std::string& sql) const;
  void RefreshBrowse(bool keepPosition) const;
  bool LocateInBrowse(const std::string& column, const Variant& value) const;
  int MainWindowHandle() const;
  int AppIconHandle() const;
  void ShowWarning(const std::string& text) const;
  void ShowError(const std::string& text) const;
  bool AskYesNo(const std::string& question, bool defaultYes) const;
  void RunHostFunction(int function, const std::string& parameter) const;
  int EditorLockNumber() const;
  std::string ColumnCaption(const std::string& tableDotColumn) const;
  std::string ColumnCaption2(const std::string& tableDotColumn) const;
  std::uint64_t HostVersion() const;
  int SQLServerVersion() const;
  int ExternalActionID() const;
  int AskYesNoCancel(const std::string& question, int flags) const;
  HeQuery BrowseCursor() const;
  // Lets the user pick a row of a code list through the host's browse. True
  // when a row was picked: startValue then holds its showColumn value and key
  // its keyColumn value.
  bool PickFromBrowse(int browse, const std::string& showColumn, const std::string& keyColumn, Variant& startValue,
                      Variant& key, const std::string& filter, const std::string& title, bool reserved1,
                      bool reserved2, bool readOnly, int mode) const;
  std::string BrowseTableName() const;
  Vodovi OwnerVodovi() const;
  int HostInstanceNumber() const;
  bool ImportDefinitionFile(int kind, const std::string& fileName) const;
  std::string InstallationCode() const;
  std::string SystemDatabaseName() const;
  std::string TableCaption(const std::string& table) const;
  void ReloadTableDefinitions() const;
  std::string HostText(int number) const;
  void AttachController(IUnknown* controller) const;
  std::string DebugControllerName() const;

 private:
  ComPtr<IVodovi> v_;
};
