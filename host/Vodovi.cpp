// Wrappers over the host interfaces: every call is checked, texts cross as UTF-8.
#include "host/Vodovi.h"

#include "host/PlgError.h"
#include "host/Text.h"

namespace {

struct ComVariant {
  VARIANT v;
  ComVariant() { VariantInit(&v); }
  ~ComVariant() { VariantClear(&v); }
  Variant value() const { return Variant::fromCom(v); }
};

std::string takeText(BSTR& b) {
  std::string s = BstrToUtf8(b);
  SysFreeString(b);
  b = nullptr;
  return s;
}

}  // namespace

Variant HeQuery::FieldValueAt(int index) const {
  ComVariant v;
  CheckHR(q_->FieldValueAt(index, &v.v), "FieldValueAt");
  return v.value();
}

Variant HeQuery::FieldValue(const std::string& column) const {
  ComVariant v;
  BstrArg c(column);
  CheckHR(q_->FieldValue(c.get(), &v.v), "FieldValue");
  return v.value();
}

bool HeQuery::AtEnd() const {
  VARIANT_BOOL b = VARIANT_FALSE;
  CheckHR(q_->AtEnd(&b), "AtEnd");
  return b != 0;
}

void HeQuery::Next() { CheckHR(q_->Next(), "Next"); }

int HeQuery::RecordCount() const {
  std::int32_t n = 0;
  CheckHR(q_->RecordCount(&n), "RecordCount");
  return n;
}

void HeQuery::Prior() { CheckHR(q_->Prior(), "Prior"); }

bool HeQuery::FindColumn(const std::string& column) const {
  BstrArg c(column);
  IUnknown* field = nullptr;
  CheckHR(q_->FindColumn(c.get(), &field), "FindColumn");
  if (field) field->Release();
  return field != nullptr;
}

bool HeQuery::AtStart() const {
  VARIANT_BOOL b = VARIANT_FALSE;
  CheckHR(q_->AtStart(&b), "AtStart");
  return b != 0;
}

Variant Vodovi::CurrentRecordKey() const {
  ComVariant v;
  CheckHR(v_->CurrentRecordKey(&v.v), "CurrentRecordKey");
  return v.value();
}

std::string Vodovi::MarkedRecordKeys() const {
  BSTR b = nullptr;
  CheckHR(v_->MarkedRecordKeys(&b), "MarkedRecordKeys");
  return takeText(b);
}

