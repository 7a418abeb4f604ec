// End to end in the window host: on the demo database every issued document
// is marked in browse 29, "Export faktury EDI..." is started from the menu and
// its question answered in the host's dialog; the result window then lists
// what the headless run of vodovi-sim lists, the files are byte for byte the
// headless run's, and the browse shows the export stamps.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QTimer>
#include <QLineEdit>
#include <QAction>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <sys/wait.h>

#include "gui/GuiTestSupport.h"
#include "simhost/CommandLine.h"
#include "simhost/VodoviSim.h"
#include "simhost/bridge/TsqlSession.h"
#include "simhost/gui/GuiHost.h"
#include "simhost/gui/HostMainWindow.h"
#include "simhost/gui/OrganizationPage.h"
#include "simhost/gui/TestBrowsePage.h"
#include "testing/editace/TestEditace.h"
#include "GuiHostFixture.h"

namespace fs = std::filesystem;
using namespace guitest;

namespace {

struct Entry {
  std::string state, document, text;
  bool operator==(const Entry&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Entry& e) { return o << e.state << " " << e.document << " " << e.text; }

std::map<std::string, std::string> filesUnder(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    files[fs::relative(e.path(), dir).string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

TEST_F(GuiExport, MarkedDocumentsExportAsInTheHeadlessRun) {
  // Two equal demo databases, each with its buyers' folders.
  for (const char* name : {"headless", "gui"}) ASSERT_EQ(init(name), 0) << name;

  // The headless reference.
  const std::string db = (root_ / "headless.db").string();
  std::string ids = sim({"sql", db, "--ids", "SELECT ID FROM TabDokladyZbozi WHERE DruhPohybuZbo IN (13,14) ORDER BY ID"});
  while (!ids.empty() && (ids.back() == '\n' || ids.back() == '\r')) ids.pop_back();
  const std::string first = ids.substr(0, ids.find(','));
  int status = -1;
  const std::string headless = sim({"action", db, "--browse", "29", "--action", "ExportEdiInvoices", "--current", first,
                                    "--marked", ids, "--now", kNow, "--answer", "Exportovat označené doklady?=yes"},
                                   &status);
  std::vector<Entry> expected;
  std::istringstream lines(headless);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    Entry e;
    std::getline(fields, e.state, '\t');
    if (e.state != "OK" && e.state != "WARN" && e.state != "ERR") continue;
    std::getline(fields, e.document, '\t');
    std::getline(fields, e.text);
    expected.push_back(e);
  }
  ASSERT_EQ(expected.size(), 15u) << headless;
  EXPECT_EQ(std::count_if(expected.begin(), expected.end(), [](const Entry& e) { return e.state == "OK"; }), 14);
  const auto error = std::find_if(expected.begin(), expected.end(), [](const Entry& e) { return e.state == "ERR"; });
  ASSERT_NE(error, expected.end());
  EXPECT_EQ(error->text, "Neúspěšné! Neznámý typ exportu na organizaci!");

  // The same in the window host.
  auto host = openGui("gui", {"--plugin", kModule});
  simhost::HostMainWindow& window = host->window;
  window.show();
  window.MarkAll();
  ASSERT_EQ(window.MarkedKeys().size(), 15u);

  QString question;
  std::vector<Entry> shown;
  bool resultWindowSeen = false;
  WhenModal([&](QWidget* m) {
    auto* box = qobject_cast<QMessageBox*>(m);
    ASSERT_NE(box, nullptr);
    question = box->text();
    box->findChild<QAbstractButton*>("Ano")->click();
  });
  // The result window is no dialog: it is found among the windows once the run ends.
  std::function<void()> watch = [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible() || w->objectName() != QLatin1String("AkceList")) continue;
      resultWindowSeen = true;
      auto* ok = w->findChild<QPushButton*>("ButtonOK");
      // Without an interrupt flag the button reads "OK" from the start but is
      // enabled only when the run has ended.
      if (!ok || !ok->isEnabled() || ok->text() != QLatin1String("OK")) break;
      const QAbstractItemModel* rows = w->findChild<QAbstractItemView*>("ListView1")->model();
      const char* names[] = {"OK", "WARN", "ERR"};
      for (int r = 0; r < rows->rowCount(); ++r) {
        auto text = [&](int c) { return rows->index(r, c).data().toString().toStdString(); };
        const int state = rows->index(r, 0).data(Qt::UserRole).toInt();
        if (state >= 0 && state <= 2)
          shown.push_back({names[state], text(0), text(1)});
        else if (!shown.empty())
          shown.back().text += " | " + text(1);
      }
      ok->click();
      return;
    }
    QTimer::singleShot(20, watch);
  };
  QTimer::singleShot(0, watch);
  QAction* action = window.BrowseActionEntry(QStringLiteral("Export faktury EDI..."));
  ASSERT_NE(action, nullptr);
  action->trigger();

