// vodovi-bench: cost of the headless invoice export as the host database grows,
// measured against a plain-SQLite floor doing the same database and file work.
// For each size N it builds a demo database (vodovi-sim init --demo --documents N),
// exports every issued document through vodovi-sim and through the floor (each
// in its own child process, so CPU time and peak RSS are the child's alone),
// and prints wall and CPU time per document, peak RSS and the ratios.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "simhost/bridge/TsqlSession.h"

namespace fs = std::filesystem;

namespace {

const char* const kNow = "2026-12-14T09:30:00";

struct Usage {
  double wallSeconds = 0;
  double cpuSeconds = 0;
  double peakRssMiB = 0;
  int status = 0;
};

// Runs a program with its output into `log`; CPU time and peak RSS are the child's.
Usage RunChild(const std::vector<std::string>& argv, const fs::path& log) {
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int in = open("/dev/null", O_RDONLY);
    if (fd >= 0) {
      dup2(fd, STDOUT_FILENO);
      dup2(fd, STDERR_FILENO);
    }
    if (in >= 0) dup2(in, STDIN_FILENO);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage ru{};
  if (wait4(pid, &status, 0, &ru) < 0) throw std::runtime_error("wait4 failed");
  Usage u;
  u.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  u.cpuSeconds = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
                 static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
  u.peakRssMiB = static_cast<double>(ru.ru_maxrss) / 1024.0;
  u.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return u;
}

std::string SelfPath() { return fs::read_symlink("/proc/self/exe").string(); }

std::vector<long long> IssuedDocuments(const fs::path& db) {
  tsql::Session s(db.string(), tsql::HostContext{});
  auto r = s.Execute("SELECT ID FROM TabDokladyZbozi WHERE DruhPohybuZbo IN (13,14) ORDER BY ID");
  if (!r.ok() || !r.lastResult) throw std::runtime_error("cannot list the documents of " + db.string());
  std::vector<long long> ids;
  for (const auto& row : r.lastResult->rows) ids.push_back(row[0].asInt());
  return ids;
}

// ---------------------------------------------------------------- the floor
// Native prepared statements equivalent to the plug-in's per-document reads,
// the message written as temporary file + fsync + rename + folder fsync in the
// buyer's folder, and the buyer's counter and the document's stamp updated in one
// transaction per document.

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st_, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string("floor: ") + sqlite3_errmsg(db) + " in " + sql);
  }
  ~Statement() { sqlite3_finalize(st_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* Bind(long long id) {
    sqlite3_reset(st_);
    sqlite3_bind_int64(st_, 1, id);
    return st_;
  }
  sqlite3_stmt* get() { return st_; }
  void Done(int rc) {
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(std::string("floor: ") + sqlite3_errmsg(db_));
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* st_ = nullptr;
};

// Every column of every row as text, one segment per row.
size_t AppendRows(Statement& st, long long id, std::string& out, const char* tag) {
  sqlite3_stmt* s = st.Bind(id);
  size_t rows = 0;
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    ++rows;
    out += tag;
    for (int i = 0, n = sqlite3_column_count(s); i < n; ++i) {
      out += '+';
      const unsigned char* t = sqlite3_column_text(s, i);
      if (t) out.append(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(s, i)));
    }
    out += "'\r\n";
  }
  st.Done(rc);
  return rows;
}

void Exec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    std::string m = err ? err : "?";
    sqlite3_free(err);
    throw std::runtime_error(std::string("floor: ") + m);
  }
}

