// vodovi-sim: creates host databases, runs T-SQL through the bridge, and
// starts the plug-in's administration commands and external actions.
#include "simhost/VodoviSim.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "host/InputFile.h"
#include "simhost/ActionLookup.h"
#include "simhost/CommandLine.h"
#include "simhost/ConsoleText.h"
#include "simhost/DemoDatabase.h"
#include "simhost/ExportReport.h"
#include "simhost/ExportSelection.h"
#include "simhost/HostProcedures.h"
#include "simhost/OdbcConnectionString.h"
#include "simhost/OdbcDatabase.h"
#include "simhost/HostTexts.h"
#include "simhost/OrgCommand.h"
#include "simhost/PluginLoader.h"
#include "simhost/PluginSession.h"
#include "simhost/ResultTable.h"
#include "simhost/SimVodovi.h"
#include "simhost/schema/HostSchema.h"

namespace fs = std::filesystem;

namespace simhost {

namespace {

tsql::HostContext contextOf(const Invocation& inv) {
  tsql::HostContext context;
  if (inv.now) {
    const DateTime pinned = *inv.now;
    context.now = [pinned]() { return pinned; };
  } else {
    context.now = DateTime::localNow;
  }
  if (inv.user) context.userName = *inv.user;
  return context;
}

// Whether the file starts as an SQLite database does (an empty file does not:
// SQLite would quietly make it a new, empty database).
bool looksLikeSqliteFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  char header[16] = {};
  file.read(header, sizeof header);
  // The signature is 16 bytes including its final zero byte, so both strings are built with an
  // explicit length; built from the bare literal, the second would stop at 15. A file shorter than
  // 16 bytes fails on gcount.
  return file.gcount() == static_cast<std::streamsize>(sizeof header) &&
         std::string(header, sizeof header) == std::string("SQLite format 3\0", 16);
}

// A host database on SQL Server: its clock and its login are the server's.
std::unique_ptr<tsql::Database> openServerDatabase(const Invocation& inv, bool inIsTerminal) {
  if (inv.now || inv.user)
    throw std::runtime_error(Fmt(Tr("{} applies only to a host database in an SQLite file: with odbc: the server "
                                    "gives the time (GETDATE()) and the login (SUSER_SNAME())."),
                                 {inv.now ? "--now" : "--user"}));
  OdbcPassword password;
  password.mayPrompt = inIsTerminal;
  return OdbcDatabase::Connect(inv.database.substr(std::string(kOdbcPrefix).size()), password);
}

// Opens an existing host database with the host's procedures registered.
std::unique_ptr<tsql::Database> openDatabase(const Invocation& inv, bool inIsTerminal = false) {
  if (IsOdbcTarget(inv.database)) return openServerDatabase(inv, inIsTerminal);
  if (!fs::exists(inv.database))
    throw std::runtime_error(Fmt(Tr("Database {} does not exist (vodovi-sim init creates it)."), {inv.database}));
  if (!fs::is_regular_file(inv.database) || !looksLikeSqliteFile(inv.database))
    throw std::runtime_error(
        Fmt(Tr("File {} is not a host database (vodovi-sim init creates one)."), {inv.database}));
  auto session = std::make_unique<tsql::Session>(inv.database, contextOf(inv));
  if (!session->HasTable("TabCisOrg"))
    throw std::runtime_error(Fmt(Tr("File {} is not a host database (the table TabCisOrg is missing)."), {inv.database}));
  RegisterHostProcedures(*session);
  return session;
}

// The largest batch `sql` reads (VODOVI_SQL_BATCH_MAX_BYTES, default 64 MiB).
std::uint64_t maxBatchBytes() {
  const char* v = std::getenv("VODOVI_SQL_BATCH_MAX_BYTES");
  if (!v || !*v) return std::uint64_t{64} << 20;
  char* end = nullptr;
  errno = 0;
  const unsigned long long n = std::strtoull(v, &end, 10);
  if (errno || *end || n == 0 || *v == '-')
    throw std::runtime_error(Fmt(Tr("VODOVI_SQL_BATCH_MAX_BYTES={} is not a positive whole number."), {v}));
  return n;
}

// Standard input up to the bound: a stream without end is refused, not read until memory runs out.
std::string readBatchStream(std::istream& in, std::uint64_t maxBytes) {
  std::string data;
  char buf[65536];
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    data.append(buf, static_cast<std::size_t>(in.gcount()));
    if (data.size() > maxBytes)
      throw std::runtime_error(Fmt(Tr("The batch from standard input is larger than {} bytes (VODOVI_SQL_BATCH_MAX_BYTES)."),
                                   {std::to_string(maxBytes)}));
  }
  return data;
}

