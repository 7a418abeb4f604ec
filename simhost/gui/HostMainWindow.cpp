// The stand-in host's main window: browse, menus, running the plug-in.
#include "simhost/gui/HostMainWindow.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <map>
#include <set>

#include "simhost/ConsoleText.h"
#include "simhost/PluginSession.h"
#include "simhost/gui/BrowseSelection.h"
#include "simhost/bridge/TsqlSession.h"
#include "simhost/gui/OrganizationPage.h"
#include "simhost/gui/TestBrowsePage.h"

namespace simhost {

namespace {

// Shows the issued invoices and credit notes of the host database in a table, offers the external
// actions registered for them, and runs the plug-in with the current and marked records. A menu
// entry leads to RunBrowseAction or RunPluginCommand, which fill a HostSettings and pass it to
// runPlugin; that call blocks until the plug-in has finished, then reads the table and the
// organisation page again. Marks are the table's selection and are carried across a reload by
// record key, not by row number. The key is read back from the text of column 0, so that column
// must remain the plain ID.
constexpr int kIssuedDocumentsBrowse = 29;

QString q(const std::string& s) { return QString::fromStdString(s); }

// The declared column type is needed besides the value, because a date and a datetime arrive as
// the same kind of Variant.
QString cellText(const Variant& v, const std::string& type) {
  if (v.isNullOrEmpty()) return {};
  switch (v.kind()) {
    case Variant::Kind::Decimal: return q(v.asDecimal().toFixed(2));
    case Variant::Kind::Date: {
      const DateTime d = v.asDate();
      QString t = QString::asprintf("%02d.%02d.%04d", d.day, d.month, d.year);
      // The time is added only to a datetime that is not exactly midnight: 14:07 is shown after
      // the date, 00:00:00 leaves the date alone. Seconds are tested but not printed.
      if (type == "datetime" && (d.hour || d.minute || d.second)) t += QString::asprintf(" %02d:%02d", d.hour, d.minute);
      return t;
    }
    default: return q(v.asText());
  }
}

// sql is pasted into the SELECT list as it stands and may use the table aliases of RefreshBrowse;
// number aligns the cells to the right.
struct Column {
  const char* caption;
  const char* sql;
  bool number;
};

// The browse's columns; the first is the row key.
const std::vector<Column>& browseColumns(bool withExportStamp) {
  // Both lists are built once and live until the program ends, so the returned reference stays
  // valid.
  static const std::vector<Column> base{
      {"ID", "dz.ID", true},
      {"Doklad", "dz.ParovaciZnak", false},
      {"Druh", "CASE dz.DruhPohybuZbo WHEN 13 THEN N'Faktura' WHEN 14 THEN N'Dobropis' ELSE N'' END", false},
      {"Odběratel", "o.Nazev", false},
      {"Datum pořízení", "dz.DatPorizeni_X", false},
      {"DUZP", "dz.DUZP_X", false},
      {"Splatnost", "dz.Splatnost_X", false},
      {"Celkem Kč", "dz.SumaKc", true},
      {"Celkem val.", "dz.SumaVal", true},
      {"Měna", "dz.Mena", false},
  };
  static std::vector<Column> stamped = [] {
    std::vector<Column> c = base;
    // Added at the end, so the other columns keep their positions. The alias e exists only when
    // RefreshBrowse joins the extension table, which it decides by the same flag.
    c.push_back({"Datum exportu EDI", "e._DatumExpEDI", false});
    return c;
  }();
  return withExportStamp ? stamped : base;
}

}  // namespace

// session, inv and io are kept as references, so they must outlive the window.
HostMainWindow::HostMainWindow(tsql::Database& session, const Invocation& inv, ProgramStreams& io)
    : session_(session), inv_(inv), io_(io) {
  setObjectName(QStringLiteral("HostMainWindow"));
  setWindowTitle(QStringLiteral("Vodovi - ") + q(inv.database));
  resize(1100, 620);
  // Created before the pages, because the test browse page is given a reference to it.
  dialogs_ = std::make_unique<HostDialogsQt>(this, [this] { refreshRequested_ = true; });

  Pages = new QTabWidget(this);
  Pages->setObjectName(QStringLiteral("Pages"));
  Browse = new QTableWidget(Pages);
  Browse->setObjectName(QStringLiteral("Browse29"));
  Browse->setSelectionBehavior(QAbstractItemView::SelectRows);
  Browse->setSelectionMode(QAbstractItemView::ExtendedSelection);
  Browse->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Browse->setAlternatingRowColors(true);
  Browse->verticalHeader()->setVisible(false);
  Browse->horizontalHeader()->setStretchLastSection(true);
  connect(Browse, &QTableWidget::itemSelectionChanged, this, [this] { updateStatus(); });
  Pages->addTab(Browse, QStringLiteral("Vydané faktury a dobropisy (přehled 29)"));
  Organizations = new OrganizationPage(session_, Pages);
  Pages->addTab(Organizations, QStringLiteral("Organizace – atributy"));
  if (inv.testBrowse) {
    TestBrowse = new TestBrowsePage(session_, inv, io, *dialogs_, Pages);
    Pages->addTab(TestBrowse, QStringLiteral("Testovací přehled (TabTestEditace)"));
    TestBrowse->OnRowsChanged = [this] {
      // status_ is null until the label is created further down; a change reported before that is
      // dropped.
      if (status_) updateStatus();
    };
  }
  // The status bar counts the rows of the page that is open.
  connect(Pages, &QTabWidget::currentChanged, this, [this] {
    if (status_) updateStatus();
  });
  setCentralWidget(Pages);

  QMenu* browseMenu = menuBar()->addMenu(QStringLiteral("&Přehled"));
  QAction* markAll = browseMenu->addAction(QStringLiteral("Označit &vše"));
  markAll->setObjectName(QStringLiteral("MarkAll"));
  markAll->setShortcut(QKeySequence::SelectAll);
  connect(markAll, &QAction::triggered, this, [this] { MarkAll(); });
  QAction* unmark = browseMenu->addAction(QStringLiteral("&Zrušit označení"));
  // This clears the marks but leaves the current row, so an action started afterwards still gets a
  // current record.
  connect(unmark, &QAction::triggered, Browse, &QTableWidget::clearSelection);
  QAction* refresh = browseMenu->addAction(QStringLiteral("&Obnovit"));
  refresh->setShortcut(QKeySequence::Refresh);
  connect(refresh, &QAction::triggered, this, [this] { RefreshBrowse(); });
  browseMenu->addSeparator();
  QAction* quit = browseMenu->addAction(QStringLiteral("&Konec"));
  connect(quit, &QAction::triggered, this, &QWidget::close);

  ActionsMenu = menuBar()->addMenu(QStringLiteral("&Externí akce"));
  ActionsMenu->setObjectName(QStringLiteral("ActionsMenu29"));
  PluginMenu = menuBar()->addMenu(QStringLiteral("P&luginy (přehled 871)"));
  PluginMenu->setObjectName(QStringLiteral("PluginMenu871"));
  // These negative numbers travel in externalActionId, the same field that carries the ID of a
  // registered action; the browse number set beside it differs too.
  const std::pair<int, const char*> commands[] = {
      {-1, "Instalace pluginu..."},         {-3, "Automatická instalace pluginu"},
      {-2, "O pluginu..."},                 {-6, "Překlady - do jazykových knihoven..."},
      {-5, "Překlady - na překladový portál..."}, {-7, "Odinstalace pluginu..."},
  };
  for (const auto& [command, caption] : commands) {
    QAction* a = PluginMenu->addAction(QString::fromUtf8(caption));
    a->setObjectName(QStringLiteral("PluginCommand%1").arg(command));
    // The number is copied into the lambda, because the loop variable is gone by the time the
    // entry is clicked.
    connect(a, &QAction::triggered, this, [this, command = command] { RunPluginCommand(command); });
  }

  // The label has to exist before RefreshBrowse below, whose updateStatus writes to it without a
  // check.
  status_ = new QLabel(this);
  statusBar()->addWidget(status_, 1);

  buildActionsMenu();
  RefreshBrowse();
}

HostMainWindow::~HostMainWindow() = default;

// Runs at start and again after each plug-in command, so it first takes down what the previous
// call built.
void HostMainWindow::buildActionsMenu() {
  ActionsMenu->clear();
  // Without this each rebuild would add another toolbar beside the old one.
  for (QToolBar* t : findChildren<QToolBar*>()) delete t;
  // Sorting by submenu name puts the entries without a submenu first; ISNULL turns a missing name
  // into the empty text that means top level.
  const tsql::BatchResult r = session_.Execute(
      "SELECT ID, Popis, ISNULL(NazevPodmenu, N'') FROM TabExtKom WHERE IdBrowse = " +
      std::to_string(kIssuedDocumentsBrowse) + " ORDER BY NazevPodmenu, PoradiVPodmenu, ID");
  std::vector<BrowseAction> actions;
  // A failed query is treated like an empty one and ends in the disabled entry below.
  if (r.ok() && r.lastResult)
    for (const auto& row : r.lastResult->rows)
      actions.push_back({static_cast<int>(row[0].asInt()), row[1].asText(), row[2].asText()});
  QToolBar* bar = addToolBar(QStringLiteral("Akce"));
  bar->setObjectName(QStringLiteral("ActionsToolBar"));
  std::map<std::string, QMenu*> submenus;
  for (const BrowseAction& a : actions) {
    QMenu* into = ActionsMenu;
    if (!a.submenu.empty()) {
      // The reference points at the map's slot, so the submenu made for the first action of a name
      // is found again by the next one.
      auto& m = submenus[a.submenu];
      if (!m) m = ActionsMenu->addMenu(q(a.submenu));
      into = m;
    }
    QAction* entry = into->addAction(q(a.caption));
    entry->setObjectName(QStringLiteral("ExtAkce%1").arg(a.id));
    // The ID is captured by value; the actions vector ends with this method.
    connect(entry, &QAction::triggered, this, [this, id = a.id] { RunBrowseAction(id); });
    // The toolbar shares the menu's QAction, so both trigger the same call. It is flat: actions
    // from submenus stand in it directly.
    bar->addAction(entry);
  }
  if (actions.empty()) {
    QAction* none = ActionsMenu->addAction(QStringLiteral("(žádné akce – plugin není nainstalován)"));
    none->setEnabled(false);
  }
}

// The text must equal the caption exactly, dots and ampersands included. The first match wins, and
// null means there is none.
QAction* HostMainWindow::BrowseActionEntry(const QString& caption) const {
  for (QAction* a : ActionsMenu->findChildren<QAction*>())
    if (a->text() == caption) return a;
  for (QMenu* m : ActionsMenu->findChildren<QMenu*>())
    for (QAction* a : m->actions())
      if (a->text() == caption) return a;
  return nullptr;
}

void HostMainWindow::RefreshBrowse() {
  // Marks and current row are noted as keys before the table is emptied. If keys 5, 7, 9 fill rows
  // 0 to 2 with 9 marked and 7 disappears, the mark moves to row 1; the key of a vanished record
  // is dropped.
  std::set<std::int64_t> marked;
  for (std::int64_t k : MarkedKeys()) marked.insert(k);
  const std::optional<std::int64_t> current = CurrentKey();

  // The stamp column may be absent from the database, and a query naming it would then fail.
  const bool stamped = session_.HasColumn("TabDokladyZbozi_EXT", "_DatumExpEDI");
  const auto& columns = browseColumns(stamped);
  std::string sql = "SELECT ";
  for (std::size_t i = 0; i < columns.size(); ++i) sql += (i ? ", " : "") + std::string(columns[i].sql);
  // Outer joins keep documents that have no organisation or no extension row.
  sql += " FROM TabDokladyZbozi dz LEFT OUTER JOIN TabCisOrg o ON o.CisloOrg = dz.CisloOrg";
  if (stamped) sql += " LEFT OUTER JOIN TabDokladyZbozi_EXT e ON e.ID = dz.ID";
  sql += " WHERE dz.DruhPohybuZbo IN (13, 14) ORDER BY dz.ID";
  const tsql::BatchResult r = session_.Execute(sql);
  // Leaving here, before the table is touched, keeps the old rows and marks on screen.
  if (!r.ok()) {
    QMessageBox::critical(this, QStringLiteral("Vodovi - Chyba"), q(r.errors.front().message));
    return;
  }

  // While the table is emptied and refilled, selection signals would run updateStatus, and
  // MarkedKeys reads the key cell of each marked row without a null check.
  QSignalBlocker block(Browse);
  Browse->clear();
  Browse->setColumnCount(static_cast<int>(columns.size()));
  QStringList headers;
  for (const Column& c : columns) headers << QString::fromUtf8(c.caption);
  Browse->setHorizontalHeaderLabels(headers);
  // No result set counts as zero rows, so the loop below, which dereferences lastResult, is not
  // entered.
  const auto& rows = r.lastResult ? r.lastResult->rows : std::vector<std::vector<Variant>>{};
  Browse->setRowCount(static_cast<int>(rows.size()));
  int currentRow = -1;
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
      auto* item = new QTableWidgetItem(cellText(rows[i][c], r.lastResult->types[c]));
      if (columns[c].number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      Browse->setItem(i, c, item);
    }
    const std::int64_t key = rows[i][0].asInt();
    if (current && *current == key) currentRow = i;
  }
  Browse->resizeColumnsToContents();
  // NoUpdate moves the current cell without changing the selection, which here means the marks. If
  // the record is gone, no row is made current at this point.
  if (currentRow >= 0) Browse->setCurrentCell(currentRow, 1, QItemSelectionModel::NoUpdate);
  std::vector<int> markedRows;
  for (int i = 0; i < Browse->rowCount(); ++i)
    if (marked.count(rows[static_cast<std::size_t>(i)][0].asInt())) markedRows.push_back(i);
  MarkRows(*Browse, markedRows);
  block.unblock();
  // The blocked signals did not update the counts, so this is done by hand.
  updateStatus();
}

