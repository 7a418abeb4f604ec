// IVodovi of the stand-in host: database calls go to a T-SQL bridge session,
// browse state comes from the command line, dialogs go to the console.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "host/ComPtr.h"
#include "host/ddPlugin_TLB.h"
#include "simhost/HostSettings.h"
#include "simhost/bridge/TsqlSession.h"

namespace simhost {

// Set to "1" in the environment when the host has asked a question on the
// terminal: the plug-in's result list then waits until it has been read.
inline constexpr const char* kAskedOnTerminalVariable = "VODOVI_ASKED_ON_TERMINAL";

class SimVodovi final : public IVodovi {
 public:
  // A new host object with reference count 1. The session, settings and
  // console must outlive every reference the plug-in keeps.
  static ComPtr<SimVodovi> Create(tsql::Database& session, HostSettings& settings, HostConsole console);

  // Host calls worth reporting (host functions, definition imports, ...), in order.
  const std::vector<std::string>& events() const { return events_; }
  // Once switched on, every batch the plug-in sends through RunSQL and
  // OpenQuery is kept, in order (off by default: long runs send many).
  void RecordBatches(bool on) { recordBatches_ = on; }
  const std::vector<std::string>& batches() const { return batches_; }
  // Every message and question the plug-in showed, with its kind
  // (ShowWarning, ShowError, AskYesNo, AskYesNoCancel) and its exact text.
  struct Message {
    std::string kind;
    std::string text;
    friend bool operator==(const Message&, const Message&) = default;
  };
  const std::vector<Message>& messages() const { return messages_; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE CurrentRecordKey(VARIANT* key) override;
  HRESULT STDMETHODCALLTYPE MarkedRecordKeys(BSTR* keys) override;
  HRESULT STDMETHODCALLTYPE BrowseNumber(std::int32_t* browse) override;
  HRESULT STDMETHODCALLTYPE CurrentPeriodID(std::int32_t* periodId) override;
  HRESULT STDMETHODCALLTYPE UiFontName(BSTR* name) override;
  HRESULT STDMETHODCALLTYPE UiFontHeight(std::int32_t* height) override;
  HRESULT STDMETHODCALLTYPE UiFontCharset(std::int32_t* charset) override;
  HRESULT STDMETHODCALLTYPE RunSQL(BSTR sql) override;
  HRESULT STDMETHODCALLTYPE OpenQuery(BSTR sql, IHeQuery** query) override;
  HRESULT STDMETHODCALLTYPE RefreshBrowse(VARIANT_BOOL keepPosition) override;
  HRESULT STDMETHODCALLTYPE LocateInBrowse(BSTR column, VARIANT value, VARIANT_BOOL* found) override;
  HRESULT STDMETHODCALLTYPE MainWindowHandle(std::int32_t* handle) override;
  HRESULT STDMETHODCALLTYPE AppIconHandle(std::int32_t* handle) override;
  HRESULT STDMETHODCALLTYPE ShowWarning(BSTR text) override;
  HRESULT STDMETHODCALLTYPE ShowError(BSTR text) override;
  HRESULT STDMETHODCALLTYPE AskYesNo(BSTR question, VARIANT_BOOL defaultYes, VARIANT_BOOL* yes) override;
  HRESULT STDMETHODCALLTYPE RunHostFunction(std::int32_t function, BSTR parameter) override;
  HRESULT STDMETHODCALLTYPE EditorLockNumber(std::int16_t* lockNumber) override;
  HRESULT STDMETHODCALLTYPE ColumnCaption(BSTR tableDotColumn, BSTR* caption) override;
  HRESULT STDMETHODCALLTYPE ColumnCaption2(BSTR tableDotColumn, BSTR* caption) override;
  HRESULT STDMETHODCALLTYPE HostVersion(std::int64_t* packedVersion) override;
  HRESULT STDMETHODCALLTYPE SQLServerVersion(std::int32_t* version) override;
  HRESULT STDMETHODCALLTYPE ExternalActionID(std::int32_t* actionId) override;
  HRESULT STDMETHODCALLTYPE AskYesNoCancel(BSTR question, std::int32_t flags, std::int32_t* answer) override;
  HRESULT STDMETHODCALLTYPE BrowseCursor(IHeQuery** cursor) override;
  HRESULT STDMETHODCALLTYPE BrowseTableName(BSTR* tableName) override;
  HRESULT STDMETHODCALLTYPE OwnerVodovi(IVodovi** owner) override;
  HRESULT STDMETHODCALLTYPE HostInstanceNumber(std::int32_t* instance) override;
  HRESULT STDMETHODCALLTYPE PickFromBrowse(std::int32_t browse, BSTR showColumn, BSTR keyColumn, VARIANT* startValue,
                                           VARIANT* key, BSTR filter, BSTR title, VARIANT_BOOL reserved1,
                                           VARIANT_BOOL reserved2, VARIANT_BOOL readOnly, std::int32_t mode,
                                           VARIANT_BOOL* chosen) override;
  HRESULT STDMETHODCALLTYPE ImportDefinitionFile(std::int32_t kind, BSTR fileName, VARIANT_BOOL* imported) override;
  HRESULT STDMETHODCALLTYPE InstallationCode(BSTR* code) override;
  HRESULT STDMETHODCALLTYPE SystemDatabaseName(BSTR* name) override;
  HRESULT STDMETHODCALLTYPE TableCaption(BSTR tableName, BSTR* caption) override;
  HRESULT STDMETHODCALLTYPE ReloadTableDefinitions() override;
  HRESULT STDMETHODCALLTYPE HostText(std::int32_t number, BSTR* text) override;
  HRESULT STDMETHODCALLTYPE AttachController(IUnknown* controller) override;
  HRESULT STDMETHODCALLTYPE DebugControllerName(BSTR* name) override;

 private:
  SimVodovi(tsql::Database& session, HostSettings& settings, HostConsole console);
  ~SimVodovi() = default;

  // Runs a batch; on an error sets the error information and returns false.
  bool execute(const std::string& sql, tsql::BatchResult& result);
  // The scripted, preset or typed answer to the run's next question.
  enum class Reply { Yes, No, Cancel, Invalid };
  Reply ask(const std::string& question, Reply defaultReply, bool withCancel);
  std::string caption(const std::string& tableDotColumn, const char* captionColumn);
  void showMessage(const char* heading, const std::string& text);
  void note(const std::string& event);
  std::string browseTable() const;

  std::atomic<ULONG> refs_{1};
  tsql::Database& session_;
  HostSettings& settings_;
  HostConsole console_;
  int questionsAsked_ = 0;
  int picksMade_ = 0;
  std::vector<std::string> events_;
  bool recordBatches_ = false;
  std::vector<std::string> batches_;
  std::vector<Message> messages_;
};

}  // namespace simhost
