// The window host keeps its database locks through every file and folder
// dialog: each is shown on the folder that holds the open database (once with
// a transaction of the host open), then another vodovi-sim process commits.
// The host's entries in /proc/locks stay as they were, its write-ahead log is
// never deleted under it, and each side reads what the other committed.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <fstream>
#include <unistd.h>

#include "GuiHostFixture.h"
#include "export/qt/frAkceListQt.h"
#include "framework/qt/frmPreklady.h"
#include "framework/qt/plgDialogSouboru.h"
#include "gui/GuiTestSupport.h"

using namespace guitest;

namespace {

// This process's lines of /proc/locks without their running numbers.
// /proc/locks is produced as it is read: while other processes take and drop
// locks, a read in several parts can repeat or skip a line. One read() into a
// buffer large enough for the whole table gives one consistent table; two equal
// tables in a row settle the rare case that even that read was cut.
std::string LockTable() {
  std::string table(std::size_t{4} << 20, '\0');
  const int fd = ::open("/proc/locks", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  const ssize_t n = ::read(fd, table.data(), table.size());
  ::close(fd);
  table.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return table;
}

std::multiset<std::string> OwnLocks() {
  std::string table = LockTable();
  for (int i = 0; i < 5; ++i) {
    std::string again = LockTable();
    if (again == table) break;
    table = std::move(again);
  }
  std::multiset<std::string> own;
  std::istringstream in(table);
  const std::string pid = std::to_string(::getpid());
  for (std::string line; std::getline(in, line);) {
    std::istringstream f(line);
    std::string number, kind, advisory, mode, owner, rest;
    f >> number >> kind >> advisory >> mode >> owner;
    std::getline(f, rest);
    if (owner == pid) own.insert(kind + " " + mode + rest);
  }
  return own;
}

// Descriptors of this process whose file was deleted under it.
std::vector<std::string> DeletedOpenFiles(const std::string& stem) {
  std::vector<std::string> deleted;
  for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const std::string target = fs::read_symlink(e.path(), ec).string();
    if (!ec && target.find(stem) != std::string::npos && target.find("(deleted)") != std::string::npos)
      deleted.push_back(target);
  }
  return deleted;
}

// Runs in the dialog's own loop: waits until its model has listed the folder
// (and had a moment for types and icons), then cancels it.
void ListFolderAndCancel(QWidget* modal, const QString& folder, QString& seen) {
  auto* dialog = qobject_cast<QFileDialog*>(modal);
  ASSERT_NE(dialog, nullptr) << modal->objectName().toStdString();
  seen = dialog->objectName();
  auto* model = dialog->findChild<QFileSystemModel*>();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(folder).canonicalPath());
  const QModelIndex root = model->index(folder);
  EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount(root) > 0; }, 5000));
  // Every entry's type and icon, as the detail view shows them.
  for (int r = 0; r < model->rowCount(root); ++r) {
    model->data(model->index(r, 0, root), Qt::DecorationRole);
    model->data(model->index(r, 2, root), Qt::DisplayRole);
  }
  QTest::qWait(300);
  dialog->reject();
}

TEST_F(GuiExport, FileDialogsLeaveTheHostsDatabaseLocksAlone) {
  ASSERT_EQ(init("locks"), 0);
  const std::string db = (root_ / "locks.db").string();
  auto host = openGui("locks", {"--plugin", kModule});
  host->window.show();
  tsql::Database& session = *host->session;
  auto hostReads = [&](const std::string& sql) {
    const tsql::BatchResult r = session.Execute(sql);
    return r.ok() && r.lastResult && !r.lastResult->rows.empty() ? r.lastResult->rows[0][0].asText() : "?";
  };
  ASSERT_NE(hostReads("SELECT Nazev FROM TabCisOrg WHERE CisloOrg = 110"), "?");
  // The save dialog starts in the working folder: the database's.
  const fs::path before = fs::current_path();
  fs::current_path(root_);
  const QString folder = QString::fromStdString(root_.string());

  struct Dialog {
    const char* name;
    std::function<void()> open;
  };
  // The result list disables the other windows while it is open: it comes last.
  std::unique_ptr<TAkceList> list;
  const Dialog dialogs[] = {
      {"DirectoryDialogHe",
       [&] {
         TDirectoryDialogHe d;
         d.DirName = folder;
         d.Execute(&host->window);
       }},
      {"VyberPrilohy",
       [&] {
         TplgZadaniDialogu zadani;
         zadani.Jmeno = QStringLiteral("VyberPrilohy");
         zadani.Titulek = QStringLiteral("Výběr přílohy");
         plgVyberSouboru(&host->window, zadani);
       }},
      {"SaveDialog1",
       [&] {
         if (!list)
           list = std::make_unique<TAkceList>("Export EDI faktur", std::vector<Variant>{"Doklad", 100, "Popis", 500},
                                              0, 1, nullptr, std::make_unique<TAkceListQtView>());
         TfrmAkceList& okno = *static_cast<TAkceListQtView*>(list->View())->Okno();
         okno.Finished();
         QTest::mouseClick(okno.tbSave, Qt::LeftButton);
       }},
  };
  // A batch of the other process, from a file.
  auto theyRun = [&](const std::string& sql, int* status) {
    const fs::path file = root_ / "jinde.sql";
    std::ofstream(file) << sql;
    return sim({"sql", db, file.string()}, status);
  };
  int round = 0;
  for (const Dialog& d : dialogs) {
    for (bool inTransaction : {false, true}) {
      SCOPED_TRACE(std::string(d.name) + (inTransaction ? " in a transaction" : ""));
      ++round;
      if (inTransaction) {
        ASSERT_TRUE(session.Execute("BEGIN TRAN").ok());
        ASSERT_NE(hostReads("SELECT COUNT(*) FROM TabDokladyZbozi"), "?");
      }
      const auto locks = OwnLocks();
      ASSERT_FALSE(locks.empty()) << "the host holds no lock on its database";
      QString seen;
      WhenModal([&](QWidget* m) { ListFolderAndCancel(m, folder, seen); });
      d.open();
      EXPECT_EQ(seen, QLatin1String(d.name));
      EXPECT_EQ(OwnLocks(), locks);
      if (inTransaction) {
        ASSERT_TRUE(session.Execute("COMMIT").ok());
      }

      // Another process commits; then the host does.
      const std::string theirs = "jinde " + std::to_string(round), ours = "zde " + std::to_string(round);
      int status = -1;
      theyRun("UPDATE TabCisOrg SET Nazev = N'" + theirs + "' WHERE CisloOrg = 110", &status);
      ASSERT_EQ(status, 0);
      EXPECT_TRUE(DeletedOpenFiles("locks.db").empty());
      EXPECT_TRUE(fs::exists(db + "-wal"));
      EXPECT_EQ(hostReads("SELECT Nazev FROM TabCisOrg WHERE CisloOrg = 110"), theirs);
      ASSERT_TRUE(session.Execute("UPDATE TabCisOrg SET Nazev = N'" + ours + "' WHERE CisloOrg = 110").ok());
      const std::string read = theyRun("SELECT Nazev FROM TabCisOrg WHERE CisloOrg = 110", &status);
      EXPECT_NE(read.find(ours), std::string::npos) << read;
      EXPECT_TRUE(DeletedOpenFiles("locks.db").empty());
    }
  }
  list.reset();
  fs::current_path(before);
}

}  // namespace