void HostMainWindow::MarkAll() {
  // The browse is brought to the front, so the marks and their count are visible.
  Pages->setCurrentWidget(Browse);
  Browse->selectAll();
  // Selecting everything need not give a current row; the first one is taken so that an action
  // also gets a current record.
  if (Browse->rowCount() > 0 && !Browse->currentItem()) Browse->setCurrentCell(0, 1, QItemSelectionModel::NoUpdate);
}

std::vector<std::int64_t> HostMainWindow::MarkedKeys() const {
  std::vector<std::int64_t> keys;
  for (int row : MarkedRows(*Browse)) keys.push_back(Browse->item(row, 0)->text().toLongLong());
  // Sorting by key makes the list handed to the plug-in independent of the order in which rows
  // were marked.
  std::sort(keys.begin(), keys.end());
  return keys;
}

// The current row is the one with the cursor and need not be marked. Nothing is returned when
// there is none or its key cell is missing.
std::optional<std::int64_t> HostMainWindow::CurrentKey() const {
  const int row = Browse->currentRow();
  if (row < 0 || !Browse->item(row, 0)) return std::nullopt;
  return Browse->item(row, 0)->text().toLongLong();
}

void HostMainWindow::updateStatus() {
  const QString text = QStringLiteral("Záznamů: %1    Označeno: %2");
  QWidget* page = Pages->currentWidget();
  // TestBrowse is null unless the command line asked for that page.
  if (TestBrowse && page == TestBrowse)
    status_->setText(text.arg(TestBrowse->Table->rowCount()).arg(TestBrowse->MarkedKeys().size()));
  else if (page == Organizations)
    status_->setText(QStringLiteral("Záznamů: %1").arg(Organizations->List->count()));
  else
    status_->setText(text.arg(Browse->rowCount()).arg(MarkedKeys().size()));
}