void runOrThrow(tsql::Database& session, const std::string& sql) {
  const tsql::BatchResult r = session.Execute(sql);
  if (!r.ok()) throw std::runtime_error(r.errors.front().message);
}

// Every result set of a batch, one after another: an empty line between two
// (a blank record in tsv and csv, a new JSON text in json).
void printResults(const tsql::BatchResult& result, const std::string& format, std::ostream& out) {
  bool first = true;
  for (const auto& rs : result.results) {
    if (!first) out << (format == "csv" ? "\r\n" : "\n");
    first = false;
    PrintResultAs(rs, format, out);
  }
}

// Runs one batch and prints what it gave; false when it failed.
bool runSqlBatch(tsql::Database& session, const std::string& batch, const Invocation& inv, ProgramStreams& io) {
  const tsql::BatchResult result = session.Execute(batch);
  // PRINT and informational RAISERROR: their texts, as SQL Server's tools show them
  for (const auto& m : result.messages) io.err << m.message << '\n';
  if (!result.ok()) {
    PrintSqlErrors(result, io.err);
    return false;
  }
  if (inv.idsQuery)
    io.out << (result.lastResult ? FirstColumnList(*result.lastResult) : std::string()) << '\n';
  else
    printResults(result, inv.format, io.out);
  return true;
}

// Someone at a terminal types batches as in SQL Server's own tools: lines
// numbered, a line "GO" runs what was typed, the end of input runs the rest.
int runSqlPrompt(tsql::Database& session, const Invocation& inv, ProgramStreams& io) {
  io.err << Tr("vodovi-sim sql: a T-SQL batch; a line GO runs it, Ctrl+D runs the rest and ends.\n");
  std::string batch, line;
  int number = 1;
  bool ok = true;
  auto flush = [&]() {
    if (batch.find_first_not_of(" \t\r\n") != std::string::npos) ok = runSqlBatch(session, batch, inv, io) && ok;
    batch.clear();
    number = 1;
  };
  while (true) {
    io.err << number << "> " << std::flush;
    if (!std::getline(io.in, line)) break;
    std::string word = line;
    word.erase(0, word.find_first_not_of(" \t"));
    word.erase(word.find_last_not_of(" \t\r") + 1);
    if (word.size() == 2 && std::toupper(static_cast<unsigned char>(word[0])) == 'G' &&
        std::toupper(static_cast<unsigned char>(word[1])) == 'O') {
      flush();
      continue;
    }
    batch += line + "\n";
    ++number;
  }
  io.err << "\n";
  flush();
  return ok ? 0 : 1;
}

int runSql(const Invocation& inv, ProgramStreams& io) {
  auto session = openDatabase(inv, io.inIsTerminal);
  session->KeepEveryResult(!inv.idsQuery);
  std::string batch;
  if (inv.idsQuery) {
    batch = *inv.idsQuery;
  } else if (!inv.sqlFile || *inv.sqlFile == "-") {
    if (io.inIsTerminal && !inv.sqlFile) return runSqlPrompt(*session, inv, io);
    batch = readBatchStream(io.in, maxBatchBytes());
  } else if (auto why = ReadRegularFile(*inv.sqlFile, maxBatchBytes(), batch)) {
    throw std::runtime_error(Fmt(Tr("File {} cannot be read as a batch: {}."), {*inv.sqlFile, *why}));
  }
  return runSqlBatch(*session, batch, inv, io) ? 0 : 1;
}

