// The test browse page: rows of TabTestEditace and their editing actions.
#include "simhost/gui/TestBrowsePage.h"

#include <QAction>
#include <QHeaderView>
#include <QKeySequence>
#include <QTableWidget>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "simhost/ConsoleText.h"
#include "simhost/SimVodovi.h"
#include "simhost/bridge/TsqlSession.h"
#include "simhost/gui/BrowseSelection.h"
#include "testing/editace/TestEditace.h"

namespace simhost {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

TestBrowsePage::TestBrowsePage(tsql::Database& session, const Invocation& inv, ProgramStreams& io,
                               HostDialogs& dialogs, QWidget* parent)
    : QWidget(parent), session_(session), inv_(inv), io_(io), dialogs_(dialogs) {
  setObjectName(QStringLiteral("TestBrowse"));
  const tsql::BatchResult r = session_.Execute(testeditace::SqlTabulky());
  if (!r.ok()) io_.err << "vodovi-sim: testovací tabulka: " << r.errors.front().message << '\n';

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(4, 4, 4, 4);
  const auto akce = [this, bar](const char* text, const char* name, const QKeySequence& key) {
    auto* a = new QAction(QString::fromUtf8(text), this);
    a->setObjectName(QLatin1String(name));
    if (!key.isEmpty()) a->setShortcut(key);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(a);
    auto* b = new QToolButton(this);
    b->setDefaultAction(a);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(b);
    return a;
  };
  NewAction = akce("Nový", "ActionNew", QKeySequence(Qt::Key_F2));
  EditAction = akce("Oprava", "ActionEdit", QKeySequence());
  DeleteAction = akce("Zrušit", "ActionDelete", QKeySequence(Qt::Key_Delete));
  bar->addStretch();
  connect(NewAction, &QAction::triggered, this, [this] { RunNew(); });
  connect(EditAction, &QAction::triggered, this, [this] { RunEdit(); });
  connect(DeleteAction, &QAction::triggered, this, [this] { RunDelete(); });
  layout->addLayout(bar);

  Table = new QTableWidget(this);
  Table->setObjectName(QStringLiteral("TestBrowseTable"));
  Table->setSelectionBehavior(QAbstractItemView::SelectRows);
  Table->setSelectionMode(QAbstractItemView::ExtendedSelection);
  Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Table->setAlternatingRowColors(true);
  Table->verticalHeader()->setVisible(false);
  Table->horizontalHeader()->setStretchLastSection(true);
  // Enter (or a double click) edits the current row, as in the host's browses.
  connect(Table, &QTableWidget::cellDoubleClicked, this, [this] { RunEdit(); });
  connect(Table, &QTableWidget::itemSelectionChanged, this, [this] {
    if (OnRowsChanged) OnRowsChanged();
  });
  auto* enter = new QAction(this);
  enter->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
  enter->setShortcutContext(Qt::WidgetShortcut);
  Table->addAction(enter);
  connect(enter, &QAction::triggered, this, [this] { RunEdit(); });
  layout->addWidget(Table, 1);
  Reload();
}

void TestBrowsePage::Reload(const Variant& key) {
  std::optional<std::int64_t> current;
  if (!key.isNullOrEmpty()) current = key.asInt();
  else if (Table->currentRow() >= 0 && Table->item(Table->currentRow(), 0))
    current = Table->item(Table->currentRow(), 0)->text().toLongLong();
  // The linked organisation by its number, the stock card by its registration number.
  const tsql::BatchResult r = session_.Execute(
      "SELECT t.ID, t.Kod, t.Nazev, t.Mnozstvi, t.Aktivni, t.Poradi, o.CisloOrg, k.RegCis, t.BlokovaniEditoru, "
      "t.Zmenil FROM TabTestEditace t LEFT JOIN TabCisOrg o ON o.ID = t.IDOrg "
      "LEFT JOIN TabKmenZbozi k ON k.ID = t.IDKmenZbozi ORDER BY t.ID");
  if (!r.ok() || !r.lastResult) return;
  const QStringList headers{QStringLiteral("ID"),        QStringLiteral("Kód"),     QStringLiteral("Název"),
                            QStringLiteral("Množství"),  QStringLiteral("Aktivní"), QStringLiteral("Pořadí"),
                            QStringLiteral("Organizace"), QStringLiteral("Karta"), QStringLiteral("Blokováno"),
                            QStringLiteral("Změnil")};
  QSignalBlocker block(Table);
  Table->clear();
  Table->setColumnCount(static_cast<int>(headers.size()));
  Table->setHorizontalHeaderLabels(headers);
  const auto& rows = r.lastResult->rows;
  Table->setRowCount(static_cast<int>(rows.size()));
  int currentRow = rows.empty() ? -1 : 0;
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    for (int c = 0; c < headers.size(); ++c) {
      const Variant& v = rows[i][c];
      QString text;
      if (v.isNullOrEmpty())
        text.clear();
      else if (v.kind() == Variant::Kind::Decimal)
        text = q(v.asDecimal().round(3).toFixed(3));
      else if (c == 4)
        text = v.asBool() ? QStringLiteral("ano") : QStringLiteral("ne");
      else
        text = q(v.asText());
      auto* item = new QTableWidgetItem(text);
      if (c == 0 || c == 3 || c == 5 || c == 6) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      Table->setItem(i, c, item);
    }
    if (current && rows[i][0].asInt() == *current) currentRow = i;
  }
  Table->resizeColumnsToContents();
  if (currentRow >= 0) Table->setCurrentCell(currentRow, 1);
  block.unblock();
  if (OnRowsChanged) OnRowsChanged();
}