void HostMainWindow::RunBrowseAction(int extKomId) {
  HostSettings settings = HostSettingsOf(inv_);
  settings.browseNumber = kIssuedDocumentsBrowse;
  settings.externalActionId = extKomId;
  // Without a current row the key stays as HostSettingsOf left it.
  if (auto key = CurrentKey()) settings.currentRecordKey = Variant(*key);
  std::string marked;
  // Keys 12 and 15 give "12,15" with no spaces; with nothing marked the text is empty.
  for (std::int64_t k : MarkedKeys()) marked += (marked.empty() ? "" : ",") + std::to_string(k);
  settings.markedRecordKeys = marked;
  runPlugin(std::move(settings));
}

void HostMainWindow::RunPluginCommand(int command) {
  HostSettings settings = HostSettingsOf(inv_);
  settings.browseNumber = kPluginBrowse;
  settings.externalActionId = command;
  runPlugin(std::move(settings));
  // An installation adds the browse's actions and the attributes.
  buildActionsMenu();
}

// Both kinds of command end here. A failure is either the text RunPluginOnce returns or the
// message of a caught exception, and both are reported the same way.
void HostMainWindow::runPlugin(HostSettings settings) {
  // The plug-in's windows run their own event loop in this process, so a menu entry can fire
  // during a run; the second start is ignored.
  if (running_) return;
  running_ = true;
  refreshRequested_ = false;
  std::optional<std::string> failure;
  {
    // Lives only in this block, so it is destroyed before the failure is shown and the pages are
    // read again.
    const PluginEnvironment environment(inv_, io_);
    // With the dialogs passed in, the plug-in's messages and questions can appear as windows.
    HostConsole console{io_.err, io_.in, io_.errIsTerminal, false, dialogs_.get()};
    try {
      failure = RunPluginOnce(inv_.pluginPath, session_, settings, console);
    } catch (const std::exception& e) {
      failure = e.what();
    }
  }
  running_ = false;
  if (failure) {
    // The text goes to the error stream as well as to a dialog, so it also remains in the console
    // output.
    io_.err << "Chyba: " << RenderHostText(*failure, io_.errIsTerminal) << '\n';
    dialogs_->Message("Chyba", *failure);
  }
  // The export stamps and counters changed; the host shows the rows again.
  RefreshBrowse();
  // Done after a failed run too, since the plug-in may have changed data before it stopped.
  Organizations->Reload();
}

}  // namespace simhost