  EXPECT_EQ(question, QStringLiteral("Exportovat označené doklady?"));
  EXPECT_TRUE(resultWindowSeen);
  // The two databases write into their own folders; the texts name them.
  auto withoutFolder = [](std::vector<Entry> entries, const fs::path& folder) {
    for (Entry& e : entries)
      for (std::size_t at; (at = e.text.find(folder.string())) != std::string::npos;)
        e.text.replace(at, folder.string().size(), "<demo>");
    return entries;
  };
  EXPECT_EQ(withoutFolder(shown, root_ / "gui"), withoutFolder(expected, root_ / "headless"));
  EXPECT_EQ(filesUnder(root_ / "gui"), filesUnder(root_ / "headless"));
  EXPECT_FALSE(filesUnder(root_ / "gui").empty());

  // The browse was read again: every exported document has its stamp.
  QTableWidget* browse = window.Browse;
  int stampColumn = -1;
  for (int c = 0; c < browse->columnCount(); ++c)
    if (browse->horizontalHeaderItem(c)->text() == QStringLiteral("Datum exportu EDI")) stampColumn = c;
  ASSERT_GE(stampColumn, 0);
  std::map<std::string, std::string> stamps;
  for (int r = 0; r < browse->rowCount(); ++r)
    stamps[browse->item(r, 1)->text().toStdString()] = browse->item(r, stampColumn)->text().toStdString();
  for (const Entry& e : expected)
    EXPECT_EQ(stamps[e.document].substr(0, 10), e.state == "OK" ? "14.12.2026" : "") << e.document;
}

TEST_F(GuiExport, OrganisationPageStoresTheBuyersSettingsOrNothing) {
  ASSERT_EQ(init("org"), 0);
  auto host = openGui("org", {"--plugin", kModule});
  tsql::Database& session = *host->session;
  simhost::OrganizationPage& page = *host->window.Organizations;
  ASSERT_TRUE(page.SelectOrganization(110));

  auto stored = [&](const char* column) {
    const tsql::BatchResult r = session.Execute(
        std::string("SELECT ISNULL(CAST(e.") + column +
        " AS NVARCHAR(100)), N'NULL') FROM TabCisOrg o JOIN TabCisOrg_EXT e ON e.ID = o.ID WHERE o.CisloOrg = 110");
    return r.ok() && r.lastResult && !r.lastResult->rows.empty() ? r.lastResult->rows[0][0].asText() : "?";
  };
  // The value list is a combo box of its captions.
  auto* format = qobject_cast<QComboBox*>(page.Editor("_formatExportInvoice"));
  ASSERT_NE(format, nullptr);
  EXPECT_EQ(format->itemText(0), QStringLiteral("Global invoice Škoda"));
  format->setCurrentIndex(format->findData(QStringLiteral("3")));
  auto* prefix = qobject_cast<QLineEdit*>(page.Editor("_EDIFV_PrefixSouboru"));
  ASSERT_NE(prefix, nullptr);
  prefix->setText(QStringLiteral("INV'X_"));
  ASSERT_TRUE(page.Save());
  EXPECT_EQ(stored("_formatExportInvoice"), "3");
  EXPECT_EQ(stored("_EDIFV_PrefixSouboru"), "INV'X_");

  // One refused value: a message, and neither value is written.
  format = qobject_cast<QComboBox*>(page.Editor("_formatExportInvoice"));
  format->setCurrentIndex(0);
  qobject_cast<QLineEdit*>(page.Editor("_EDIFV_NumMsg"))->setText(QStringLiteral("12x"));
  QString message;
  WhenModal([&](QWidget* m) {
    message = qobject_cast<QMessageBox*>(m)->text();
    m->close();
  });
  EXPECT_FALSE(page.Save());
  EXPECT_FALSE(message.isEmpty());
  EXPECT_EQ(stored("_formatExportInvoice"), "3");

  // A folder that is not there yet is stored, and the window says so.
  const std::string missing = "/nonexistent/share/edi";
  qobject_cast<QLineEdit*>(page.Editor("_EDIFV_NumMsg"))->setText(QString());
  qobject_cast<QLineEdit*>(page.Editor("_EDIFV_DirectoryMsg"))->setText(QString::fromStdString(missing));
  QString warning;
  WhenModal([&](QWidget* m) {
    warning = qobject_cast<QMessageBox*>(m)->text();
    m->close();
  });
  EXPECT_TRUE(page.Save());
  EXPECT_EQ(warning.toStdString(),
            "Upozornění: složka " + missing + " zatím neexistuje; export do ní zapíše, až bude připravena.");
  EXPECT_EQ(stored("_EDIFV_DirectoryMsg"), missing);
}

}  // namespace

