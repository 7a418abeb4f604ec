// The window host's entry and its screenshot tour.
#include "simhost/gui/GuiHost.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTranslator>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <functional>
#include <iostream>
#include <memory>

#include "simhost/HostTexts.h"
#include "simhost/bridge/TsqlSession.h"
#include "simhost/gui/HostMainWindow.h"
#include "simhost/gui/OrganizationPage.h"
#include "simhost/gui/TestBrowsePage.h"

namespace simhost {

namespace {

// Qt keeps the references to argc and argv for the application's life.
int g_argc = 1;
// An array and not a string literal, because argv is passed as char*, which must point to writable
// text.
char g_arg0[] = "vodovi-sim";
char* g_argv[] = {g_arg0, nullptr};

// Compares the exact object name and skips hidden windows, so a closed window that still exists is
// not found. Returns null when nothing matches.
QWidget* visibleTopLevel(const QString& objectName) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->objectName() == objectName) return w;
  return nullptr;
}

// One walk through the windows, polled from the event loop: the plug-in's
// windows run their own loops, so every step finds its window by name.
class Tour {
 public:
  // The window and the answers are held by reference and must outlive the tour; the directory is
  // copied.
  Tour(HostMainWindow& window, const QString& directory, const std::vector<ScriptedAnswer>& answers)
      : window_(window), dir_(directory), answers_(answers) {}

  // Goes through the phases in a fixed order and collects files and the first error in result_. A
  // missing export action ends the tour at once; other errors are recorded and the remaining
  // phases still run.
  ScreenshotResult Run() {
    QDir().mkpath(dir_);
    window_.show();
    window_.raise();
    QApplication::processEvents();

    // A window with a test browse gets a tour of its own, pictures 16 to 18, and none of the
    // phases below.
    if (window_.TestBrowse) {
      testBrowse();
      return result_;
    }

    window_.MarkAll();
    shoot(&window_, "01-hlavni-okno-oznacene-doklady");

    window_.Pages->setCurrentWidget(window_.Organizations);
    // The first buyer with an export format shows the most attributes.
    for (int cislo : {100, 101, 102, 1})
      if (window_.Organizations->SelectOrganization(cislo)) break;
    shoot(&window_, "02-organizace-atributy");
    window_.Pages->setCurrentWidget(window_.Browse);

    // The text is the same as the Popis that AddInterimPluginSetup writes into TabExtKom, so a
    // change there has to be repeated here.
    QAction* exportAction = window_.BrowseActionEntry(QStringLiteral("Export faktury EDI..."));
    if (!exportAction) {
      result_.error = QStringLiteral("přehled 29 nemá akci \"Export faktury EDI...\"");
      return result_;
    }
    // Must be set before the first poll, which returns without re-arming itself when the flag is
    // off. The timer has to be queued before trigger(), because that call blocks and only polls
    // running in the nested event loops can answer the windows it opens.
    active_ = true;
    QTimer::singleShot(0, [this] { poll(); });
    exportAction->trigger();  // returns when the result window was closed
    active_ = false;
    QApplication::processEvents();
    shoot(&window_, "08-prehled-s-razitky-exportu");
    // The export may return without its result window having been seen; an earlier error is kept
    // in preference to this one.
    if (!sawResultWindow_ && result_.error.isEmpty()) result_.error = QStringLiteral("okno výsledků se neukázalo");

    aboutPages();
    translations();
    installation();
    return result_;
  }

 private:
  // The first entry with the key wins when it occurs twice. An empty value still counts as an
  // answer; only a missing key gives nullopt.
  std::optional<std::string> answer(const std::string& key) const {
    for (const ScriptedAnswer& a : answers_)
      if (a.key == key) return a.value;
    return std::nullopt;
  }