std::vector<std::int64_t> TestBrowsePage::MarkedKeys() const {
  std::vector<std::int64_t> marked;
  for (int row : MarkedRows(*Table))
    if (Table->item(row, 0)) marked.push_back(Table->item(row, 0)->text().toLongLong());
  std::sort(marked.begin(), marked.end());
  if (marked.size() < 2) marked.clear();
  return marked;
}

bool TestBrowsePage::SelectRow(std::int64_t id) {
  for (int i = 0; i < Table->rowCount(); ++i)
    if (Table->item(i, 0) && Table->item(i, 0)->text().toLongLong() == id) {
      Table->setCurrentCell(i, 1);
      return true;
    }
  return false;
}

void TestBrowsePage::RunNew() { run(0); }
void TestBrowsePage::RunEdit() { run(1); }
void TestBrowsePage::RunDelete() { run(2); }

void TestBrowsePage::run(int which) {
  if (running_) return;
  running_ = true;
  HostSettings settings = HostSettingsOf(inv_);
  settings.browseNumber = testeditace::kCisloPrehledu;
  settings.browseTableName = testeditace::kTabulka;
  const int row = Table->currentRow();
  if (row >= 0 && Table->item(row, 0)) settings.currentRecordKey = Variant(static_cast<std::int64_t>(Table->item(row, 0)->text().toLongLong()));
  for (std::int64_t k : MarkedKeys())
    settings.markedRecordKeys += (settings.markedRecordKeys.empty() ? "" : ",") + std::to_string(k);
  HostConsole console{io_.err, io_.in, io_.errIsTerminal, false, &dialogs_};
  ComPtr<SimVodovi> host = SimVodovi::Create(session_, settings, console);
  try {
    const testeditace::TAkce akce[] = {testeditace::TAkce::Novy, testeditace::TAkce::Oprava,
                                       testeditace::TAkce::Zruseni};
    testeditace::SpustAkci(Vodovi(host.get()), akce[which]);
  } catch (const std::exception& e) {
    io_.err << "Chyba: " << RenderHostText(e.what(), io_.errIsTerminal) << '\n';
    dialogs_.Message("Chyba", e.what());
  }
  host.reset();
  running_ = false;
  // The browse follows the rows the editor saved or moved to.
  Reload(settings.currentRecordKey);
}

}  // namespace simhost