// Commands -2 and -5 from the menu of browse 871 open the plug-in's About and
// translations windows over the host's window.
TEST_F(GuiExport, PluginMenuOpensTheAboutAndTranslationsWindows) {
  ASSERT_EQ(init("gui"), 0);
  auto host = openGui("gui", {"--plugin", kModule});
  simhost::HostMainWindow& window = host->window;
  const std::ostringstream& err = host->err;
  window.show();

  QString aboutTitle, installed;
  WhenModal([&](QWidget* m) {
    aboutTitle = m->objectName() + QLatin1Char(' ') + m->windowTitle();
    if (auto* lv = m->findChild<QTreeWidget*>(QStringLiteral("LV_Info")))
      for (int i = 0; i < lv->topLevelItemCount(); ++i)
        if (lv->topLevelItem(i)->text(0) == QStringLiteral("Instalovaná verze")) installed = lv->topLevelItem(i)->text(1);
    m->findChild<QPushButton*>(QStringLiteral("bOK"))->click();
  });
  window.findChild<QAction*>(QStringLiteral("PluginCommand-2"))->trigger();
  EXPECT_EQ(aboutTitle, QStringLiteral("frmAbout O pluginu... [Export faktur]"));
  EXPECT_TRUE(installed.endsWith(QStringLiteral(" (OK)"))) << installed.toStdString();

  QString memo, storno;
  bool folderShown = true;
  WhenModal([&](QWidget* m) {
    folderShown = m->findChild<QWidget*>(QStringLiteral("PanelCesta"))->isVisible();
    m->findChild<QLineEdit*>(QStringLiteral("EditHeslo"))->setText(QStringLiteral("heslo"));
    m->findChild<QPushButton*>(QStringLiteral("bOK"))->click();
    memo = m->findChild<QPlainTextEdit*>(QStringLiteral("MemoVysledek"))->toPlainText();
    auto* b = m->findChild<QPushButton*>(QStringLiteral("bStorno"));
    storno = b->text();
    b->click();
  });
  window.findChild<QAction*>(QStringLiteral("PluginCommand-5"))->trigger();
  EXPECT_FALSE(folderShown);
  EXPECT_EQ(memo, QStringLiteral("Plugin neobsahuje žádné hlášky!"));
  EXPECT_EQ(storno, QStringLiteral("Zavřít"));
  EXPECT_EQ(err.str().find("Chyba"), std::string::npos) << err.str();
}

// Commands -1 and -3 from the menu of browse 871 open the plug-in's
// installation window: Storno before the start changes nothing; -3 starts by
// itself, its change windows run by themselves and the installation completes.
TEST_F(GuiExport, PluginMenuOpensTheInstallationWindow) {
  ASSERT_EQ(init("gui"), 0);
  auto host = openGui("gui", {"--plugin", kModule});
  simhost::HostMainWindow& window = host->window;
  const std::ostringstream& err = host->err;
  window.show();
  auto stavInstalace = [&] {
    const tsql::BatchResult r = host->session->Execute("SELECT CAST(ZmenyOK AS INT), VerzePluginu FROM TabPluginInfo");
    return r.lastResult && !r.lastResult->rows.empty()
               ? r.lastResult->rows[0][0].asText() + " " + r.lastResult->rows[0][1].asText()
               : std::string();
  };
  const std::string pred = stavInstalace();

  QString prvni;
  WhenModal([&](QWidget* m) {
    prvni = m->objectName();
    m->findChild<QPushButton*>(QStringLiteral("bStorno"))->click();
  });
  window.findChild<QAction*>(QStringLiteral("PluginCommand-1"))->trigger();
  EXPECT_EQ(prvni, QStringLiteral("frmInstalace"));
  EXPECT_EQ(stavInstalace(), pred);

  // Executes "-3": every window seen while it runs, and the last label.
  std::set<QString> videno;
  QString posledni;
  QTimer hlidka;
  hlidka.setInterval(0);
  QObject::connect(&hlidka, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && !w->objectName().isEmpty()) videno.insert(w->objectName());
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->objectName() == QLatin1String("frmInstalace"))
        posledni = w->findChild<QLabel*>(QStringLiteral("LabelCoTestuji"))->text();
  });
  hlidka.start();
  window.findChild<QAction*>(QStringLiteral("PluginCommand-3"))->trigger();
  hlidka.stop();
  EXPECT_TRUE(videno.count(QStringLiteral("frmInstalace")));
  EXPECT_TRUE(videno.count(QStringLiteral("sqAlterForm")));
  EXPECT_EQ(posledni, QStringLiteral("===  hotovo  ==="));
  EXPECT_EQ(pred, "1 010020260226");
  EXPECT_EQ(stavInstalace(), "1 010020260226");
  EXPECT_EQ(err.str().find("Chyba"), std::string::npos) << err.str();
}

