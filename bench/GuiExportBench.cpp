// vodovi-gui-bench: the invoice export in the window host against the same
// export headless. For each size N it builds two equal demo databases
// (vodovi-sim init --demo --documents N), exports every issued document once
// through `vodovi-sim action --yes` (a child process) and once from the window
// host's menu in this process on Qt's offscreen platform, the result list
// shown and then hidden, and prints the wall times and their ratio. The window
// run is timed from the menu command to the finished result list, the
// headless one from start to exit of its process.
#include <sys/wait.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "export/frAkceList.h"
#include "export/qt/frAkceListQt.h"
#include "simhost/CommandLine.h"
#include "simhost/VodoviSim.h"
#include "simhost/bridge/TsqlSession.h"
#include "simhost/gui/HostMainWindow.h"

namespace fs = std::filesystem;

namespace {

const char* const kNow = "2026-12-14T09:30:00";
std::string g_bin;

std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// vodovi-sim without a display; its standard output, and its exit status in `status`.
std::string Sim(const std::vector<std::string>& args, int& status) {
  std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= " + Quoted(g_bin + "/vodovi-sim");
  for (const auto& a : args) command += " " + Quoted(a);
  command += " </dev/null 2>/dev/null";
  std::string out;
  status = -1;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    const int rc = pclose(p);
    status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  return out;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void Init(const fs::path& db, int documents) {
  std::error_code ec;
  fs::remove_all(db.parent_path(), ec);
  fs::create_directories(db.parent_path());
  int status = -1;
  Sim({"init", db.string(), "--demo", (db.parent_path() / "edi").string(), "--documents", std::to_string(documents),
       "--now", kNow},
      status);
  if (status != 0) throw std::runtime_error("vodovi-sim init " + db.string() + " failed");
}

double Headless(const fs::path& db) {
  int status = -1;
  std::string ids = Sim({"sql", db.string(), "--ids", "SELECT ID FROM TabDokladyZbozi WHERE DruhPohybuZbo IN (13,14) ORDER BY ID"}, status);
  while (!ids.empty() && (ids.back() == '\n' || ids.back() == '\r')) ids.pop_back();
  const auto start = std::chrono::steady_clock::now();
  Sim({"action", db.string(), "--browse", "29", "--action", "ExportEdiInvoices", "--current", ids.substr(0, ids.find(',')),
       "--marked", ids, "--now", kNow, "--yes"},
      status);
  const double s = Seconds(start);
  // 3: done with error lines (the demo has buyers without a format).
  if (status != 0 && status != 3) throw std::runtime_error("headless export failed");
  return s;
}

// The export from the window host's menu; `hide` clicks "Vypisování výsledku" first.
double Window(const fs::path& db, bool hide) {
  const simhost::Invocation inv = simhost::ParseCommandLine(
      {"gui", db.string(), "--now", kNow, "--plugin", g_bin + "/PlugKorvelFakturyExp.so"});
  auto session = simhost::OpenHostDatabase(inv);
  std::ostringstream out, err;
  std::istringstream in;
  simhost::ProgramStreams io{out, err, in, false, false};
  simhost::HostMainWindow window(*session, inv, io);
  window.show();
  window.MarkAll();
  QAction* action = window.BrowseActionEntry(QStringLiteral("Export faktury EDI..."));
  if (!action) throw std::runtime_error("no export action");
  bool hidden = false;
  double finished = -1;
  const auto start = std::chrono::steady_clock::now();
  // Answers the question, hides the list once, and closes the finished list.
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      if (auto* yes = box->findChild<QAbstractButton*>(QStringLiteral("Ano"))) yes->click();
      return;
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible() || w->objectName() != QLatin1String("AkceList")) continue;
      if (hide && !hidden) {
        if (auto* t = w->findChild<QToolButton*>(QStringLiteral("tbVypisovaniVysledku"))) t->click();
        hidden = true;
      }
      auto* ok = w->findChild<QPushButton*>(QStringLiteral("ButtonOK"));
      if (ok && ok->isEnabled() && ok->text() == QLatin1String("OK")) {
        if (finished < 0) finished = Seconds(start);
        ok->click();
      }
    }
  });
  poll.start();
  action->trigger();
  poll.stop();
  if (finished < 0) throw std::runtime_error("the window export did not finish: " + err.str());
  return finished;
}