int RunFloor(const std::string& dbPath, const std::string& idsFile, const std::string& fromDir, const std::string& toDir) {
  std::vector<long long> ids;
  {
    std::ifstream in(idsFile);
    long long id;
    while (in >> id) ids.push_back(id);
  }
  // The session registers the collations and functions the file's schema names; the work is plain SQLite.
  tsql::Session session(dbPath, tsql::HostContext{});
  sqlite3* db = session.handle();
  Exec(db, "PRAGMA journal_mode=WAL");
  Exec(db, "PRAGMA synchronous=NORMAL");

  Statement header(db,
                   "SELECT dz.ID, dz.ParovaciZnak, dz.DruhPohybuZbo, dz.DatPorizeni, dz.DUZP, dz.Splatnost, dz.Mena, dz.Kurz,"
                   " dz.JednotkaMeny, dz.SumaKc, dz.SumaKcBezDPH, dz.SumaVal, dz.SumaValBezDPH, dz.SumaValPoZao,"
                   " dz.NavaznaObjednavka, dz.PopisDodavky, dz.Poznamka, dzE._DatumExpEDI,"
                   " o.ID, o.CisloOrg, o.Firma, o.UliceSCisly, o.Misto, o.PSC, o.ICO, o.DIC,"
                   " oE._formatExportInvoice, oE._EDIFV_DirectoryMsg, oE._EDIFV_PrefixSouboru, oE._EDIFV_PriponaSouboru,"
                   " oE._EDIFV_NumMsg, oE._EDIOdetteID,"
                   " d.Firma, d.UliceSCisly, d.Misto, d.PSC, d.ICO, d.DIC, dE._EDIOdetteID,"
                   " b.IBANElektronicky, b.CisloUctu, u.KodUstavu, u.SWIFTUstavu,"
                   " (SELECT SUM(s.SlevaCastkaSDPHVal) FROM TabOZSumaceCen s WHERE s.IDDoklad = dz.ID)"
                   " FROM TabDokladyZbozi dz"
                   " LEFT JOIN TabDokladyZbozi_EXT dzE ON dzE.ID = dz.ID"
                   " LEFT JOIN TabCisOrg o ON o.CisloOrg = dz.CisloOrg"
                   " LEFT JOIN TabCisOrg_EXT oE ON oE.ID = o.ID"
                   " LEFT JOIN TabCisOrg d ON d.CisloOrg = 0"
                   " LEFT JOIN TabCisOrg_EXT dE ON dE.ID = d.ID"
                   " LEFT JOIN TabBankSpojeni b ON b.ID = dz.IDBankSpoj"
                   " LEFT JOIN TabPenezniUstavy u ON u.ID = b.IDUstavu"
                   " WHERE dz.ID = ?1");
  Statement items(db,
                  "SELECT pz.Poradi, pz.RegCis, pz.Nazev1, pz.Nazev2, pz.MJ, mjE._EDIFV_MJ, pz.Mnozstvi, pz.SazbaDPH,"
                  " pz.JCbezDaniVal, pz.CCbezDaniValPoS, pz.CCsDPHValPoS, kz.SkupZbo, kz.RegCis, kz.Nazev1, kz.SKP,"
                  " (SELECT bc.BarCode FROM TabBarCodeZbo bc WHERE bc.IDKmenZbo = kz.ID LIMIT 1),"
                  " (SELECT sn.Nazev1 FROM TabSozNa sn WHERE sn.IDKmenZbo = kz.ID LIMIT 1),"
                  " (SELECT dl.ParovaciZnak FROM TabPohybyZbozi p JOIN TabDokladyZbozi dl ON dl.ID = p.IDDoklad"
                  "   WHERE p.ID = pz.IDOldPolozka)"
                  " FROM TabPohybyZbozi pz"
                  " JOIN TabStavSkladu ss ON ss.ID = pz.IDZboSklad"
                  " JOIN TabKmenZbozi kz ON kz.ID = ss.IDKmenZbozi"
                  " LEFT JOIN TabMJ mj ON mj.Kod = pz.MJ"
                  " LEFT JOIN TabMJ_EXT mjE ON mjE.ID = mj.ID"
                  " WHERE pz.IDDoklad = ?1 ORDER BY pz.Poradi");
  Statement vat(db,
                "SELECT sc.SazbaDPH, dph.DruhSazbyDPH, sc.CbezDPHOZ, sc.CDPHOZ, sc.CbezDPHValOZ, sc.CDPHValOZ, sc.CsDPHValOZ"
                " FROM TabOZSumaceCen sc LEFT JOIN TabDPH dph ON dph.Sazba = sc.SazbaDPH WHERE sc.IDDoklad = ?1"
                " ORDER BY sc.Poradi");
  Statement texts(db,
                  "SELECT tp.Poradi, tp.Popis, tp.MJ, tp.Mnozstvi, tp.SazbaDPH, tp.JCbezDaniVal, tp.CCbezDaniValPoS"
                  " FROM TabOZTxtPol tp WHERE tp.IDDoklad = ?1 ORDER BY tp.Poradi");
  Statement counter(db, "UPDATE TabCisOrg_EXT SET _EDIFV_NumMsg = ?2 WHERE ID = ?1");
  Statement stamp(db, "UPDATE TabDokladyZbozi_EXT SET _DatumExpEDI = ?2 WHERE ID = ?1");
  Statement stampInsert(db, "INSERT INTO TabDokladyZbozi_EXT (ID, _DatumExpEDI) VALUES (?1, ?2)");

  size_t written = 0;
  for (long long id : ids) {
    std::string text;
    sqlite3_stmt* h = header.Bind(id);
    if (sqlite3_step(h) != SQLITE_ROW) continue;
    long long orgId = sqlite3_column_int64(h, 18);
    int format = sqlite3_column_int(h, 26);
    auto col = [&](int i) {
      const unsigned char* t = sqlite3_column_text(h, i);
      return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
    };
    std::string dir = col(27), prefix = col(28), ext = col(29), number = col(1);
    long long numMsg = sqlite3_column_int64(h, 30) % 99999 + 1;
    text += "UNH";
    for (int i = 0, n = sqlite3_column_count(h); i < n; ++i) {
      text += '+';
      text += col(i);
    }
    text += "'\r\n";
    sqlite3_reset(h);
    if (format == 9 || dir.empty()) continue;  // the plug-in reports these without a file
    AppendRows(items, id, text, "LIN");
    AppendRows(vat, id, text, "TAX");
    AppendRows(texts, id, text, "FTX");
    text += "UNT'\r\n";

    if (dir.rfind(fromDir, 0) == 0) dir = toDir + dir.substr(fromDir.size());
    if (!dir.empty() && dir.back() != '/') dir += '/';
    char num[8];
    std::snprintf(num, sizeof num, "%05lld", numMsg);
    std::string target = dir + prefix + std::to_string(sqlite3_column_int64(h, 19)) + "_" + num + "_" + number + "." +
                        (ext.empty() ? "GlobInvoice" : ext);
    std::string temp = dir + ".~floor" + std::to_string(id);
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) throw std::runtime_error("floor: cannot write " + temp);
    if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) || fsync(fd) != 0)
      throw std::runtime_error("floor: cannot write " + temp);
    close(fd);

    Exec(db, "BEGIN IMMEDIATE");
    sqlite3_stmt* c = counter.Bind(orgId);
    sqlite3_bind_int64(c, 2, numMsg);
    counter.Done(sqlite3_step(c));
    sqlite3_stmt* s = stamp.Bind(id);
    sqlite3_bind_text(s, 2, "2026-12-14 09:30:00.000", -1, SQLITE_STATIC);
    stamp.Done(sqlite3_step(s));
    if (sqlite3_changes(db) == 0) {
      sqlite3_stmt* si = stampInsert.Bind(id);
      sqlite3_bind_text(si, 2, "2026-12-14 09:30:00.000", -1, SQLITE_STATIC);
      stampInsert.Done(sqlite3_step(si));
    }
    if (std::rename(temp.c_str(), target.c_str()) != 0) throw std::runtime_error("floor: cannot rename " + temp);
    // The new name on the disk before the database records it, as the export must.
    int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dirFd < 0 || fsync(dirFd) != 0) throw std::runtime_error("floor: cannot sync the folder " + dir);
    close(dirFd);
    Exec(db, "COMMIT");
    ++written;
  }
  std::printf("floor: %zu files\n", written);
  return 0;
}