int runJournal(const Invocation& inv, ProgramStreams& io) {
  auto session = openDatabase(inv, io.inIsTerminal);
  const tsql::BatchResult result =
      session->Execute("SELECT ID, Druh, Cislo, Text, Autor, DatPorizeni FROM TabZurnal ORDER BY ID");
  if (!result.ok()) {
    PrintSqlErrors(result, io.err);
    return 1;
  }
  if (result.lastResult) PrintResultAs(*result.lastResult, inv.format, io.out);
  return 0;
}

int runOrg(const Invocation& inv, ProgramStreams& io) {
  auto session = openDatabase(inv, io.inIsTerminal);
  if (!inv.organisation) {
    PrintResultAs(ListOrganisations(*session), inv.format, io.out);
    return 0;
  }
  if (!inv.settings.empty())
    for (const std::string& warning : SetOrganisationAttributes(*session, *inv.organisation, inv.settings))
      io.err << warning << '\n';
  const auto attributes = OrganisationAttributes(*session, *inv.organisation);
  PrintResultAs(AttributeTable(attributes, inv.format == "table"), inv.format, io.out);
  return 0;
}

// "3.0.2026.0101" for 0x30020260101: bits 40-47 major, 32-39 minor, 0-31 build.
std::string packedVersionText(std::uint64_t packed) {
  // The fields are printed in hexadecimal so that the digits of the constant appear as they stand:
  // 0x2026 gives 2026, where decimal would give 8230.
  char text[48];
  std::snprintf(text, sizeof text, "%x.%x.%04x.%04x", static_cast<unsigned>((packed >> 40) & 0xFF),
                static_cast<unsigned>((packed >> 32) & 0xFF), static_cast<unsigned>((packed >> 16) & 0xFFFF),
                static_cast<unsigned>(packed & 0xFFFF));
  return text;
}

int printVersion(const Invocation& inv, ProgramStreams& io) {
  io.out << "vodovi-sim " << VODOVI_VERSION << " (stand-in Vodovi host " << packedVersionText(HostSettings{}.hostVersion)
         << ")\n";
  const std::string module = LocateModule(kPluginProgId, kPluginModuleFile, inv.pluginPath);
  if (const auto version = ReadModuleVersion(module)) {
    io.out << fs::path(module).stem().string() << ' ' << *version << " (" << module << ")\n";
    return 0;
  }
  io.err << "vodovi-sim: " << Fmt(Tr("the plug-in module {} cannot be read or has no version record."), {module}) << "\n";
  return 1;
}

HostSettings settingsOf(const Invocation& inv) {
  HostSettings s;
  if (inv.hostVersion) s.hostVersion = *inv.hostVersion;
  if (inv.sqlVersion) s.sqlServerVersion = *inv.sqlVersion;
  if (inv.installationCode) s.installationCode = *inv.installationCode;
  s.startedWithXX = inv.xx;
  s.showSqlErrors = inv.showSqlErrors;
  s.quiet = inv.verbosity == Verbosity::Quiet;
  for (const auto& a : inv.answers) s.answers.add(a);
  s.answers.setAnswerAll(inv.answerAll);
  s.answers.setResend(inv.resend);
  return s;
}

// The version of the server a run's database is on, unless --sql-version pins one.
void takeServerVersion(const Invocation& inv, tsql::Database& database, HostSettings& settings) {
  if (inv.sqlVersion) return;
  if (const auto* server = dynamic_cast<const OdbcDatabase*>(&database); server && server->ServerVersion() != 0)
    settings.sqlServerVersion = server->ServerVersion();
}

HostConsole consoleOf(ProgramStreams& io) {
  // The plug-in's console gets the error stream, which keeps io.out for the command's own output.
  return HostConsole{io.err, io.in, io.errIsTerminal, io.inIsTerminal};
}

