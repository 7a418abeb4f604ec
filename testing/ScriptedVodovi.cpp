// Scripted host for unit tests: call recording, canned query results and
// scripted failures behind the IVodovi / IHeQuery binary interfaces.
#include "testing/ScriptedVodovi.h"

#include <algorithm>
#include <cctype>

#include "host/Text.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>

namespace {

int g_liveQueries = 0;

BSTR newBstr(const std::string& utf8) {
  std::u16string w = Utf8ToUtf16(utf8);
  return SysAllocStringLen(w.data(), static_cast<std::uint32_t>(w.size()));
}

bool sameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Result-set cursor over a copy of one canned table; starts on the first row.
class ScriptedQuery final : public IHeQuery {
 public:
  explicit ScriptedQuery(ScriptedVodovi::Table t) : t_(std::move(t)) { ++g_liveQueries; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IHeQuery) {
      *ppv = static_cast<IHeQuery*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG r = --refs_;
    if (r == 0) delete this;
    return r;
  }

  HRESULT STDMETHODCALLTYPE FieldValueAt(std::int32_t index, VARIANT* value) override {
    if (!value) return E_POINTER;
    if (pos_ >= t_.rows.size()) return failWith("ScriptedVodovi: no current row");
    const auto& row = t_.rows[pos_];
    if (index < 0 || static_cast<std::size_t>(index) >= row.size())
      return failWith("ScriptedVodovi: no column " + std::to_string(index));
    row[static_cast<std::size_t>(index)].toCom(value);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE FieldValue(BSTR column, VARIANT* value) override {
    int i = columnIndex(BstrToUtf8(column));
    if (i < 0) return failWith("ScriptedVodovi: no column " + BstrToUtf8(column));
    return FieldValueAt(i, value);
  }
  HRESULT STDMETHODCALLTYPE AtEnd(VARIANT_BOOL* atEnd) override {
    if (!atEnd) return E_POINTER;
    *atEnd = pos_ >= t_.rows.size() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Next() override {
    if (pos_ < t_.rows.size()) ++pos_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE RecordCount(std::int32_t* count) override {
    if (!count) return E_POINTER;
    *count = static_cast<std::int32_t>(t_.rows.size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Prior() override {
    if (pos_ > 0) --pos_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE FindColumn(BSTR column, IUnknown** field) override {
    if (!field) return E_POINTER;
    *field = nullptr;
    if (columnIndex(BstrToUtf8(column)) >= 0) {
      *field = static_cast<IHeQuery*>(this);  // any live object stands for the field
      AddRef();
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE AtStart(VARIANT_BOOL* atStart) override {
    if (!atStart) return E_POINTER;
    *atStart = pos_ == 0 ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }

 private:
  ~ScriptedQuery() { --g_liveQueries; }
  int columnIndex(const std::string& name) const {
    for (std::size_t i = 0; i < t_.columns.size(); ++i)
      if (sameName(t_.columns[i], name)) return static_cast<int>(i);
    return -1;
  }
  static HRESULT failWith(const std::string& message) {
    std::u16string w = Utf8ToUtf16(message);
    SetErrorDescription(w.c_str());
    return E_FAIL;
  }

  ScriptedVodovi::Table t_;
  std::size_t pos_ = 0;
  ULONG refs_ = 1;
};

}  // namespace

ComPtr<ScriptedVodovi> ScriptedVodovi::create() { return ComPtr<ScriptedVodovi>::attach(new ScriptedVodovi()); }

ScriptedVodovi::SqlMatch ScriptedVodovi::exactly(std::string sql) {
  return [sql = std::move(sql)](const std::string& s) { return s == sql; };
}
ScriptedVodovi::SqlMatch ScriptedVodovi::containing(std::string part) {
  return [part = std::move(part)](const std::string& s) { return s.find(part) != std::string::npos; };
}
ScriptedVodovi::SqlMatch ScriptedVodovi::any() {
  return [](const std::string&) { return true; };
}

void ScriptedVodovi::answer(SqlMatch match, Table table, int times) {
  rules_.push_back(Rule{std::move(match), std::move(table), times});
}
void ScriptedVodovi::failOpenQuery(SqlMatch match, std::string message) {
  queryFailures_.push_back(Failure{std::move(match), std::move(message)});
}
void ScriptedVodovi::failRunSql(SqlMatch match, std::string message) {
  sqlFailures_.push_back(Failure{std::move(match), std::move(message)});
}
void ScriptedVodovi::failMethod(std::string name, std::string message) {
  methodFailures_[std::move(name)] = std::move(message);
}

int ScriptedVodovi::liveQueries() { return g_liveQueries; }

std::vector<ScriptedVodovi::Call> ScriptedVodovi::callsNamed(const std::string& name) const {
  std::vector<Call> r;
  for (const auto& c : calls_)
    if (c.name == name) r.push_back(c);
  return r;
}

int ScriptedVodovi::callCount(const std::string& name) const { return static_cast<int>(callsNamed(name).size()); }

std::vector<std::string> ScriptedVodovi::argsOf(const std::string& name) const {
  std::vector<std::string> r;
  for (const auto& c : calls_)
    if (c.name == name && !c.args.empty()) r.push_back(c.args.front());
  return r;
}

std::vector<std::string> ScriptedVodovi::sqlLog() const {
  std::vector<std::string> r;
  for (const auto& c : calls_)
    if ((c.name == "RunSQL" || c.name == "OpenQuery") && !c.args.empty()) r.push_back(c.args.front());
  return r;
}
std::vector<std::string> ScriptedVodovi::runSqlLog() const { return argsOf("RunSQL"); }
std::vector<std::string> ScriptedVodovi::openQueryLog() const { return argsOf("OpenQuery"); }
std::vector<std::string> ScriptedVodovi::errors() const { return argsOf("ShowError"); }
std::vector<std::string> ScriptedVodovi::warnings() const { return argsOf("ShowWarning"); }
std::vector<std::string> ScriptedVodovi::questions() const {
  std::vector<std::string> r;
  for (const auto& c : calls_)
    if ((c.name == "AskYesNo" || c.name == "AskYesNoCancel") && !c.args.empty()) r.push_back(c.args.front());
  return r;
}

HRESULT ScriptedVodovi::fail(const std::string& message) {
  std::u16string w = Utf8ToUtf16(message);
  SetErrorDescription(w.c_str());
  return E_FAIL;
}

HRESULT ScriptedVodovi::record(const char* name, std::vector<std::string> args) {
  calls_.push_back(Call{name, std::move(args)});
  if (OnCall) {
    const Call call = calls_.back();  // the handler may add calls of its own
    OnCall(call);
  }
  auto f = methodFailures_.find(name);
  if (f != methodFailures_.end()) return fail(f->second);
  return S_OK;
}

// IUnknown -------------------------------------------------------------------

HRESULT ScriptedVodovi::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IVodovi) {
    *ppv = static_cast<IVodovi*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}
ULONG ScriptedVodovi::AddRef() { return ++refs_; }
ULONG ScriptedVodovi::Release() {
  ULONG r = --refs_;
  if (r == 0) delete this;
  return r;
}

// IVodovi --------------------------------------------------------------------

#define SCRIPTED_GET(Method, Type, Field)           \
  HRESULT ScriptedVodovi::Method(Type* out) {       \
    if (!out) return E_POINTER;                     \
    if (HRESULT hr = record(#Method); FAILED(hr)) { \
      *out = Type{};                                \
      return hr;                                    \
    }                                               \
    *out = Field;                                   \
    return S_OK;                                    \
  }
SCRIPTED_GET(BrowseNumber, std::int32_t, BrowseNumberValue)
SCRIPTED_GET(CurrentPeriodID, std::int32_t, CurrentPeriodIDValue)
SCRIPTED_GET(UiFontHeight, std::int32_t, UiFontHeightValue)
SCRIPTED_GET(UiFontCharset, std::int32_t, UiFontCharsetValue)
SCRIPTED_GET(MainWindowHandle, std::int32_t, MainWindowHandleValue)
SCRIPTED_GET(AppIconHandle, std::int32_t, AppIconHandleValue)
SCRIPTED_GET(EditorLockNumber, std::int16_t, EditorLockNumberValue)
SCRIPTED_GET(HostVersion, std::int64_t, HostVersionValue)
SCRIPTED_GET(SQLServerVersion, std::int32_t, SQLServerVersionValue)
SCRIPTED_GET(ExternalActionID, std::int32_t, ExternalActionIDValue)
SCRIPTED_GET(HostInstanceNumber, std::int32_t, HostInstanceNumberValue)
#undef SCRIPTED_GET

#define SCRIPTED_TEXT(Method, Field)                \
  HRESULT ScriptedVodovi::Method(BSTR* out) {       \
    if (!out) return E_POINTER;                     \
    *out = nullptr;                                 \
    if (HRESULT hr = record(#Method); FAILED(hr)) { \
      return hr;                                    \
    }                                               \
    *out = newBstr(Field);                          \
    return S_OK;                                    \
  }
SCRIPTED_TEXT(MarkedRecordKeys, MarkedRecordKeysValue)
SCRIPTED_TEXT(UiFontName, UiFontNameValue)
SCRIPTED_TEXT(BrowseTableName, BrowseTableNameValue)
SCRIPTED_TEXT(InstallationCode, InstallationCodeValue)
SCRIPTED_TEXT(SystemDatabaseName, SystemDatabaseNameValue)
SCRIPTED_TEXT(DebugControllerName, DebugControllerNameValue)
#undef SCRIPTED_TEXT

HRESULT ScriptedVodovi::CurrentRecordKey(VARIANT* key) {
  if (!key) return E_POINTER;
  VariantInit(key);
  if (HRESULT hr = record("CurrentRecordKey"); FAILED(hr)) return hr;
  CurrentRecordKeyValue.toCom(key);
  return S_OK;
}

namespace {

// With VODOVI_SQL_LOG_DIR set, every distinct statement the plug-in sends to
// this host is kept (length-prefixed records, one file per process), so that the
// whole suite's SQL can be replayed through the T-SQL bridge afterwards.
void LogSentStatement(const std::string& text) {
  static const std::string file = [] {
    const char* dir = std::getenv("VODOVI_SQL_LOG_DIR");
    return dir && *dir ? std::string(dir) + "/scripted-" + std::to_string(::getpid()) + ".log" : std::string();
  }();
  static std::set<std::string> seen;
  if (file.empty() || !seen.insert(text).second) return;
  std::ofstream out(file, std::ios::binary | std::ios::app);
  out << "-- batch " << text.size() << " bytes\n" << text << "\n";
}

}  // namespace

HRESULT ScriptedVodovi::RunSQL(BSTR sql) {
  const std::string text = BstrToUtf8(sql);
  if (recordForCorpus) LogSentStatement(text);
  if (HRESULT hr = record("RunSQL", {text}); FAILED(hr)) return hr;
  for (const auto& f : sqlFailures_)
    if (f.match(text)) return fail(f.message);
  return S_OK;
}

HRESULT ScriptedVodovi::OpenQuery(BSTR sql, IHeQuery** query) {
  if (!query) return E_POINTER;
  *query = nullptr;
  const std::string text = BstrToUtf8(sql);
  if (recordForCorpus) LogSentStatement(text);
  if (HRESULT hr = record("OpenQuery", {text}); FAILED(hr)) return hr;
  for (const auto& f : queryFailures_)
    if (f.match(text)) return fail(f.message);
  for (auto& r : rules_) {
    if (r.times == 0 || !r.match(text)) continue;
    if (r.times > 0) --r.times;
    *query = new ScriptedQuery(r.table);
    return S_OK;
  }
  if (StrictQueries) return fail("ScriptedVodovi: no answer for: " + text);
  *query = new ScriptedQuery(Table{});
  return S_OK;
}

HRESULT ScriptedVodovi::RefreshBrowse(VARIANT_BOOL keepPosition) {
  return record("RefreshBrowse", {keepPosition ? "1" : "0"});
}

HRESULT ScriptedVodovi::LocateInBrowse(BSTR column, VARIANT value, VARIANT_BOOL* found) {
  if (!found) return E_POINTER;
  *found = VARIANT_FALSE;
  if (HRESULT hr = record("LocateInBrowse", {BstrToUtf8(column), Variant::fromCom(value).asText()}); FAILED(hr))
    return hr;
  *found = LocateInBrowseResult ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT ScriptedVodovi::ShowWarning(BSTR text) { return record("ShowWarning", {BstrToUtf8(text)}); }
HRESULT ScriptedVodovi::ShowError(BSTR text) { return record("ShowError", {BstrToUtf8(text)}); }

HRESULT ScriptedVodovi::AskYesNo(BSTR question, VARIANT_BOOL defaultYes, VARIANT_BOOL* yes) {
  if (!yes) return E_POINTER;
  *yes = VARIANT_FALSE;
  if (HRESULT hr = record("AskYesNo", {BstrToUtf8(question), defaultYes ? "1" : "0"}); FAILED(hr)) return hr;
  bool answer = YesNoDefault;
  if (!YesNoAnswers.empty()) {
    answer = YesNoAnswers.front();
    YesNoAnswers.pop_front();
  }
  *yes = answer ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT ScriptedVodovi::AskYesNoCancel(BSTR question, std::int32_t flags, std::int32_t* answer) {
  if (!answer) return E_POINTER;
  *answer = 0;
  if (HRESULT hr = record("AskYesNoCancel", {BstrToUtf8(question), std::to_string(flags)}); FAILED(hr)) return hr;
  *answer = YesNoCancelDefault;
  if (!YesNoCancelAnswers.empty()) {
    *answer = YesNoCancelAnswers.front();
    YesNoCancelAnswers.pop_front();
  }
  return S_OK;
}

HRESULT ScriptedVodovi::RunHostFunction(std::int32_t function, BSTR parameter) {
  return record("RunHostFunction", {std::to_string(function), BstrToUtf8(parameter)});
}

HRESULT ScriptedVodovi::ColumnCaption(BSTR tableDotColumn, BSTR* caption) {
  if (!caption) return E_POINTER;
  *caption = nullptr;
  const std::string name = BstrToUtf8(tableDotColumn);
  if (HRESULT hr = record("ColumnCaption", {name}); FAILED(hr)) return hr;
  auto it = ColumnCaptions.find(name);
  *caption = newBstr(it == ColumnCaptions.end() ? std::string() : it->second);
  return S_OK;
}

HRESULT ScriptedVodovi::ColumnCaption2(BSTR tableDotColumn, BSTR* caption) {
  if (!caption) return E_POINTER;
  *caption = nullptr;
  const std::string name = BstrToUtf8(tableDotColumn);
  if (HRESULT hr = record("ColumnCaption2", {name}); FAILED(hr)) return hr;
  auto it = ColumnCaptions.find(name);
  *caption = newBstr(it == ColumnCaptions.end() ? std::string() : it->second);
  return S_OK;
}

HRESULT ScriptedVodovi::BrowseCursor(IHeQuery** cursor) {
  if (!cursor) return E_POINTER;
  *cursor = nullptr;
  if (HRESULT hr = record("BrowseCursor"); FAILED(hr)) return hr;
  *cursor = new ScriptedQuery(BrowseRows);
  return S_OK;
}

HRESULT ScriptedVodovi::OwnerVodovi(IVodovi** owner) {
  if (!owner) return E_POINTER;
  *owner = nullptr;
  if (HRESULT hr = record("OwnerVodovi"); FAILED(hr)) return hr;
  if (OwnerVodoviValue) {
    *owner = OwnerVodoviValue.get();
    (*owner)->AddRef();
  }
  return S_OK;
}

HRESULT ScriptedVodovi::PickFromBrowse(std::int32_t browse, BSTR showColumn, BSTR keyColumn, VARIANT*, VARIANT*,
                                       BSTR filter, BSTR title, VARIANT_BOOL, VARIANT_BOOL, VARIANT_BOOL,
                                       std::int32_t mode, VARIANT_BOOL* chosen) {
  if (!chosen) return E_POINTER;
  *chosen = VARIANT_FALSE;
  return record("PickFromBrowse", {std::to_string(browse), BstrToUtf8(showColumn), BstrToUtf8(keyColumn),
                                   BstrToUtf8(filter), BstrToUtf8(title), std::to_string(mode)});
}

HRESULT ScriptedVodovi::ImportDefinitionFile(std::int32_t kind, BSTR fileName, VARIANT_BOOL* imported) {
  if (!imported) return E_POINTER;
  *imported = VARIANT_FALSE;
  if (HRESULT hr = record("ImportDefinitionFile", {std::to_string(kind), BstrToUtf8(fileName)}); FAILED(hr))
    return hr;
  *imported = ImportDefinitionFileResult ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT ScriptedVodovi::TableCaption(BSTR tableName, BSTR* caption) {
  if (!caption) return E_POINTER;
  *caption = nullptr;
  const std::string name = BstrToUtf8(tableName);
  if (HRESULT hr = record("TableCaption", {name}); FAILED(hr)) return hr;
  auto it = TableCaptions.find(name);
  *caption = newBstr(it == TableCaptions.end() ? std::string() : it->second);
  return S_OK;
}

HRESULT ScriptedVodovi::ReloadTableDefinitions() { return record("ReloadTableDefinitions"); }

HRESULT ScriptedVodovi::HostText(std::int32_t number, BSTR* text) {
  if (!text) return E_POINTER;
  *text = nullptr;
  if (HRESULT hr = record("HostText", {std::to_string(number)}); FAILED(hr)) return hr;
  auto it = HostTexts.find(number);
  *text = newBstr(it == HostTexts.end() ? std::string() : it->second);
  return S_OK;
}

HRESULT ScriptedVodovi::AttachController(IUnknown* controller) {
  return record("AttachController", {controller ? "object" : "null"});
}