// ---------------------------------------------------------------- the driver

struct Row {
  int n = 0;
  size_t documents = 0;
  Usage project, floor;
};

void CopyTree(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  for (const auto& e : fs::recursive_directory_iterator(from))
    if (e.is_directory()) fs::create_directories(to / fs::relative(e.path(), from));
}

Row Measure(int n, const fs::path& work, const fs::path& sim) {
  Row row;
  row.n = n;
  fs::path dir = work / fs::path("n").concat(std::to_string(n));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path db = dir / "vodovi.db", edi = dir / "edi";
  std::cerr << "N=" << n << ": building the demo database..." << std::endl;
  Usage init = RunChild({sim.string(), "init", db.string(), "--demo", edi.string(), "--documents", std::to_string(n),
                         "--now", kNow},
                        dir / "init.txt");
  if (init.status != 0) throw std::runtime_error("vodovi-sim init failed, see " + (dir / "init.txt").string());
  fs::copy_file(db, dir / "floor.db");
  CopyTree(edi, dir / "floor-edi");

  std::vector<long long> ids = IssuedDocuments(db);
  row.documents = ids.size();
  std::string list;
  {
    std::ofstream out(dir / "ids.txt");
    for (long long id : ids) {
      if (!list.empty()) list += ',';
      list += std::to_string(id);
      out << id << '\n';
    }
  }
  std::cerr << "N=" << n << ": exporting " << ids.size() << " documents through vodovi-sim..." << std::endl;
  row.project = RunChild({sim.string(), "action", db.string(), "--browse", "29", "--action", "ExportEdiInvoices",
                          "--current", std::to_string(ids.front()), "--marked", list, "--now", kNow, "--answer",
                          "Exportovat označené doklady?=yes"},
                         dir / "export.txt");
  // 3: the run ended with ERR lines, as the demo's buyer without an export format gives.
  if (row.project.status != 0 && row.project.status != 3)
    throw std::runtime_error("the export failed, see " + (dir / "export.txt").string());
  std::cerr << "N=" << n << ": the same work by the plain-SQLite floor..." << std::endl;
  row.floor = RunChild({SelfPath(), "--floor", (dir / "floor.db").string(), (dir / "ids.txt").string(), edi.string(),
                        (dir / "floor-edi").string()},
                       dir / "floor.txt");
  if (row.floor.status != 0) throw std::runtime_error("the floor failed, see " + (dir / "floor.txt").string());
  return row;
}