// The file through which the plug-in tells how its run went (VODOVI_RUN_OUTCOME).
class OutcomeFile {
 public:
  OutcomeFile() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vodovi-outcome-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) throw std::runtime_error(Tr("The temporary file for the run's outcome cannot be created."));
    ::close(fd);
    path_ = name.data();
  }
  OutcomeFile(const OutcomeFile&) = delete;
  OutcomeFile& operator=(const OutcomeFile&) = delete;
  ~OutcomeFile() {
    std::error_code ec;
    fs::remove(path_, ec);
  }
  const std::string& path() const { return path_; }
  // True when a result list holds an error line or a dialog took its safe default.
  bool anyErrorOrDefault() const {
    std::ifstream in(path_);
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("document\t", 0) == 0) continue;  // a document's record; its list's summary counts
      if (line.rfind("default ", 0) == 0) return true;
      const size_t err = line.rfind("ERR ");
      if (err != std::string::npos && std::atol(line.c_str() + err + 4) > 0) return true;
    }
    return false;
  }
  // Why the result list could not be saved where --save-log said; empty when it was.
  std::string saveFailure() const {
    std::ifstream in(path_);
    std::string line;
    while (std::getline(in, line))
      if (line.rfind("savefailed ", 0) == 0) return line.substr(11);
    return {};
  }

 private:
  std::string path_;
};

// Loads the plug-in, runs it once with the host and reports its failure.
// Exit status: 0 done, 3 done with an error line or a question nobody answered
// (it took the safe answer), 4 done but the result list could not be saved
// (--save-log), 1 the run failed.
// `documents`, when given, gets the plug-in's record of every document it exported or tried to.
int runPlugin(const Invocation& inv, ProgramStreams& io, tsql::Database& session, HostSettings& settings,
              std::map<std::int64_t, DocumentOutcome>* documents = nullptr) {
  const OutcomeFile outcome;
  std::optional<std::string> failure;
  {
    const PluginEnvironment environment(inv, io, outcome.path());
    failure = RunPluginOnce(inv.pluginPath, session, settings, consoleOf(io));
  }
  if (documents) *documents = ReadDocumentOutcomes(outcome.path());
  if (failure) {
    io.err << "Chyba: " << RenderHostText(*failure, io.errIsTerminal) << '\n';
    return 1;
  }
  if (const std::string why = outcome.saveFailure(); !why.empty()) {
    io.err << Fmt(Tr("The result list cannot be saved (--save-log): {}"), {why}) << '\n';
    return 4;
  }
  return settings.safeDefaultAnswers > 0 || outcome.anyErrorOrDefault() ? 3 : 0;
}

// Keys given on the command line must be rows of the browse: an action on a
// row that does not exist would quietly do nothing.
void checkBrowseKeys(tsql::Database& session, const Invocation& inv) {
  const std::string table = BrowseTableNameOf(inv.browse);
  if (table.empty()) return;
  std::vector<std::string> keys;
  if (inv.currentKey) keys.push_back(std::to_string(*inv.currentKey));
  std::stringstream marked(inv.markedKeys);
  for (std::string key; std::getline(marked, key, ',');)
    if (!key.empty()) keys.push_back(key);
  if (keys.empty()) return;
  std::string list = "NULL";
  for (auto& key : keys) {
    // as the plug-in reads a key: decimal digits; anything else names no row
    const bool decimal = key.find_first_not_of("-0123456789") == std::string::npos && key.size() <= 19;
    if (!decimal) continue;
    key = std::to_string(std::stoll(key));
    list += "," + key;
  }
  const tsql::BatchResult r = session.Execute("SELECT ID FROM " + table + " WHERE ID IN (" + list + ")");
  if (!r.ok()) throw std::runtime_error(Fmt(Tr("The browse's rows cannot be checked: {}"), {r.errors.front().message}));
  std::set<std::string> found;
  if (r.lastResult)
    for (const auto& row : r.lastResult->rows) found.insert(row.at(0).asText());
  std::string names;
  for (const auto& key : keys)
    if (found.insert(key).second) names += (names.empty() ? "" : ", ") + key;  // each missing key once
  if (names.empty()) return;
  throw std::runtime_error(
      Fmt(Tr("Browse {} ({}) has no row with ID {} (--current, --marked)."), {std::to_string(inv.browse), table, names}));
}

int runAdminCommand(const Invocation& inv, ProgramStreams& io) {
  auto session = openDatabase(inv, io.inIsTerminal);
  HostSettings settings = settingsOf(inv);
  takeServerVersion(inv, *session, settings);
  settings.browseNumber = kPluginBrowse;
  settings.externalActionId = *inv.adminCommand;
  return runPlugin(inv, io, *session, settings);
}

