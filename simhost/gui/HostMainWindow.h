// The stand-in host's main window: browse 29 of issued invoices and credit
// notes with marking and the browse's external actions, the plug-in commands
// of browse 871, and the organisations' attribute page. The plug-in runs in
// this process, so its own windows appear over this one.
#pragma once

#include <QMainWindow>
#include <memory>
#include <string>
#include <vector>

#include "simhost/CommandLine.h"
#include "simhost/VodoviSim.h"
#include "simhost/gui/HostDialogsQt.h"

class QAction;
class QLabel;
class QMenu;
class QTabWidget;
class QTableWidget;

namespace tsql {
class Database;
}

namespace simhost {

class OrganizationPage;
class TestBrowsePage;

// One external action of a browse as TabExtKom registers it.
struct BrowseAction {
  int id = 0;
  std::string caption;  // Popis
  std::string submenu;  // NazevPodmenu; empty: top level
};

class HostMainWindow : public QMainWindow {
 public:
  HostMainWindow(tsql::Database& session, const Invocation& inv, ProgramStreams& io);
  ~HostMainWindow() override;

  // Reads browse 29 again, keeping the marked rows and the current row.
  void RefreshBrowse();
  // Marks every row of the browse.
  void MarkAll();
  // Runs an external action of browse 29 on the current and marked rows.
  void RunBrowseAction(int extKomId);
  // Runs an administration command of browse 871 (-1, -3, -2, -5, -6, -7).
  void RunPluginCommand(int command);

  std::vector<std::int64_t> MarkedKeys() const;
  std::optional<std::int64_t> CurrentKey() const;
  // The menu entry of an external action by its caption ("Export faktury EDI...").
  QAction* BrowseActionEntry(const QString& caption) const;

  QTabWidget* Pages = nullptr;
  QTableWidget* Browse = nullptr;
  OrganizationPage* Organizations = nullptr;
  TestBrowsePage* TestBrowse = nullptr;  // with --test-browse only
  QMenu* ActionsMenu = nullptr;
  QMenu* PluginMenu = nullptr;

 private:
  void buildActionsMenu();
  void runPlugin(HostSettings settings);
  void updateStatus();

  tsql::Database& session_;
  const Invocation& inv_;
  ProgramStreams& io_;
  std::unique_ptr<HostDialogsQt> dialogs_;
  QLabel* status_ = nullptr;
  bool refreshRequested_ = false;
  bool running_ = false;
};

}  // namespace simhost