  // Runs a command of browse 871; `onModal` is called with the topmost modal
  // window every 20 ms until the command returns.
  void runCommand(int command, std::function<void(QWidget*)> onModal) {
    commandActive_ = true;
    std::function<void()> poll;
    poll = [this, &poll, &onModal] {
      if (!commandActive_) return;
      // Re-armed before onModal is called, so polling goes on while the handler runs. A handler
      // that takes a picture processes events and can be entered again from there, which is why
      // handlers mark a window as answered before they shoot it.
      QTimer::singleShot(20, &window_, [&poll] { poll(); });
      if (QWidget* modal = QApplication::activeModalWidget()) onModal(modal);
    };
    // Queued before the command starts, since RunPluginCommand does not come back until its
    // windows are closed.
    QTimer::singleShot(0, &window_, [&poll] { poll(); });
    window_.RunPluginCommand(command);
    commandActive_ = false;
    QApplication::processEvents();
  }

  // A message the tour did not expect during a command: kept as the error, closed.
  bool closeUnexpectedMessage(QWidget* modal, const char* where) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box) return false;
    if (!answered_.contains(box)) {
      answered_.insert(box);
      if (result_.error.isEmpty()) result_.error = QLatin1String(where) + QStringLiteral(": ") + box->text();
      // The click is queued so that this poll returns before the box closes. With the box as
      // context object, Qt drops the call if the box is destroyed first. A box without a default
      // button is accepted instead.
      QTimer::singleShot(0, box, [box] { box->defaultButton() ? box->defaultButton()->click() : box->accept(); });
    }
    return true;
  }

  // The test browse and the record editor of its first row: both pages of
  // the editor, then Storno (nothing changed, nothing asked).
  void testBrowse() {
    // Run calls this only when TestBrowse is set, so the pointer can be dereferenced here.
    TestBrowsePage& page = *window_.TestBrowse;
    window_.Pages->setCurrentWidget(&page);
    page.SelectRow(1);
    shoot(&window_, "16-testovaci-prehled");
    bool seen = false;
    // The same polling pattern as in runCommand, written out here because the editor is opened by
    // RunEdit and not by a plug-in command.
    commandActive_ = true;
    std::function<void()> poll;
    poll = [this, &poll, &seen] {
      if (!commandActive_) return;
      QTimer::singleShot(20, &window_, [&poll] { poll(); });
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || answered_.contains(modal)) return;
      if (closeUnexpectedMessage(modal, "Editor záznamu")) return;
      if (modal->objectName() != QLatin1String("frmTestEditor")) return;
      answered_.insert(modal);
      seen = true;
      shoot(modal, "17-editor-zaznamu");
      // The second page is optional: an editor without this tab widget gives picture 17 only and
      // no error.
      if (auto* pages = modal->findChild<QTabWidget*>(QStringLiteral("PageControlEdit"))) {
        pages->setCurrentIndex(1);
        shoot(modal, "18-editor-zaznamu-mnozstvi");
      }
      if (auto* storno = modal->findChild<QPushButton*>(QStringLiteral("ButtonStorno")))
        QTimer::singleShot(0, storno, [storno] { storno->click(); });
    };
    QTimer::singleShot(0, &window_, [&poll] { poll(); });
    page.RunEdit();
    commandActive_ = false;
    QApplication::processEvents();
    // RunEdit has returned by now, so an unset flag means that no poll ever met the editor.
    if (!seen && result_.error.isEmpty()) result_.error = QStringLiteral("editor záznamu se neukázal");
  }

  // The About window (-2): its information page and its logo page.
  void aboutPages() {
    bool seen = false;
    runCommand(-2, [this, &seen](QWidget* modal) {
      if (closeUnexpectedMessage(modal, "O pluginu")) return;
      if (modal->objectName() != QLatin1String("frmAbout") || answered_.contains(modal)) return;
      answered_.insert(modal);
      seen = true;
      shoot(modal, "09-o-pluginu-informace");
      // trigger() runs the connected code before it returns, so the next picture can be taken at
      // once.
      if (auto* logo = modal->findChild<QAction*>(QStringLiteral("A_Zalozka2"))) logo->trigger();
      shoot(modal, "10-o-pluginu-logo");
      if (auto* ok = modal->findChild<QPushButton*>(QStringLiteral("bOK")))
        QTimer::singleShot(0, ok, [ok] { ok->click(); });
    });
    if (!seen && result_.error.isEmpty()) result_.error = QStringLiteral("okno O pluginu se neukázalo");
  }

  // The translations window (-6): with the answers "password" and "folder"
  // (a portal the caller started) it downloads and is shot afterwards;
  // without them it is shot empty and cancelled.
  void translations() {
    const std::optional<std::string> password = answer("password");
    const std::optional<std::string> folder = answer("folder");
    // Both answers are needed. With just a password or just a folder the window is treated as if
    // neither had been given.
    const bool download = password && folder;
    bool seen = false, started = false;
    runCommand(-6, [&](QWidget* modal) {
      if (closeUnexpectedMessage(modal, "Překlady")) return;
      if (modal->objectName() != QLatin1String("frmPreklady") || answered_.contains(modal)) return;
      seen = true;
      auto* ok = modal->findChild<QPushButton*>(QStringLiteral("bOK"));
      auto* storno = modal->findChild<QPushButton*>(QStringLiteral("bStorno"));
      if (!ok || !storno) return;
      // Without a download one poll is enough: the window is marked, shot and cancelled.
      if (!download) {
        answered_.insert(modal);
        shoot(modal, "11-preklady");
        QTimer::singleShot(0, storno, [storno] { storno->click(); });
        return;
      }
      // The download spans many polls. The first one fills in the fields and queues the click, and
      // the window stays out of answered_ so that later polls come back here to see whether it has
      // ended.
      if (!started) {
        started = true;
        if (auto* e = modal->findChild<QLineEdit*>(QStringLiteral("EditHeslo"))) e->setText(QString::fromStdString(*password));
        if (auto* e = modal->findChild<QLineEdit*>(QStringLiteral("ceCesta"))) e->setText(QString::fromStdString(*folder));
        QTimer::singleShot(0, ok, [ok] { ok->click(); });
        return;
      }
      // The hidden OK button is the sign that the download has ended. Until then each poll leaves
      // the window untouched.
      if (ok->isVisible()) return;  // still downloading
      answered_.insert(modal);
      shoot(modal, "11-preklady-po-stazeni");
      QTimer::singleShot(0, storno, [storno] { storno->click(); });
    });
    if (!seen && result_.error.isEmpty()) result_.error = QStringLiteral("okno překladů se neukázalo");
  }

  void shoot(QWidget* w, const char* name) {
    QApplication::processEvents();
    grabInto(w, name);
  }

  // The widget as it is drawn now, without processing events first.
  void grabInto(QWidget* w, const char* name) {
    const QString file = dir_ + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png");
    if (w->grab().save(file))
      result_.files << file;
    else if (result_.error.isEmpty())
      result_.error = QStringLiteral("nelze zapsat ") + file;
  }

  void poll() {
    if (!active_) return;
    QTimer::singleShot(20, [this] { poll(); });
    if (QWidget* modal = QApplication::activeModalWidget()) {
      handleModal(modal);
      return;
    }
    auto* results = visibleTopLevel(QStringLiteral("AkceList"));
    if (!results) return;
    sawResultWindow_ = true;
    auto* list = results->findChild<QAbstractItemView*>(QStringLiteral("ListView1"));
    auto* ok = results->findChild<QPushButton*>(QStringLiteral("ButtonOK"));
    // Without an interrupt flag the button reads "OK" from the start; it is
    // enabled when the run has ended.
    const bool finished = ok && ok->isEnabled() && ok->text() == QLatin1String("OK");
    if (!finished && !shotDuring_ && list && list->model() && !watchingRows_) {
      // The window takes its events only now and then while the run goes on (a short run
      // may end between two): the picture of the run is taken when its third row arrives.
      watchingRows_ = true;
      QPointer<QWidget> window(results);
      QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, results, [this, window, list] {
        if (shotDuring_ || !window || list->model()->rowCount() < 3) return;
        shotDuring_ = true;
        list->doItemsLayout();
        grabInto(window, "05-vysledky-behem-exportu");
      });
    }
    if (!finished && !shotDuring_ && list && list->model() && list->model()->rowCount() >= 3) {
      shotDuring_ = true;
      shoot(results, "05-vysledky-behem-exportu");
    }
    if (finished && !shotAfter_) {
      shotAfter_ = true;
      shoot(results, "06-vysledky-po-exportu");
      // The save command opens its dialog; the next poll finds it.
      if (auto* save = results->findChild<QAction*>(QStringLiteral("Ulozit1")))
        QTimer::singleShot(0, save, [save] { save->trigger(); });
      return;
    }
    if (finished && savedDialogClosed_ && ok) {
      active_ = false;
      QTimer::singleShot(0, ok, [ok] { ok->click(); });
    }
  }

  void handleModal(QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      // HostDialogsQt::Ask gives the box the name HostQuestion and its Yes button the name Ano.
      // The name alone would match any question, so the text picks out the one about the export.
      if (box->objectName() == QLatin1String("HostQuestion") && box->text().contains(QStringLiteral("Exportovat"))) {
        if (answered_.contains(box)) return;
        answered_.insert(box);
        shoot(box, "03-dotaz-exportovat");
        if (auto* yes = box->findChild<QAbstractButton*>(QStringLiteral("Ano")))
          QTimer::singleShot(0, yes, [yes] { yes->click(); });
        return;
      }
      // Any other question or message: its default answer.
      if (answered_.contains(box)) return;
      answered_.insert(box);
      // These boxes share one file name, so the picture that remains is that of the last one.
      shoot(box, "99-dalsi-hlaseni");
      QTimer::singleShot(0, box, [box] { box->defaultButton() ? box->defaultButton()->click() : box->accept(); });
      return;
    }
    if (answered_.contains(modal)) return;
    answered_.insert(modal);
    if (modal->objectName() == QLatin1String("frmVyberFormatu")) {
      shoot(modal, "04-vyber-formatu");
      if (auto* ok = modal->findChild<QPushButton*>(QStringLiteral("Button2")))
        QTimer::singleShot(0, ok, [ok] { ok->click(); });
      return;
    }
    if (auto* save = qobject_cast<QFileDialog*>(modal)) {
      // The name is filled in for the picture only: the dialog is rejected afterwards, so the tour
      // saves no result file.
      save->selectFile(QStringLiteral("vysledky-exportu.txt"));
      shoot(save, "07-ulozeni-vysledku");
      savedDialogClosed_ = true;
      QTimer::singleShot(0, save, [save] { save->reject(); });
    }
  }

  // The installation (-1): run through its change windows to its end.
  void installation() {
    runCommand(-1, [this](QWidget* modal) { handleInstallation(modal); });
    // Success is judged by the closing message having been met, not by the command having
    // returned.
    if (!shotInstallEnd_ && result_.error.isEmpty()) result_.error = QStringLiteral("okno instalace nedoběhlo do konce");
  }

  // The installation window is started; the first change window is shot mid-run
  // with its tick boxes and then shows one script; the closing message shows
  // the window at its end.
  void handleInstallation(QWidget* modal) {
    // Looked up on each call, because the installation window lies below the change window or
    // message that is now the topmost modal one. It can be null.
    QWidget* install = visibleTopLevel(QStringLiteral("frmInstalace"));
    if (modal->objectName() == QLatin1String("frmInstalace")) {
      // Later polls can meet this window again between two change windows; it must not be started
      // a second time.
      if (installStarted_) return;
      installStarted_ = true;
      if (auto* start = modal->findChild<QPushButton*>(QStringLiteral("bOK")))
        QTimer::singleShot(0, start, [start] { start->click(); });
      return;
    }
    if (modal->objectName() == QLatin1String("sqAlterForm")) {
      // This check has to come before the one on answered_. The window whose script was shown is
      // already in that set, and it has to be let through once more so that its run button is
      // clicked.
      if (modal == runAfterScript_) {
        runAfterScript_ = nullptr;
      } else if (answered_.contains(modal)) {
        return;
      }
      answered_.insert(modal);
      auto* run = modal->findChild<QPushButton*>(QStringLiteral("ButtonProvest"));
      // Only the first change window is used for pictures; each later one is run straight away.
      if (!shotChange_) {
        shotChange_ = true;
        if (install) shoot(install, "12-instalace-behem");
        // Alt+C shows the tick boxes; the second batch is chosen and its script shown.
        if (auto* altC = modal->findChild<QAction*>(QStringLiteral("A_AltC"))) altC->trigger();
        auto* tree = modal->findChild<QTreeWidget*>(QStringLiteral("TreeView1"));
        QTreeWidgetItem* chosen = nullptr;
        int items = 0;
        // Counts just the items that carry a check state and takes the third of them. With fewer
        // than three, chosen stays null and the script step is skipped.
        for (QTreeWidgetItemIterator it(tree); *it && !chosen; ++it)
          if ((*it)->data(0, Qt::CheckStateRole).isValid() && ++items == 3) chosen = *it;
        if (chosen) tree->setCurrentItem(chosen);
        shoot(modal, "13-zmena-struktury");
        auto* show = modal->findChild<QAction*>(QStringLiteral("A"));
        if (chosen && show) {
          // Remembers the window and leaves without clicking the run button. The message box that
          // comes next is then recognised as the script, and the window is run when it is met
          // again.
          runAfterScript_ = modal;
          QTimer::singleShot(0, modal, [show] { show->trigger(); });
          return;
        }
      }
      if (run) QTimer::singleShot(0, run, [run] { run->click(); });
      return;
    }
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box || answered_.contains(box)) return;
    answered_.insert(box);
    // The order decides what the box means: while a change window waits, it is the script;
    // otherwise the closing text marks the end of the installation; anything else is kept as the
    // error. At the end the installation window is shot, not the box.
    if (runAfterScript_)
      shoot(box, "14-zmena-struktury-skript");
    else if (box->text().contains(QStringLiteral("bude ukončena")) && install) {
      shotInstallEnd_ = true;
      shoot(install, "15-instalace-hotovo");
    } else if (result_.error.isEmpty()) {
      result_.error = QStringLiteral("Instalace: ") + box->text();
    }
    QTimer::singleShot(0, box, [box] { box->defaultButton() ? box->defaultButton()->click() : box->accept(); });
  }

  HostMainWindow& window_;
  QString dir_;
  const std::vector<ScriptedAnswer>& answers_;
  ScreenshotResult result_;
  bool active_ = false;
  bool commandActive_ = false;
  bool sawResultWindow_ = false;
  bool shotDuring_ = false;
  bool watchingRows_ = false;  // the result list's rows are watched for the picture of the run
  bool shotAfter_ = false;
  // Set when the save dialog has been shot and its rejection queued; poll waits for it before
  // closing the result window.
  bool savedDialogClosed_ = false;
  bool installStarted_ = false;
  bool shotChange_ = false;
  bool shotInstallEnd_ = false;
  QPointer<QWidget> runAfterScript_;  // the change window waiting for its script message to close
  QSet<QWidget*> answered_;  // a dialog is answered once, however often it is polled
};

}  // namespace