int runAction(const Invocation& inv, ProgramStreams& io) {
  auto session = openDatabase(inv, io.inIsTerminal);
  const ExternalAction action = FindExternalAction(*session, inv.browse, inv.action);
  checkBrowseKeys(*session, inv);
  HostSettings settings = settingsOf(inv);
  takeServerVersion(inv, *session, settings);
  settings.browseNumber = inv.browse;
  settings.externalActionId = action.id;
  if (inv.currentKey)
    settings.currentRecordKey = Variant(*inv.currentKey);
  else  // marked rows only: the first of them is the current one, as in a browse
    settings.currentRecordKey = Variant(static_cast<std::int64_t>(std::stoll(inv.markedKeys.substr(0, inv.markedKeys.find(',')))));
  settings.markedRecordKeys = inv.markedKeys;
  return runPlugin(inv, io, *session, settings);
}

DocumentSelection selectionOf(const Invocation& inv, ProgramStreams& io) {
  DocumentSelection selection;
  selection.pending = inv.pending;
  selection.numbers = inv.documentNumbers;
  selection.keys = inv.documentKeys;
  selection.buyer = inv.buyer;
  selection.since = inv.since;
  selection.until = inv.until;
  if (inv.fromFile) {
    std::string text;
    if (*inv.fromFile == "-")
      text = readBatchStream(io.in, maxBatchBytes());
    else if (auto why = ReadRegularFile(*inv.fromFile, maxBatchBytes(), text))
      throw std::runtime_error(Fmt(Tr("File {} cannot be read as a list of documents: {}."), {*inv.fromFile, *why}));
    try {
      AddSelectionLines(text, selection);
    } catch (const std::runtime_error& e) {
      throw std::runtime_error(Fmt(Tr("{} (--from-file {})"), {e.what(), *inv.fromFile}));
    }
  }
  return selection;
}

std::string joinedKeys(const std::vector<SelectedDocument>& documents) {
  std::string keys;
  for (const auto& d : documents) keys += (keys.empty() ? "" : ",") + std::to_string(d.id);
  return keys;
}

// The export action of browse 29 over a selection, with results a script can read.
int runExport(const Invocation& inv, ProgramStreams& io) {
  auto session = openDatabase(inv, io.inIsTerminal);
  const ExternalAction action = FindExternalAction(*session, 29, "ExportEdiInvoices");
  if (inv.dryRun && *inv.dryRun != "-" && !fs::is_directory(*inv.dryRun))
    throw std::runtime_error(Fmt(Tr("The preview folder {} does not exist (--dry-run DIR)."), {*inv.dryRun}));
  const DocumentSelection selection = selectionOf(inv, io);
  const SelectionResult selected = SelectDocuments(*session, selection);

  std::vector<ExportResult> results;
  std::vector<SelectedDocument> toExport;
  for (const auto& given : selected.notFound) {
    ExportResult r;
    const bool key = given.find_first_not_of("-0123456789") == std::string::npos;
    if (key) r.document.id = std::stoll(given); else r.document.number = given;
    r.state = "ERR";
    r.message = key ? "Vydaná faktura ani dobropis s klíčem " + given + " neexistuje."
                    : "Vydaná faktura ani dobropis s číslem " + given + " neexistuje.";
    results.push_back(r);
  }
  for (const auto& d : selected.documents) {
    // sent before and named again: a re-send is asked for with --resend only
    if (!d.stamp.isNullOrEmpty() && !inv.resend) {
      results.push_back({d, "SKIPPED", "", {}, "Doklad byl již exportován " + CellText(d.stamp) + "; znovu ho pošle --resend."});
      continue;
    }
    toExport.push_back(d);
  }
  int status = 0;
  if (toExport.empty() && results.empty()) {
    io.err << Tr("Nothing to export: no issued invoice or credit note matches the selection.") << '\n';
  } else if (!toExport.empty()) {
    HostSettings settings = settingsOf(inv);
    takeServerVersion(inv, *session, settings);
    settings.browseNumber = 29;
    settings.externalActionId = action.id;
    settings.currentRecordKey = Variant(toExport.front().id);
    settings.markedRecordKeys = joinedKeys(toExport);
    // the command itself is the request to export what it selected
    settings.answers.add({"Exportovat označené doklady?", "yes"});
    std::map<std::int64_t, DocumentOutcome> outcomes;
    try {
      status = runPlugin(inv, io, *session, settings, &outcomes);
    } catch (const std::exception& e) {
      io.err << "vodovi-sim: " << RenderHostText(e.what(), io.errIsTerminal) << '\n';
      status = 1;
    }
    // a run that failed still tells what it did with each document before it failed
    for (const auto& d : toExport) {
      const auto it = outcomes.find(d.id);
      if (it == outcomes.end()) {
        results.push_back({d, "ERR", "", {}, "Export dokladu neskončil výsledkem."});
        continue;
      }
      results.push_back({d, it->second.state, it->second.messageNumber, it->second.files, it->second.message});
    }
  }
  std::vector<ExportResult> shown;
  for (const auto& r : results)
    if (inv.verbosity != Verbosity::Quiet || inv.format != "text" || r.state == "ERR") shown.push_back(r);
  // a preview on standard output leaves it to the messages
  std::ostream& out = inv.dryRun && *inv.dryRun == "-" ? io.err : io.out;
  PrintExportResults(shown, ReadFormatNames(*session), inv.format, out);
  if (status == 1) return 1;
  const bool failed = std::any_of(results.begin(), results.end(), [](const ExportResult& r) { return r.state == "ERR"; });
  return failed || status == 3 ? 3 : status;
}