// The browse of N rows with every row marked: its refresh (which keeps the
// marks) and reading its marked keys; then a result list of N rows closed.
void Browse(const fs::path& db, int documents) {
  const simhost::Invocation inv = simhost::ParseCommandLine({"gui", db.string(), "--now", kNow});
  auto session = simhost::OpenHostDatabase(inv);
  std::ostringstream out, err;
  std::istringstream in;
  simhost::ProgramStreams io{out, err, in, false, false};
  simhost::HostMainWindow window(*session, inv, io);
  window.show();
  window.MarkAll();
  auto start = std::chrono::steady_clock::now();
  window.RefreshBrowse();
  const double refresh = Seconds(start);
  start = std::chrono::steady_clock::now();
  const std::size_t marked = window.MarkedKeys().size();
  const double keys = Seconds(start);

  auto list = std::make_unique<TAkceList>("Export EDI faktur", std::vector<Variant>{"Doklad", 100, "Popis", 500}, 0,
                                          documents, nullptr, std::make_unique<TAkceListQtView>());
  for (int i = 0; i < documents; ++i) list->AddRadek(TAkceList::StOk, {"FV" + std::to_string(i), "Exportováno"});
  // The user closes the finished list with its OK button: timed from the click.
  QPointer<QPushButton> ok = static_cast<TAkceListQtView*>(list->View())->Okno()->ButtonOK;
  QTimer::singleShot(0, [&] {
    start = std::chrono::steady_clock::now();
    if (ok) ok->click();
  });
  TAkceList::setModalAndKill(list, false);
  const double close = Seconds(start);
  std::printf("%8d %8d %12zu %12.3f %12.3f %12.3f\n", documents, window.Browse->rowCount(), marked, refresh, keys,
              close);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes{2000};
  fs::path work = fs::temp_directory_path() / "vodovi-gui-bench";
  int rounds = 3;
  std::vector<int> browseSizes;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i], v = argv[i + 1];
    if (a == "--sizes") {
      sizes.clear();
      std::stringstream list(v);
      for (std::string n; std::getline(list, n, ',');) sizes.push_back(std::stoi(n));
    } else if (a == "--browse") {
      std::stringstream list(v);
      for (std::string n; std::getline(list, n, ',');) browseSizes.push_back(std::stoi(n));
      sizes.clear();
    } else if (a == "--work") {
      work = v;
    } else if (a == "--rounds") {
      rounds = std::max(1, std::stoi(v));
    } else {
      std::cerr << "usage: vodovi-gui-bench [--sizes N,N] [--browse N,N] [--work DIR] [--rounds R]\n";
      return 2;
    }
  }
  g_bin = fs::canonical("/proc/self/exe").parent_path().string();
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("VODOVI_REGISTRY_DIR", (work / "registry").c_str(), 1);
  int qargc = 1;
  char name[] = "vodovi-gui-bench";
  char* qargv[] = {name, nullptr};
  QApplication app(qargc, qargv);
  try {
    if (!browseSizes.empty())
      std::printf("%8s %8s %12s %12s %12s %12s\n", "N", "rows", "marked", "refresh s", "keys s", "close s");
    for (int n : browseSizes) {
      const fs::path db = work / "db" / "demo.db";
      Init(db, n);
      Browse(db, n);
    }
    if (!sizes.empty())
      std::printf("%8s %12s %12s %12s %10s %10s\n", "N", "headless s", "window s", "hidden s", "window/h", "hidden/h");
    for (int n : sizes) {
      double best[3] = {1e9, 1e9, 1e9};
      for (int r = 0; r < rounds; ++r) {
        const fs::path db = work / "db" / "demo.db";
        Init(db, n);
        best[0] = std::min(best[0], Headless(db));
        Init(db, n);
        best[1] = std::min(best[1], Window(db, false));
        Init(db, n);
        best[2] = std::min(best[2], Window(db, true));
      }
      std::printf("%8d %12.3f %12.3f %12.3f %9.2fx %9.2fx\n", n, best[0], best[1], best[2], best[1] / best[0],
                  best[2] / best[0]);
      std::fflush(stdout);
    }
  } catch (const std::exception& e) {
    std::cerr << "vodovi-gui-bench: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