void Print(const Row& r) {
  double d = static_cast<double>(r.documents);
  auto line = [&](const char* who, const Usage& u) {
    std::printf("  %-8s wall %8.3f ms/doc  cpu %8.3f ms/doc  peak RSS %7.1f MiB\n", who, 1000 * u.wallSeconds / d,
                1000 * u.cpuSeconds / d, u.peakRssMiB);
  };
  std::printf("N=%d (%zu issued documents exported)\n", r.n, r.documents);
  line("project", r.project);
  line("floor", r.floor);
  std::printf("  project/floor: wall %.2fx  cpu %.2fx\n", r.project.wallSeconds / r.floor.wallSeconds,
              r.project.cpuSeconds / r.floor.cpuSeconds);
  std::fflush(stdout);
}

std::vector<int> ParseSizes(const std::string& s) {
  std::vector<int> out;
  std::stringstream in(s);
  std::string part;
  while (std::getline(in, part, ','))
    if (!part.empty()) out.push_back(std::stoi(part));
  if (out.empty()) throw std::runtime_error("no sizes given");
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 5 && args[0] == "--floor") return RunFloor(args[1], args[2], args[3], args[4]);
    std::vector<int> sizes = {1000, 4000, 16000};
    fs::path work = fs::temp_directory_path() / "vodovi-bench";
    for (size_t i = 0; i < args.size(); ++i) {
      if (args[i] == "--sizes" && i + 1 < args.size()) sizes = ParseSizes(args[++i]);
      else if (args[i] == "--work" && i + 1 < args.size()) work = args[++i];
      else {
        std::cerr << "usage: vodovi-bench [--sizes N,N,...] [--work DIR]\n";
        return 2;
      }
    }
    fs::path sim = fs::path(SelfPath()).parent_path() / "vodovi-sim";
    std::vector<Row> rows;
    for (int n : sizes) {
      rows.push_back(Measure(n, work, sim));
      Print(rows.back());
    }
    if (rows.size() > 1) {
      const Row &first = rows.front(), &last = rows.back();
      double a = first.project.cpuSeconds / static_cast<double>(first.documents);
      double b = last.project.cpuSeconds / static_cast<double>(last.documents);
      std::printf("CPU per document at N=%d / at N=%d: %.2fx\n", last.n, first.n, b / a);
    }
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "vodovi-bench: " << e.what() << '\n';
    return 1;
  }
}