int runStatus(const Invocation& inv, ProgramStreams& io) {
  auto session = openDatabase(inv, io.inIsTerminal);
  const SelectionResult selected = SelectDocuments(*session, selectionOf(inv, io));
  for (const auto& given : selected.notFound)
    io.err << Fmt(Tr("No issued invoice or credit note has the number or key {}."), {given}) << '\n';
  PrintStatus(FindExportedFiles(*session, selected.documents), ReadFormatNames(*session), inv.format, io.out);
  return selected.notFound.empty() ? 0 : 3;
}

// The new database is built under a temporary name beside the target and
// renamed at the end: a killed init leaves no half-made database behind. The
// temporary file is held under an exclusive flock() while init runs, so that a
// later init tells a killed one's leftovers (no lock) from a running one's.
class InitTarget {
 public:
  explicit InitTarget(const std::string& target) : target_(target) {
    const fs::path t(target);
    RemoveStale(t);
    const std::string pattern = (t.parent_path() / (TempPrefix(t) + "XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0)
      throw std::runtime_error(Fmt(Tr("Database {} cannot be created: {}"), {target, std::strerror(errno)}));
    // Another init cleaning up may have taken the new file for a leftover in the instant
    // before the lock: then it is gone or held, and this init does not go on with it.
    struct stat byFd {}, byName {};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &byFd) != 0 || ::stat(name.data(), &byName) != 0 ||
        byFd.st_ino != byName.st_ino || byFd.st_dev != byName.st_dev) {
      ::close(fd);
      throw std::runtime_error(Fmt(Tr("Database {} cannot be created: another init in the same folder is cleaning up, try "
                                      "again."),
                                   {target}));
    }
    // the permissions a database file created directly would get (mkstemp makes it private)
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    lock_ = fd;  // kept open until SQLite is done with the file: closing it earlier would drop SQLite's locks
    temp_ = name.data();
  }
  InitTarget(const InitTarget&) = delete;
  InitTarget& operator=(const InitTarget&) = delete;
  ~InitTarget() {
    if (!temp_.empty()) {
      std::error_code ec;
      for (const char* suffix : {"", "-journal", "-wal", "-shm"}) fs::remove(temp_ + suffix, ec);
    }
    if (lock_ >= 0) ::close(lock_);
  }
  const std::string& temp() const { return temp_; }
  // Gives the finished database its name; an empty file of that name is replaced,
  // anything else that appeared meanwhile is not.
  void Finish() {
    if (::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) != 0) {
      const int err = errno;
      const bool emptyTarget = err == EEXIST && fs::is_regular_file(target_) && fs::file_size(target_) == 0;
      if (!emptyTarget || std::rename(temp_.c_str(), target_.c_str()) != 0)
        throw std::runtime_error(
            Fmt(Tr("Database {} cannot be created: {}"), {target_, std::strerror(emptyTarget ? errno : err)}));
    }
    temp_.clear();
    ::close(lock_);
    lock_ = -1;
  }

 private:
  static std::string TempPrefix(const fs::path& target) { return "." + target.filename().string() + ".init-"; }

  // Removes what killed inits of the same target left: temporary databases (with their
  // -wal, -shm, -journal) whose lock nobody holds. A running init's are left alone.
  static void RemoveStale(const fs::path& target) {
    const fs::path dir = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    const std::string prefix = TempPrefix(target);
    std::set<std::string> bases;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
      std::string name = e.path().filename().string();
      if (name.rfind(prefix, 0) != 0) continue;
      for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const std::string s = suffix;
        if (name.size() > s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0) {
          name.resize(name.size() - s.size());
          break;
        }
      }
      const std::string letters = name.substr(prefix.size());
      if (letters.size() == 6 && std::all_of(letters.begin(), letters.end(), [](unsigned char c) { return std::isalnum(c); }))
        bases.insert(name);
    }
    for (const std::string& base : bases) {
      const fs::path path = dir / base;
      const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
      if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        continue;  // a running init holds it
      }
      if (fd >= 0 || errno == ENOENT)
        for (const char* suffix : {"-journal", "-wal", "-shm", ""}) fs::remove(path.string() + suffix, ec);
      if (fd >= 0) ::close(fd);
    }
  }

  std::string target_;
  std::string temp_;
  int lock_ = -1;
};