namespace {

// Typed into a styled edit of the active editor and left with Tab, which writes the field.
void Napis(QWidget* editor, QLineEdit* e, const QString& text) {
  editor->activateWindow();
  // The offscreen platform may not activate it; the focus is set directly below.
  static_cast<void>(QTest::qWaitForWindowActive(editor));
  e->setFocus();
  e->selectAll();
  e->insert(text);
  QTest::keyClick(e, Qt::Key_Tab);
}

// The window host with --test-browse: the test browse's New, Edit and Delete
// open the framework's record editor over the test-only table, and the
// browse shows what they saved.
TEST_F(GuiExport, TestBrowseEditsItsRowsThroughTheRecordEditor) {
  ASSERT_EQ(init("test", false), 0);
  auto host = openGui("test", {"--test-browse"});
  simhost::HostMainWindow& window = host->window;
  const std::ostringstream& err = host->err;
  window.show();
  ASSERT_NE(window.TestBrowse, nullptr);
  simhost::TestBrowsePage& page = *window.TestBrowse;
  auto* stav = window.statusBar()->findChild<QLabel*>();
  ASSERT_NE(stav, nullptr);
  EXPECT_TRUE(stav->text().startsWith(QStringLiteral("Záznamů: ") + QString::number(window.Browse->rowCount()) + ' '))
      << stav->text().toStdString();
  window.Pages->setCurrentWidget(&page);
  ASSERT_EQ(page.Table->rowCount(), 3);
  // The status bar counts the open page's rows.
  EXPECT_EQ(stav->text(), QStringLiteral("Záznamů: 3    Označeno: 0"));
  const auto bunka = [&page](int row, int column) { return page.Table->item(row, column)->text(); };

  ASSERT_TRUE(page.SelectRow(2));
  QString titulek;
  WhenModal([&](QWidget* m) {
    auto* e = dynamic_cast<testeditace::TfrmTestEditor*>(m);
    ASSERT_NE(e, nullptr) << m->objectName().toStdString();
    titulek = e->windowTitle();
    Napis(e, e->FrameObecne->EditNazev, QStringLiteral("Opraveno v okně"));
    e->ButtonOK->click();
  });
  page.EditAction->trigger();
  EXPECT_EQ(titulek, QStringLiteral("Testovací záznam B"));
  EXPECT_EQ(bunka(1, 2), QStringLiteral("Opraveno v okně"));
  EXPECT_FALSE(bunka(1, 9).isEmpty()) << "the login that changed it";

  WhenModal([&](QWidget* m) {
    auto* e = dynamic_cast<testeditace::TfrmTestEditor*>(m);
    ASSERT_NE(e, nullptr);
    Napis(e, e->FrameObecne->EditKod, QStringLiteral("N"));
    e->PageControlEdit->setCurrentIndex(1);
    Napis(e, e->FrameMnozstvi->EditPoradi, QStringLiteral("20"));
    e->ButtonOK->click();
  });
  page.NewAction->trigger();
  ASSERT_EQ(page.Table->rowCount(), 4);
  EXPECT_EQ(page.Table->currentRow(), 3) << "the browse stands on the new row";
  EXPECT_EQ(stav->text(), QStringLiteral("Záznamů: 4    Označeno: 0"));
  EXPECT_EQ(bunka(3, 1), QStringLiteral("N"));
  EXPECT_EQ(bunka(3, 5), QStringLiteral("20"));

  QString otazka;
  WhenModal([&otazka](QWidget* m) {
    if (auto* box = qobject_cast<QMessageBox*>(m)) otazka = box->text();
    if (auto* ano = m->findChild<QAbstractButton*>(QStringLiteral("Ano"))) ano->click();
  });
  page.DeleteAction->trigger();
  EXPECT_TRUE(otazka.contains(QStringLiteral("Opravdu si přejete smazat aktuální záznam ?"))) << otazka.toStdString();
  EXPECT_EQ(page.Table->rowCount(), 3);
  EXPECT_EQ(err.str().find("Chyba"), std::string::npos) << err.str();
}

}  // namespace

// Qt's own texts follow the host's language: Czech buttons and file dialogs
// beside the Czech windows.
TEST(GuiHostLanguage, QtsOwnTextsAreCzechWhenTheHostSpeaksCzech) {
  QTranslator* czech = simhost::InstallQtTranslations();  // the tests' host speaks Czech (LANGUAGE=cs)
  ASSERT_NE(czech, nullptr) << "Qt's Czech catalog (qt6-translations-l10n) not found";
  QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
  EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().remove('&'), QStringLiteral("Zrušit"));
  QCoreApplication::removeTranslator(czech);
  QDialogButtonBox english(QDialogButtonBox::Cancel);
  EXPECT_EQ(english.button(QDialogButtonBox::Cancel)->text().remove('&'), QStringLiteral("Cancel"));
}