// Each call builds a new Tour, so the flags and the set of answered windows start empty.
ScreenshotResult RunScreenshotTour(HostMainWindow& window, const QString& directory,
                                   const std::vector<ScriptedAnswer>& answers) {
  Tour tour(window, directory, answers);
  return tour.Run();
}

QTranslator* InstallQtTranslations() {
  if (UserLanguage() != HostLanguage::Czech) return nullptr;
  static QTranslator qt;
  static bool installed = false;
  if (!installed && qt.load(QLocale(QLocale::Czech, QLocale::CzechRepublic), QStringLiteral("qt"), QStringLiteral("_"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    installed = QCoreApplication::installTranslator(&qt);
  return installed ? &qt : nullptr;
}

int RunGuiHost(const Invocation& inv, ProgramStreams& io) {
  auto session = OpenHostDatabase(inv);
  std::unique_ptr<QApplication> ownApp;
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    ownApp = std::make_unique<QApplication>(g_argc, g_argv);
  QApplication::setApplicationName(QStringLiteral("Vodovi"));
  QApplication::setApplicationDisplayName(QStringLiteral("Vodovi"));
  InstallQtTranslations();

  HostMainWindow window(*session, inv, io);
  if (inv.screenshotDirectory) {
    const ScreenshotResult r = RunScreenshotTour(window, QString::fromStdString(*inv.screenshotDirectory), inv.answers);
    for (const QString& f : r.files) io.out << f.toStdString() << '\n';
    if (!r.error.isEmpty()) {
      io.err << "vodovi-sim: " << r.error.toStdString() << '\n';
      return 1;
    }
    return 0;
  }
  window.show();
  return QApplication::exec();
}

}  // namespace simhost