int runInit(const Invocation& inv, ProgramStreams& io) {
  // A real installation has its database; init makes SQLite files only.
  if (IsOdbcTarget(inv.database))
    throw std::runtime_error(Tr("init creates only databases in SQLite files; a database on SQL Server is the Vodovi "
                                "installation's (vodovi-sim sql odbc:... simhost/schema/HostSchema.sql creates the "
                                "stand-in host's tables)."));
  if (fs::exists(inv.database) && (!fs::is_regular_file(inv.database) || fs::file_size(inv.database) > 0))
    throw std::runtime_error(Fmt(Tr("Database {} exists already; init only creates a new one."), {inv.database}));
  std::string demoDirectory;
  if (inv.demoDirectory) {
    // The buyers' export folders are stored in the database: an absolute
    // path keeps them valid from any working directory.
    demoDirectory = fs::absolute(*inv.demoDirectory).lexically_normal().string();
    fs::create_directories(demoDirectory);
  }
  InitTarget target(inv.database);
  {
    tsql::Session session(target.temp(), contextOf(inv));
    RegisterHostProcedures(session);
    try {
      if (inv.demoDirectory) {
        // The plug-in is installed by its own installation, as the plug-in
        // browse's command -3 runs it; the demo's settings go into the
        // attributes it creates.
        const PluginEnvironment environment(inv, io);
        PrepareDemoDatabase(session, demoDirectory, inv.documents,
                            ModuleInstallation(session, inv.pluginPath, settingsOf(inv), consoleOf(io)));
      } else {
        // One transaction: the file is synced once instead of after every table.
        runOrThrow(session, "BEGIN TRANSACTION");
        CreateHostSchema(session);
        runOrThrow(session, "COMMIT");
      }
      session.Analyze();
    } catch (...) {
      // the temporary file goes with `target`: a half-made database would only mislead
      session.Execute("IF @@TRANCOUNT > 0 ROLLBACK");
      throw;
    }
  }
  target.Finish();
  io.out << Fmt(Tr("Database {} created."), {inv.database}) << "\n";
  return 0;
}

// Returns a reference so that SetGuiRunner can assign through it. The function-local static is
// null until then, and is initialised on first use, so a call during another file's static
// initialisation also works.
GuiRunner& guiRunner() {
  static GuiRunner runner = nullptr;
  return runner;
}

}  // namespace