#define VODOVI_INT_GETTER(Name, Type)             \
  int Vodovi::Name() const {                      \
    Type n = 0;                                   \
    CheckHR(v_->Name(&n), #Name);                 \
    return n;                                     \
  }
VODOVI_INT_GETTER(BrowseNumber, std::int32_t)
VODOVI_INT_GETTER(CurrentPeriodID, std::int32_t)
VODOVI_INT_GETTER(UiFontHeight, std::int32_t)
VODOVI_INT_GETTER(UiFontCharset, std::int32_t)
VODOVI_INT_GETTER(MainWindowHandle, std::int32_t)
VODOVI_INT_GETTER(AppIconHandle, std::int32_t)
VODOVI_INT_GETTER(EditorLockNumber, std::int16_t)
VODOVI_INT_GETTER(SQLServerVersion, std::int32_t)
VODOVI_INT_GETTER(ExternalActionID, std::int32_t)
VODOVI_INT_GETTER(HostInstanceNumber, std::int32_t)
#undef VODOVI_INT_GETTER

#define VODOVI_TEXT_GETTER(Name)   \
  std::string Vodovi::Name() const { \
    BSTR b = nullptr;                \
    CheckHR(v_->Name(&b), #Name);    \
    return takeText(b);              \
  }
VODOVI_TEXT_GETTER(UiFontName)
VODOVI_TEXT_GETTER(BrowseTableName)
VODOVI_TEXT_GETTER(InstallationCode)
VODOVI_TEXT_GETTER(SystemDatabaseName)
VODOVI_TEXT_GETTER(DebugControllerName)
#undef VODOVI_TEXT_GETTER

void Vodovi::RunSQL(const std::string& sql) const {
  Bstr s(sql);
  CheckHR(v_->RunSQL(s.get()), "RunSQL");
}

HeQuery Vodovi::OpenQuery(const std::string& sql) const {
  Bstr s(sql);
  IHeQuery* q = nullptr;
  CheckHR(v_->OpenQuery(s.get(), &q), "OpenQuery");
  return HeQuery(ComPtr<IHeQuery>::attach(q));
}

void Vodovi::RefreshBrowse(bool keepPosition) const {
  CheckHR(v_->RefreshBrowse(keepPosition ? VARIANT_TRUE : VARIANT_FALSE), "RefreshBrowse");
}

bool Vodovi::LocateInBrowse(const std::string& column, const Variant& value) const {
  Bstr c(column);
  ComVariant v;
  value.toCom(&v.v);
  VARIANT_BOOL found = VARIANT_FALSE;
  CheckHR(v_->LocateInBrowse(c.get(), v.v, &found), "LocateInBrowse");
  return found != 0;
}

void Vodovi::ShowWarning(const std::string& text) const {
  Bstr t(text);
  CheckHR(v_->ShowWarning(t.get()), "ShowWarning");
}

void Vodovi::ShowError(const std::string& text) const {
  Bstr t(text);
  CheckHR(v_->ShowError(t.get()), "ShowError");
}

bool Vodovi::AskYesNo(const std::string& question, bool defaultYes) const {
  Bstr q(question);
  VARIANT_BOOL yes = VARIANT_FALSE;
  CheckHR(v_->AskYesNo(q.get(), defaultYes ? VARIANT_TRUE : VARIANT_FALSE, &yes), "AskYesNo");
  return yes != 0;
}

void Vodovi::RunHostFunction(int function, const std::string& parameter) const {
  Bstr p(parameter);
  CheckHR(v_->RunHostFunction(function, p.get()), "RunHostFunction");
}

std::string Vodovi::ColumnCaption(const std::string& tableDotColumn) const {
  Bstr n(tableDotColumn);
  BSTR b = nullptr;
  CheckHR(v_->ColumnCaption(n.get(), &b), "ColumnCaption");
  return takeText(b);
}

std::string Vodovi::ColumnCaption2(const std::string& tableDotColumn) const {
  Bstr n(tableDotColumn);
  BSTR b = nullptr;
  CheckHR(v_->ColumnCaption2(n.get(), &b), "ColumnCaption2");
  return takeText(b);
}

std::uint64_t Vodovi::HostVersion() const {
  std::int64_t v = 0;
  CheckHR(v_->HostVersion(&v), "HostVersion");
  return static_cast<std::uint64_t>(v);
}

int Vodovi::AskYesNoCancel(const std::string& question, int flags) const {
  Bstr q(question);
  std::int32_t answer = 0;
  CheckHR(v_->AskYesNoCancel(q.get(), flags, &answer), "AskYesNoCancel");
  return answer;
}

bool Vodovi::PickFromBrowse(int browse, const std::string& showColumn, const std::string& keyColumn,
                            Variant& startValue, Variant& key, const std::string& filter, const std::string& title,
                            bool reserved1, bool reserved2, bool readOnly, int mode) const {
  Bstr show(showColumn), keyCol(keyColumn), f(filter), t(title);
  VARIANT start, k;
  VariantInit(&start);
  VariantInit(&k);
  startValue.toCom(&start);
  key.toCom(&k);
  VARIANT_BOOL chosen = VARIANT_FALSE;
  const HRESULT hr = v_->PickFromBrowse(browse, show.get(), keyCol.get(), &start, &k, f.get(), t.get(),
                                        reserved1 ? VARIANT_TRUE : VARIANT_FALSE,
                                        reserved2 ? VARIANT_TRUE : VARIANT_FALSE,
                                        readOnly ? VARIANT_TRUE : VARIANT_FALSE, mode, &chosen);
  if (SUCCEEDED(hr)) {
    startValue = Variant::fromCom(start);
    key = Variant::fromCom(k);
  }
  VariantClear(&start);
  VariantClear(&k);
  CheckHR(hr, "PickFromBrowse");
  return chosen != 0;
}

HeQuery Vodovi::BrowseCursor() const {
  IHeQuery* q = nullptr;
  CheckHR(v_->BrowseCursor(&q), "BrowseCursor");
  return HeQuery(ComPtr<IHeQuery>::attach(q));
}

Vodovi Vodovi::OwnerVodovi() const {
  IVodovi* o = nullptr;
  CheckHR(v_->OwnerVodovi(&o), "OwnerVodovi");
  Vodovi r;
  r.v_ = ComPtr<IVodovi>::attach(o);
  return r;
}

bool Vodovi::ImportDefinitionFile(int kind, const std::string& fileName) const {
  Bstr f(fileName);
  VARIANT_BOOL ok = VARIANT_FALSE;
  CheckHR(v_->ImportDefinitionFile(kind, f.get(), &ok), "ImportDefinitionFile");
  return ok != 0;
}

std::string Vodovi::TableCaption(const std::string& table) const {
  Bstr t(table);
  BSTR b = nullptr;
  CheckHR(v_->TableCaption(t.get(), &b), "TableCaption");
  return takeText(b);
}

void Vodovi::ReloadTableDefinitions() const { CheckHR(v_->ReloadTableDefinitions(), "ReloadTableDefinitions"); }

std::string Vodovi::HostText(int number) const {
  BSTR b = nullptr;
  CheckHR(v_->HostText(number, &b), "HostText");
  return takeText(b);
}

void Vodovi::AttachController(IUnknown* controller) const {
  CheckHR(v_->AttachController(controller), "AttachController");
}
