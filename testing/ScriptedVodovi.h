// Scripted host for unit tests: a reference-counted IVodovi whose answers are
// set up by the test (browse, versions, canned query results, yes/no answers)
// and which records every call the plug-in makes, SQL texts included.
//
// Use:
//   auto host = ScriptedVodovi::create();            // ComPtr, one reference
//   host->BrowseNumberValue = 29;
//   host->answer(ScriptedVodovi::containing("FROM TabPluginInfo"),
//                {{"VerzePluginu", "Ok"}, {{"010020260226", 1}}});
//   host->failRunSql(ScriptedVodovi::containing("INSERT"), "Porušení klíče");
//   host->YesNoAnswers = {true, false};               // later questions: YesNoDefault
//   Vodovi v(host.get());                              // the plug-in's wrapper
//   ... run the code under test ...
//   host->sqlLog();   host->callsNamed("ShowError");  host->errors();
//
// OpenQuery answers come from the registered rules, tried in registration
// order; the first match wins. A rule answers any number of times unless it
// was registered with a count. A query that no rule matches returns an empty
// result set (no columns, AtEnd true) unless StrictQueries is set, in which
// case it fails with "ScriptedVodovi: no answer for: <sql>".
// A failing call sets the error information (SetErrorDescription) and returns
// E_FAIL, as the real host does; the plug-in's CheckHR turns it into EPlgError.
// OnCall lets a test act in the middle of a host call.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/ComPtr.h"
#include "host/Variant.h"
#include "host/ddPlugin_TLB.h"

class ScriptedVodovi final : public IVodovi {
 public:
  // One result set: column names and rows of values.
  struct Table {
    std::vector<std::string> columns;
    std::vector<std::vector<Variant>> rows;
  };
  // One recorded call: method name and its arguments as text (values via asText).
  struct Call {
    std::string name;
    std::vector<std::string> args;
  };
  using SqlMatch = std::function<bool(const std::string& sql)>;

  static ComPtr<ScriptedVodovi> create();

  // Whether what is sent to this host counts as the plug-in's SQL for the suite's
  // statement corpus; a test that feeds made-up scripts through the plug-in turns it off.
  bool recordForCorpus = true;

  // Matchers for answer rules and failures.
  static SqlMatch exactly(std::string sql);
  static SqlMatch containing(std::string part);
  static SqlMatch any();

  // Canned OpenQuery results. times < 0: unlimited; otherwise the rule
  // answers that many times and is then skipped.
  void answer(SqlMatch match, Table table, int times = -1);
  // OpenQuery / RunSQL of a matching text fails with the message.
  void failOpenQuery(SqlMatch match, std::string message);
  void failRunSql(SqlMatch match, std::string message);
  // Any call of the named method (e.g. "ShowError", "HostVersion") fails.
  void failMethod(std::string name, std::string message);

  // Settable host state.
  Variant CurrentRecordKeyValue = Variant::null();
  std::string MarkedRecordKeysValue;
  std::int32_t BrowseNumberValue = 0;
  std::int32_t CurrentPeriodIDValue = 0;
  std::string UiFontNameValue = "Tahoma";
  std::int32_t UiFontHeightValue = -11;
  std::int32_t UiFontCharsetValue = 238;
  std::int32_t MainWindowHandleValue = 0;
  std::int32_t AppIconHandleValue = 0;
  std::int16_t EditorLockNumberValue = 1;
  std::int64_t HostVersionValue = 0x30020200152;
  std::int32_t SQLServerVersionValue = 0x0C000000;
  std::int32_t ExternalActionIDValue = 0;
  std::int32_t HostInstanceNumberValue = 1;
  ComPtr<IVodovi> OwnerVodoviValue;  // null: no owner
  std::string SystemDatabaseNameValue;
  std::string BrowseTableNameValue;
  std::string InstallationCodeValue;
  std::string DebugControllerNameValue;
  Table BrowseRows;                                    // BrowseCursor
  std::map<std::string, std::string> ColumnCaptions;   // "Table.Column" -> caption (both ColumnCaption*)
  std::map<std::string, std::string> TableCaptions;
  std::map<std::int32_t, std::string> HostTexts;
  bool ImportDefinitionFileResult = true;
  bool LocateInBrowseResult = true;
  std::deque<bool> YesNoAnswers;  // AskYesNo takes the front, then YesNoDefault
  bool YesNoDefault = true;
  std::deque<std::int32_t> YesNoCancelAnswers;  // AskYesNoCancel: 6 yes, 7 no, else cancel
  std::int32_t YesNoCancelDefault = 6;
  bool StrictQueries = false;
  // Called after each recorded call (before its answer), e.g. to re-enter the
  // plug-in from inside a host call as a modal window of the host would.
  std::function<void(const Call&)> OnCall;

  // What happened.
  const std::vector<Call>& calls() const { return calls_; }
  std::vector<Call> callsNamed(const std::string& name) const;
  int callCount(const std::string& name) const;
  std::vector<std::string> sqlLog() const;        // RunSQL and OpenQuery texts, in order
  std::vector<std::string> runSqlLog() const;     // RunSQL texts only
  std::vector<std::string> openQueryLog() const;  // OpenQuery texts only
  std::vector<std::string> errors() const;        // ShowError texts
  std::vector<std::string> warnings() const;      // ShowWarning texts
  std::vector<std::string> questions() const;     // AskYesNo / AskYesNoCancel texts
  void clearLog() { calls_.clear(); }
  ULONG refCount() const { return refs_; }
  // Queries handed out and not yet released (all hosts of the process).
  static int liveQueries();

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // IVodovi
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
  struct Rule {
    SqlMatch match;
    Table table;
    int times;
  };
  struct Failure {
    SqlMatch match;
    std::string message;
  };

  ScriptedVodovi() = default;
  ~ScriptedVodovi() = default;
  // Records the call; returns a failing HRESULT when the method is set to fail.
  HRESULT record(const char* name, std::vector<std::string> args = {});
  static HRESULT fail(const std::string& message);
  std::vector<std::string> argsOf(const std::string& name) const;

  ULONG refs_ = 1;
  std::vector<Call> calls_;
  std::vector<Rule> rules_;
  std::vector<Failure> queryFailures_, sqlFailures_;
  std::map<std::string, std::string> methodFailures_;
};