PluginEnvironment::PluginEnvironment(const Invocation& inv, const ProgramStreams& io, const std::string& outcomeFile) {
  for (const auto& a : inv.answers) set(AnswerEnvironmentName(a.key), a.value);
  if (!outcomeFile.empty()) set("VODOVI_RUN_OUTCOME", outcomeFile);
  if (inv.saveLog) set("VODOVI_SAVE_LOG", *inv.saveLog);
  if (inv.saveStates) set("VODOVI_SAVE_STATES", *inv.saveStates);
  if (inv.attachment) set("VODOVI_ANSWER_ATTACHMENT", *inv.attachment);
  if (inv.xx) set("VODOVI_HOST_XX", "1");
  if (!io.inIsTerminal) set("VODOVI_HEADLESS", "1");
  if (inv.noWait) set("VODOVI_NO_WAIT", "1");
  if (inv.command == "export") {
    // the host prints the results from the plug-in's records
    set("VODOVI_DOCUMENT_OUTCOMES", "1");
    set("VODOVI_RESULT_LINES", "none");
    set("VODOVI_EXPORT_CHECKS", "1");
    set("VODOVI_EXPORT_STRICT", inv.strict ? "1" : "0");
    set("VODOVI_EXPORT_PREVIEW", !inv.dryRun ? std::string() : *inv.dryRun == "-" ? *inv.dryRun
                                                                : fs::absolute(*inv.dryRun).string());
  }
  set(kAskedOnTerminalVariable, "");  // the host sets it when it asks someone on the terminal
  set("VODOVI_CONSOLE_VERBOSITY", inv.verbosity == Verbosity::Quiet     ? "quiet"
                                  : inv.verbosity == Verbosity::Verbose ? "verbose"
                                                                        : "normal");
}

PluginEnvironment::~PluginEnvironment() {
  // Undone in reverse, which matters when a name was set twice: if X was unset and became 1 and
  // then 2, going backwards restores 1 and then unsets it.
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
    if (it->second)
      setenv(it->first.c_str(), it->second->c_str(), 1);
    else
      unsetenv(it->first.c_str());
  }
}

void PluginEnvironment::set(const std::string& name, const std::string& value) {
  const char* old = std::getenv(name.c_str());
  // The old value is copied before setenv, which may invalidate the pointer from getenv. A null
  // pointer is stored as nullopt, so an unset variable stays distinct from an empty one.
  saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
  setenv(name.c_str(), value.c_str(), 1);
}

std::unique_ptr<tsql::Database> OpenHostDatabase(const Invocation& inv) { return openDatabase(inv); }
HostSettings HostSettingsOf(const Invocation& inv) { return settingsOf(inv); }
void SetGuiRunner(GuiRunner runner) { guiRunner() = runner; }

int RunVodoviSim(const std::vector<std::string>& args, ProgramStreams io) {
  Invocation inv;
  try {
    inv = ParseCommandLine(args);
  } catch (const UsageError& e) {
    io.err << "vodovi-sim: " << e.what() << "\n"
           << (e.command().empty() ? UsageText()
                                   : CommandUsageText(e.command()).substr(0, CommandUsageText(e.command()).find("\n\n")) +
                                         "\n" + Fmt(Tr("(vodovi-sim {} --help lists the options)"), {e.command()}) + "\n");
    return 2;
  }
  try {
    if (inv.command == "help") {
      io.out << (inv.helpFor.empty() ? UsageText() : CommandUsageText(inv.helpFor));
      return 0;
    }
    if (inv.command == "version") return printVersion(inv, io);
    if (inv.command == "org") return runOrg(inv, io);
    if (inv.command == "init") return runInit(inv, io);
    if (inv.command == "sql") return runSql(inv, io);
    if (inv.command == "journal") return runJournal(inv, io);
    if (inv.command == "plugin") return runAdminCommand(inv, io);
    if (inv.command == "action") return runAction(inv, io);
    if (inv.command == "export") return runExport(inv, io);
    if (inv.command == "status") return runStatus(inv, io);
    if (inv.command == "gui") {
      if (!guiRunner()) throw std::runtime_error(Tr("this vodovi-sim is built without windows"));
      return guiRunner()(inv, io);
    }
  } catch (const std::exception& e) {
    io.err << "vodovi-sim: " << RenderHostText(e.what(), io.errIsTerminal) << '\n';
    return 1;
  }
  return 2;
}

}  // namespace simhost
