// The stand-in host object handed to the plug-in's Run.
#include "simhost/SimVodovi.h"

#include "simhost/HostTexts.h"

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <istream>
#include <ostream>
#include <utility>

#include "host/Text.h"
#include "simhost/ConsoleText.h"
#include "simhost/DatabaseBackup.h"
#include "simhost/ResultTable.h"
#include "simhost/SimQuery.h"
#include "simhost/SqlText.h"

namespace simhost {

namespace {

HRESULT fail(HRESULT hr, const std::string& message) {
  const std::u16string text = Utf8ToUtf16(message);
  SetErrorDescription(text.c_str());
  return hr;
}

HRESULT giveText(const std::string& text, BSTR* out) {
  if (!out) return E_POINTER;
  *out = Bstr(text).detach();
  return S_OK;
}

// The host's own texts that plug-in windows borrow.
std::string hostTextOf(int number) {
  switch (number) {
    case 8921: return "Akce";
    case 11820: return "Původní velikost";
    default: return "Text " + std::to_string(number);
  }
}

// A question's first line: the key that a scripted answer can start with.
std::string FirstLineOf(const std::string& question) {
  const size_t end = question.find_first_of("\r\n");
  return end == std::string::npos ? question : question.substr(0, end);
}

}  // namespace

// Trimmed of spaces at both ends (a code list's codes may be padded).
static std::string TrimmedText(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

static bool EqualsIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

std::string BrowseTableNameOf(int browseNumber) {
  switch (browseNumber) {
    // Code lists that lookup connectors pick from.
    case 2: return "TabCisOrg";
    case 14: return "TabKmenZbozi";
    case 15: return "TabSkupinyZbozi";
    case 60: return "TabMzdObd";
    case 11006: return "TabStrom";
    case 29: return "TabDokladyZbozi";
    case 63: return "TabBankSpojeni";
    case 871: return "TabPluginInfo";
    default: return {};
  }
}

ComPtr<SimVodovi> SimVodovi::Create(tsql::Database& session, HostSettings& settings, HostConsole console) {
  return ComPtr<SimVodovi>::attach(new SimVodovi(session, settings, console));
}

SimVodovi::SimVodovi(tsql::Database& session, HostSettings& settings, HostConsole console)
    : session_(session), settings_(settings), console_(console) {}

HRESULT SimVodovi::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IVodovi) {
    *ppv = static_cast<IVodovi*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG SimVodovi::AddRef() { return ++refs_; }

ULONG SimVodovi::Release() {
  const ULONG n = --refs_;
  if (n == 0) delete this;
  return n;
}

std::string SimVodovi::browseTable() const {
  return settings_.browseTableName.empty() ? BrowseTableNameOf(settings_.browseNumber) : settings_.browseTableName;
}

void SimVodovi::note(const std::string& event) { events_.push_back(event); }

void SimVodovi::showMessage(const char* heading, const std::string& text) {
  console_.out << heading << RenderHostText(text, console_.boldOutput) << '\n';
  console_.out.flush();
  if (console_.dialogs) {
    std::string nadpis(heading);
    while (!nadpis.empty() && (nadpis.back() == ' ' || nadpis.back() == ':')) nadpis.pop_back();
    console_.dialogs->Message(nadpis, text);
  }
}

bool SimVodovi::execute(const std::string& sql, tsql::BatchResult& result) {
  try {
    result = session_.Execute(sql);
  } catch (const std::exception& e) {
    fail(E_FAIL, e.what());
    return false;
  }
  if (!result.ok()) {
    if (settings_.showSqlErrors) {
      console_.out << "-- failing batch:\n" << RenderHostText(sql, false) << '\n';
      PrintSqlErrors(result, console_.out);
    }
    fail(E_FAIL, result.errors.front().message);
    return false;
  }
  return true;
}

HRESULT SimVodovi::RunSQL(BSTR sql) {
  tsql::BatchResult result;
  const std::string text = BstrToUtf8(sql);
  if (recordBatches_) batches_.push_back(text);
  return execute(text, result) ? S_OK : E_FAIL;
}

HRESULT SimVodovi::OpenQuery(BSTR sql, IHeQuery** query) {
  if (!query) return E_POINTER;
  *query = nullptr;
  tsql::BatchResult result;
  const std::string text = BstrToUtf8(sql);
  if (recordBatches_) batches_.push_back(text);
  if (!execute(text, result)) return E_FAIL;
  // The rows move into the cursor: a result can hold thousands of values.
  *query = SimQuery::Create(result.lastResult ? std::move(*result.lastResult) : tsql::ResultSet{}).detach();
  return S_OK;
}

HRESULT SimVodovi::CurrentRecordKey(VARIANT* key) {
  if (!key) return E_POINTER;
  settings_.currentRecordKey.toCom(key);
  return S_OK;
}

HRESULT SimVodovi::MarkedRecordKeys(BSTR* keys) { return giveText(settings_.markedRecordKeys, keys); }

HRESULT SimVodovi::BrowseNumber(std::int32_t* browse) {
  if (!browse) return E_POINTER;
  *browse = settings_.browseNumber;
  return S_OK;
}

HRESULT SimVodovi::CurrentPeriodID(std::int32_t* periodId) {
  if (!periodId) return E_POINTER;
  *periodId = settings_.currentPeriodId;
  return S_OK;
}

HRESULT SimVodovi::UiFontName(BSTR* name) { return giveText("Segoe UI", name); }

HRESULT SimVodovi::UiFontHeight(std::int32_t* height) {
  if (!height) return E_POINTER;
  *height = -12;
  return S_OK;
}

HRESULT SimVodovi::UiFontCharset(std::int32_t* charset) {
  if (!charset) return E_POINTER;
  *charset = 238;  // EASTEUROPE_CHARSET
  return S_OK;
}

HRESULT SimVodovi::RefreshBrowse(VARIANT_BOOL) {
  note("RefreshBrowse");
  if (console_.dialogs) console_.dialogs->RefreshBrowse();
  return S_OK;
}

HRESULT SimVodovi::LocateInBrowse(BSTR column, VARIANT value, VARIANT_BOOL* found) {
  if (!found) return E_POINTER;
  *found = VARIANT_FALSE;
  ComPtr<IHeQuery> cursor;
  if (FAILED(BrowseCursor(cursor.put()))) return E_FAIL;
  auto* rows = static_cast<SimQuery*>(cursor.get());
  std::string valueText;
  try {
    valueText = Variant::fromCom(value).asText();
  } catch (const std::exception& e) {
    return fail(E_INVALIDARG, e.what());
  }
  if (rows->Locate(BstrToUtf8(column), valueText)) {
    // The located row becomes the browse's current row.
    Bstr idName("ID");
    VARIANT keyValue;
    VariantInit(&keyValue);
    if (SUCCEEDED(rows->FieldValue(idName.get(), &keyValue)))
      settings_.currentRecordKey = Variant::fromCom(keyValue);
    else
      SysFreeString(TakeErrorDescription());  // a browse without an ID column keeps its key
    VariantClear(&keyValue);
    *found = VARIANT_TRUE;
  }
  return S_OK;
}

HRESULT SimVodovi::MainWindowHandle(std::int32_t* handle) {
  if (!handle) return E_POINTER;
  *handle = 0;
  return S_OK;
}

HRESULT SimVodovi::AppIconHandle(std::int32_t* handle) {
  if (!handle) return E_POINTER;
  *handle = 0;
  return S_OK;
}

HRESULT SimVodovi::ShowWarning(BSTR text) {
  messages_.push_back({"ShowWarning", BstrToUtf8(text)});
  showMessage("Upozornění: ", BstrToUtf8(text));
  return S_OK;
}

HRESULT SimVodovi::ShowError(BSTR text) {
  messages_.push_back({"ShowError", BstrToUtf8(text)});
  showMessage("Chyba: ", BstrToUtf8(text));
  return S_OK;
}

SimVodovi::Reply SimVodovi::ask(const std::string& question, Reply defaultReply, bool withCancel) {
  const int number = ++questionsAsked_;
  console_.out << "Dotaz " << number << ": " << RenderHostText(question, console_.boldOutput);
  const auto toText = [](Reply r) { return r == Reply::Yes ? "ano" : r == Reply::No ? "ne" : "storno"; };
  const auto parse = [withCancel](const std::string& value) {
    if (auto yn = ParseYesNo(value)) return *yn ? Reply::Yes : Reply::No;
    if (withCancel && (value == "cancel" || value == "storno" || value == "c" || value == "s")) return Reply::Cancel;
    return Reply::Invalid;
  };
  Reply reply = defaultReply;
  std::string source;
  if (auto scripted = settings_.answers.find(number, question)) {
    reply = parse(*scripted);
    source = "--answer";
    if (reply == Reply::Invalid) {
      console_.out << "\n";
      fail(E_INVALIDARG, Fmt(Tr("The answer '{}' to question {} is neither yes nor no."), {*scripted, std::to_string(number)}));
      return Reply::Invalid;
    }
  } else if (auto blanket = settings_.answers.blanket(question)) {
    reply = blanket->yes ? Reply::Yes : Reply::No;
    source = blanket->source;
  } else if (console_.dialogs) {
    using A = HostDialogs::Answer;
    const A given = defaultReply == Reply::Yes ? A::Yes : defaultReply == Reply::No ? A::No : A::Cancel;
    const A answer = console_.dialogs->Ask(question, given, withCancel);
    reply = answer == A::Yes ? Reply::Yes : answer == A::No ? Reply::No : Reply::Cancel;
    source = "okno";
  } else if (console_.interactive) {
    setenv(kAskedOnTerminalVariable, "1", 1);  // the result list then waits until it has been read
    // What may be typed (ano/yes, ne/no, storno/cancel) is the same in either language.
    console_.out << " " << Fmt(withCancel ? Tr("[y/n/c, default {}]") : Tr("[y/n, default {}]"), {toText(defaultReply)}) << " ";
    console_.out.flush();
    std::string line;
    while (std::getline(console_.in, line)) {
      if (line.empty()) break;
      const Reply typed = parse(line);
      if (typed != Reply::Invalid) {
        reply = typed;
        break;
      }
      console_.out << Tr("y/n? ");
      console_.out.flush();
    }
    console_.out << "-> " << toText(reply) << '\n';
    console_.out.flush();
    return reply;
  } else {
    // Nobody to ask: the answer that changes nothing (no re-sending, no
    // installing), and the run's exit status tells the caller.
    reply = withCancel ? Reply::Cancel : Reply::No;
    ++settings_.safeDefaultAnswers;
    console_.out << " -> " << toText(reply) << " (bez odpovědi)\n";
    if (HostAnswers::IsResendQuestion(question))
      console_.out << "  "
                   << Fmt(Tr("Hint: to send the document again: --resend (or --answer \"Export byl již proveden.=yes\" or "
                             "--answer ask{}=yes); --yes and --no do not answer this question."),
                          {std::to_string(number)})
                   << "\n";
    else
      console_.out << "  "
                   << Fmt(Tr("Hint: answer --answer \"{}=yes\" (or =no) or --answer ask{}=yes, every question --yes or --no."),
                          {RenderHostText(FirstLineOf(question), false), std::to_string(number)})
                   << "\n";
    console_.out.flush();
    return reply;
  }
  console_.out << " -> " << toText(reply) << " (" << source << ")\n";
  console_.out.flush();
  return reply;
}

HRESULT SimVodovi::AskYesNo(BSTR question, VARIANT_BOOL defaultYes, VARIANT_BOOL* yes) {
  if (!yes) return E_POINTER;
  messages_.push_back({"AskYesNo", BstrToUtf8(question)});
  const Reply reply = ask(BstrToUtf8(question), defaultYes ? Reply::Yes : Reply::No, false);
  if (reply == Reply::Invalid) return E_INVALIDARG;
  *yes = reply == Reply::Yes ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT SimVodovi::AskYesNoCancel(BSTR question, std::int32_t, std::int32_t* answer) {
  if (!answer) return E_POINTER;
  messages_.push_back({"AskYesNoCancel", BstrToUtf8(question)});
  const Reply reply = ask(BstrToUtf8(question), Reply::Cancel, true);
  if (reply == Reply::Invalid) return E_INVALIDARG;
  *answer = reply == Reply::Yes ? 6 : reply == Reply::No ? 7 : 2;
  return S_OK;
}

namespace {
// The host function the SQL change window's "Zálohování..." asks for.
constexpr std::int32_t kHostFunctionBackup = 138;

}  // namespace

HRESULT SimVodovi::RunHostFunction(std::int32_t function, BSTR parameter) {
  const std::string text = "RunHostFunction " + std::to_string(function) + " " + BstrToUtf8(parameter);
  note(text);
  if (function == kHostFunctionBackup) {
    // What a real host would do: back the database up, and say where to.
    try {
      const auto& clock = session_.context().now;
      const std::string file = BackupBesideDatabase(session_, clock ? clock() : DateTime::localNow());
      showMessage("Zálohování: ", Tr("The backup of the database is saved in the file") + std::string("\r\001") + file + "\001");
    } catch (const std::exception& e) {
      showMessage("Chyba: ", e.what());
    }
    return S_OK;
  }
  if (!settings_.quiet) console_.out << "Funkce hostitele " << function << ": " << BstrToUtf8(parameter) << '\n';
  return S_OK;
}

HRESULT SimVodovi::EditorLockNumber(std::int16_t* lockNumber) {
  if (!lockNumber) return E_POINTER;
  *lockNumber = static_cast<std::int16_t>(settings_.hostInstanceNumber);
  return S_OK;
}

std::string SimVodovi::caption(const std::string& tableDotColumn, const char* captionColumn) {
  const auto dot = tableDotColumn.find('.');
  const std::string table = dot == std::string::npos ? std::string() : tableDotColumn.substr(0, dot);
  const std::string column = dot == std::string::npos ? tableDotColumn : tableDotColumn.substr(dot + 1);
  if (!table.empty() && session_.HasTable("TabUzivAtr") && session_.HasColumn("TabUzivAtr", captionColumn)) {
    const std::string sql = std::string("SELECT ") + captionColumn +
                            " FROM TabUzivAtr WHERE NazevTabulkySys=" + NQuoted(table) +
                            " AND NazevAtrSys=" + NQuoted(column);
    try {
      const tsql::BatchResult r = session_.Execute(sql);
      if (r.ok() && r.lastResult && !r.lastResult->rows.empty() && !r.lastResult->rows[0].empty()) {
        const std::string text = r.lastResult->rows[0][0].asText();
        if (!text.empty()) return text;
      }
    } catch (const std::exception&) {
      // the column's own name stands in
    }
  }
  return column;
}

HRESULT SimVodovi::ColumnCaption(BSTR tableDotColumn, BSTR* text) {
  return giveText(caption(BstrToUtf8(tableDotColumn), "NazevAtrVer"), text);
}

HRESULT SimVodovi::ColumnCaption2(BSTR tableDotColumn, BSTR* text) {
  return giveText(caption(BstrToUtf8(tableDotColumn), "NazevAtrVerZkr"), text);
}

HRESULT SimVodovi::HostVersion(std::int64_t* packedVersion) {
  if (!packedVersion) return E_POINTER;
  *packedVersion = static_cast<std::int64_t>(settings_.hostVersion);
  return S_OK;
}

HRESULT SimVodovi::SQLServerVersion(std::int32_t* version) {
  if (!version) return E_POINTER;
  *version = settings_.sqlServerVersion;
  return S_OK;
}

HRESULT SimVodovi::ExternalActionID(std::int32_t* actionId) {
  if (!actionId) return E_POINTER;
  *actionId = settings_.externalActionId;
  return S_OK;
}

HRESULT SimVodovi::BrowseCursor(IHeQuery** cursor) {
  if (!cursor) return E_POINTER;
  *cursor = nullptr;
  const std::string table = browseTable();
  if (table.empty()) return fail(E_FAIL, Fmt(Tr("Browse {} is not known."), {std::to_string(settings_.browseNumber)}));
  tsql::BatchResult result;
  if (!execute("SELECT * FROM " + table, result)) return E_FAIL;
  ComPtr<IHeQuery> rows = SimQuery::Create(result.lastResult ? std::move(*result.lastResult) : tsql::ResultSet{});
  auto* browse = static_cast<SimQuery*>(rows.get());
  if (!settings_.currentRecordKey.isNullOrEmpty()) browse->Locate("ID", settings_.currentRecordKey.asText());
  // The cursor is the browse: moving it moves the browse's current row.
  HostSettings* settings = &settings_;
  browse->OnMove([settings](SimQuery& q) {
    const Variant id = q.Value("ID");
    if (!id.isNullOrEmpty()) settings->currentRecordKey = id;
  });
  *cursor = rows.detach();
  return S_OK;
}

HRESULT SimVodovi::BrowseTableName(BSTR* tableName) {
  return giveText(browseTable(), tableName);
}

HRESULT SimVodovi::OwnerVodovi(IVodovi** owner) {
  if (!owner) return E_POINTER;
  AddRef();
  *owner = this;
  return S_OK;
}

HRESULT SimVodovi::HostInstanceNumber(std::int32_t* instance) {
  if (!instance) return E_POINTER;
  *instance = settings_.hostInstanceNumber;
  return S_OK;
}

HRESULT SimVodovi::PickFromBrowse(std::int32_t browse, BSTR showColumn, BSTR keyColumn, VARIANT* startValue,
                                  VARIANT* key, BSTR filter, BSTR title, VARIANT_BOOL, VARIANT_BOOL, VARIANT_BOOL,
                                  std::int32_t, VARIANT_BOOL* chosen) {
  if (!chosen || !startValue || !key) return E_POINTER;
  *chosen = VARIANT_FALSE;
  const Variant startText = Variant::fromCom(*startValue);
  note("PickFromBrowse " + std::to_string(browse) + " " + BstrToUtf8(showColumn) + "=" +
       (startText.isNullOrEmpty() ? std::string() : startText.asText()));
  const std::string table = BrowseTableNameOf(browse);
  if (table.empty()) return fail(E_FAIL, Fmt(Tr("Browse {} is not known."), {std::to_string(browse)}));
  // The browse shows the code list's rows that pass the plug-in's filter.
  const std::string where = BstrToUtf8(filter);
  tsql::BatchResult result;
  std::string sql = "SELECT * FROM " + table;
  if (where.find_first_not_of(" \t\r\n") != std::string::npos) sql += " WHERE " + where;
  if (!execute(sql, result)) return E_FAIL;
  const tsql::ResultSet rows = result.lastResult.value_or(tsql::ResultSet{});
  const auto column = [&rows](const std::string& name) -> std::optional<std::size_t> {
    for (std::size_t i = 0; i < rows.columns.size(); ++i)
      if (EqualsIgnoringCase(rows.columns[i], name)) return i;
    return std::nullopt;
  };
  const std::string showName = BstrToUtf8(showColumn), keyName = BstrToUtf8(keyColumn);
  const auto show = column(showName);
  if (!show) return fail(E_INVALIDARG, Fmt(Tr("Browse {} has no column {}."), {std::to_string(browse), showName}));
  const auto keyIndex = keyName.empty() ? std::optional<std::size_t>() : column(keyName);
  if (!keyName.empty() && !keyIndex)
    return fail(E_INVALIDARG, Fmt(Tr("Browse {} has no column {}."), {std::to_string(browse), keyName}));
  const auto cell = [&rows](std::size_t r, std::size_t c) {
    const Variant& v = rows.rows[r][c];
    return v.isNullOrEmpty() ? std::string() : v.asText();
  };
  const auto rowOf = [&](const std::string& value) -> std::optional<std::size_t> {
    const std::string wanted = TrimmedText(value);
    for (std::size_t r = 0; r < rows.rows.size(); ++r)
      if (TrimmedText(cell(r, *show)) == wanted) return r;
    if (keyIndex)
      for (std::size_t r = 0; r < rows.rows.size(); ++r)
        if (TrimmedText(cell(r, *keyIndex)) == wanted) return r;
    return std::nullopt;
  };

  const int number = ++picksMade_;
  console_.out << "Výběr " << number << " z přehledu " << browse << " (" << table << ")";
  std::optional<std::size_t> picked;
  std::string source;
  if (auto scripted = settings_.answers.findPick(number)) {
    source = "--answer";
    if (!IsCancelledPick(*scripted)) {
      picked = rowOf(*scripted);
      if (!picked) {
        console_.out << "\n";
        return fail(E_INVALIDARG, Fmt(Tr("Pick {}: the row '{}' is not in browse {}."),
                                      {std::to_string(number), *scripted, std::to_string(browse)}));
      }
    }
  } else if (console_.dialogs) {
    source = "okno";
    std::vector<std::vector<std::string>> texts(rows.rows.size());
    for (std::size_t r = 0; r < rows.rows.size(); ++r)
      for (std::size_t c = 0; c < rows.columns.size(); ++c) texts[r].push_back(cell(r, c));
    std::optional<std::size_t> start;
    const std::string begin = TrimmedText(Variant::fromCom(*startValue).isNullOrEmpty()
                                              ? std::string()
                                              : Variant::fromCom(*startValue).asText());
    for (std::size_t r = 0; r < texts.size() && !begin.empty() && !start; ++r)
      if (TrimmedText(texts[r][*show]).compare(0, begin.size(), begin) == 0) start = r;
    picked = console_.dialogs->Pick(BstrToUtf8(title), rows.columns, texts, *show, start);
  } else if (console_.interactive) {
    source = "terminál";
    console_.out << ":\n";
    for (std::size_t r = 0; r < rows.rows.size(); ++r) {
      console_.out << "  " << cell(r, *show);
      if (keyIndex) console_.out << "  [" << cell(r, *keyIndex) << "]";
      console_.out << '\n';
    }
    console_.out << Fmt(Tr("Value ({}, empty: nothing) "), {showName});
    console_.out.flush();
    std::string line;
    while (std::getline(console_.in, line) && !IsCancelledPick(line)) {
      picked = rowOf(line);
      if (picked) break;
      console_.out << Fmt(Tr("The row '{}' is not in the browse. Value? "), {line});
      console_.out.flush();
    }
    console_.out << "Výběr " << number;
  } else {
    // Nobody to pick: nothing is chosen, and the run's exit status says so.
    ++settings_.safeDefaultAnswers;
    console_.out << ": nic nevybráno (bez odpovědi)\n"
                 << "  "
                 << Fmt(Tr("Hint: pick a row with --answer pick{}=VALUE ({}), nothing with --answer pick{}=storno."),
                        {std::to_string(number), showName, std::to_string(number)})
                 << "\n";
    console_.out.flush();
    return S_OK;
  }
  if (!picked) {
    console_.out << ": nic nevybráno (" << source << ")\n";
    console_.out.flush();
    return S_OK;
  }
  console_.out << ": " << cell(*picked, *show) << " (" << source << ")\n";
  console_.out.flush();
  VariantClear(startValue);
  rows.rows[*picked][*show].toCom(startValue);
  if (keyIndex) {
    VariantClear(key);
    rows.rows[*picked][*keyIndex].toCom(key);
  }
  *chosen = VARIANT_TRUE;
  return S_OK;
}

HRESULT SimVodovi::ImportDefinitionFile(std::int32_t kind, BSTR fileName, VARIANT_BOOL* imported) {
  if (!imported) return E_POINTER;
  note("ImportDefinitionFile " + std::to_string(kind) + " " + BstrToUtf8(fileName));
  if (!settings_.quiet) console_.out << "Import definic (druh " << kind << "): " << BstrToUtf8(fileName) << '\n';
  *imported = VARIANT_TRUE;
  return S_OK;
}

HRESULT SimVodovi::InstallationCode(BSTR* code) { return giveText(settings_.installationCode, code); }

HRESULT SimVodovi::SystemDatabaseName(BSTR* name) {
  return giveText(settings_.systemDatabaseName.empty() ? session_.context().databaseName : settings_.systemDatabaseName,
                  name);
}

HRESULT SimVodovi::TableCaption(BSTR tableName, BSTR* caption) { return giveText(BstrToUtf8(tableName), caption); }

HRESULT SimVodovi::ReloadTableDefinitions() {
  note("ReloadTableDefinitions");
  return S_OK;
}

HRESULT SimVodovi::HostText(std::int32_t number, BSTR* text) { return giveText(hostTextOf(number), text); }

HRESULT SimVodovi::AttachController(IUnknown*) {
  note("AttachController");
  return S_OK;
}

HRESULT SimVodovi::DebugControllerName(BSTR* name) { return giveText("", name); }

}  // namespace simhost
