// The test browse of vodovi-sim gui --test-browse: the rows of the test-only
// table TabTestEditace with its New, Edit and Delete actions, which open the
// framework's record editor over this host. The plug-in has no tables of its
// own; this page shows its record editing on one made for trying it.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

#include "simhost/CommandLine.h"
#include "simhost/HostSettings.h"
#include "simhost/VodoviSim.h"

class QAction;
class QTableWidget;

namespace tsql {
class Database;
}

namespace simhost {

class TestBrowsePage : public QWidget {
 public:
  // Creates the test table and its browse definition when the database lacks them.
  TestBrowsePage(tsql::Database& session, const Invocation& inv, ProgramStreams& io, HostDialogs& dialogs,
                 QWidget* parent);

  // Reads the rows again and puts the cursor on the row of `key` (when given).
  void Reload(const Variant& key = Variant::null());
  // Runs New, Edit or Delete on the current and marked rows.
  void RunNew();
  void RunEdit();
  void RunDelete();
  bool SelectRow(std::int64_t id);
  // The keys of the marked rows: the selected ones when more than one is
  // selected (one selected row is the current one, not a marking).
  std::vector<std::int64_t> MarkedKeys() const;

  // Called after the rows were read again or the selection changed.
  std::function<void()> OnRowsChanged;

  QTableWidget* Table = nullptr;
  QAction* NewAction = nullptr;
  QAction* EditAction = nullptr;
  QAction* DeleteAction = nullptr;

 private:
  void run(int which);
  tsql::Database& session_;
  const Invocation& inv_;
  ProgramStreams& io_;
  HostDialogs& dialogs_;
  bool running_ = false;
};

}  // namespace simhost
