// The result window over its model: rows and icons, counters in the status
// bar, hiding the results, interrupting with confirmation, closing only after
// the run, the other windows disabled meanwhile, and the saved file's bytes.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeView>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "GuiTestSupport.h"
#include "export/qt/frAkceListQt.h"

namespace {

class AkceListOkno : public ::testing::Test {
 protected:
  std::unique_ptr<TAkceList> make(bool* stop = nullptr, std::vector<Variant> columns = {"Doklad", 100, "Popis", 500}) {
    auto view = std::make_unique<TAkceListQtView>();
    view_ = view.get();
    return std::make_unique<TAkceList>("Export EDI faktur", columns, 0, 10, stop, std::move(view));
  }
  TfrmAkceList& okno() { return *view_->Okno(); }
  // Finishes the run; the window is closed with its OK button once it waits.
  void finish(std::unique_ptr<TAkceList>& list) {
    QPointer<QPushButton> ok = okno().ButtonOK;
    QTimer::singleShot(0, [ok] {
      if (ok) ok->click();
    });
    TAkceList::setModalAndKill(list, false);
  }
  TAkceListQtView* view_ = nullptr;
};

TEST_F(AkceListOkno, RowsIconsAndCountersFollowTheEntries) {
  auto list = make(nullptr, {"Doklad", 100, "Data", "Popis", 500});
  EXPECT_EQ(okno().windowTitle(), QStringLiteral("Export EDI faktur"));
  EXPECT_TRUE(okno().ListView1->isColumnHidden(1));  // the data column
  EXPECT_EQ(okno().StatusBar1->PanelText(TAkceList::StError), QStringLiteral("0"));
  EXPECT_EQ(okno().StatusBar1->PanelColor(TAkceList::StError), QColor(Qt::black));

  list->AddRadek(TAkceList::StOk, {"FV1", "x", "Export proběhl"});
  list->AddRadek(TAkceList::StWarning, {"FV2", "y", "Pozor"});
  list->AddRadek(TAkceList::StError, {"FV3", "a\r\nb", "řádek 1\r\nřádek 2"});

  const QAbstractItemModel& rows = *okno().ListView1->model();
  ASSERT_EQ(rows.rowCount(), 4);
  auto text = [&rows](int r, int c) { return rows.index(r, c).data().toString(); };
  struct Radek {
    QString doklad, data, popis;
    bool ikona;
  };
  const Radek ocekavane[] = {{"FV1", "x", "Export proběhl", true},
                             {"FV2", "y", "Pozor", true},
                             {"FV3", "a | b", "řádek 1", true},
                             {"", "a | b", "řádek 2", false}};
  for (int r = 0; r < 4; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(text(r, 0), ocekavane[r].doklad);
    EXPECT_EQ(text(r, 1), ocekavane[r].data);
    EXPECT_EQ(text(r, 2), ocekavane[r].popis);
    EXPECT_EQ(!rows.index(r, 0).data(Qt::DecorationRole).value<QIcon>().isNull(), ocekavane[r].ikona);
  }
  for (int panel = 0; panel < 3; ++panel) EXPECT_EQ(okno().StatusBar1->PanelText(panel), QStringLiteral("1"));
  EXPECT_EQ(okno().StatusBar1->PanelColor(TAkceList::StError), QColor(0xFF, 0, 0));
  EXPECT_EQ(okno().StatusBar1->PanelColor(TAkceList::StWarning), QColor(Qt::black));

  // A running entry replaced by its result takes its rows' place.
  list->AddRadek(TAkceList::StRuning, {"FV4", "", "běží"});
  EXPECT_EQ(rows.rowCount(), 5);
  list->EditLastRadek(TAkceList::StOk, {2}, {"hotovo"});
  ASSERT_EQ(rows.rowCount(), 5);
  EXPECT_EQ(text(4, 0), QStringLiteral("FV4"));
  EXPECT_EQ(text(4, 2), QStringLiteral("hotovo"));
  EXPECT_EQ(okno().StatusBar1->PanelText(TAkceList::StOk), QStringLiteral("2"));
  finish(list);
}

TEST_F(AkceListOkno, HidingTheResultsShowsTheLabelUntilTheRunEnds) {
  auto list = make();
  okno().tbVypisovaniVysledku->click();
  EXPECT_TRUE(list->ListHidden());
  EXPECT_EQ(okno().Seznam->currentWidget(), okno().LabelVypisIsDead);
  EXPECT_EQ(okno().LabelVypisIsDead->text(), QStringLiteral("Vypisování je dočasně zakázáno."));
  list->AddRadek(TAkceList::StOk, {"FV1", "OK"});
  EXPECT_EQ(okno().ListView1->model()->rowCount(), 1);  // still listed, only not shown
  okno().tbVypisovaniVysledku->click();
  EXPECT_FALSE(list->ListHidden());
  EXPECT_EQ(okno().Seznam->currentWidget(), okno().ListView1);

  // Hidden again when the run ends: the finished list is shown for reading,
  // and the button no longer hides it.
  okno().tbVypisovaniVysledku->click();
  TfrmAkceList* o = &okno();
  bool shownWhileWaiting = false, buttonDisabled = false, saveEnabled = false;
  QTimer::singleShot(0, [o, &shownWhileWaiting, &buttonDisabled, &saveEnabled] {
    shownWhileWaiting = o->Seznam->currentWidget() == o->ListView1;
    buttonDisabled = !o->tbVypisovaniVysledku->isEnabled();
    saveEnabled = o->tbSave->isEnabled();
    o->ButtonOK->click();
  });
  EXPECT_FALSE(okno().tbSave->isEnabled());
  TAkceList::setModalAndKill(list, false);
  EXPECT_TRUE(shownWhileWaiting);
  EXPECT_TRUE(buttonDisabled);
  EXPECT_TRUE(saveEnabled);
}

// What a widget showed each time it was painted.
class Malovani : public QObject {
 public:
  Malovani(QWidget* w, std::function<QString()> co) : co_(std::move(co)) { w->installEventFilter(this); }
  QStringList Videno;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) Videno << co_();
    return false;
  }

 private:
  std::function<QString()> co_;
};

// A long run with the list hidden, entries only as the export adds them: the
// window keeps drawing the counters and the label at its own pace, and a click shows the list
// again in the middle of the run.
TEST_F(AkceListOkno, AHiddenListStillShowsTheRunAndCanBeShownAgain) {
  constexpr int kEntries = 600;
  auto list = make();
  TfrmAkceList* o = &okno();
  QTest::mouseClick(o->tbVypisovaniVysledku, Qt::LeftButton);
  ASSERT_TRUE(list->ListHidden());
  Malovani citac(o->StatusBar1, [o] { return o->StatusBar1->PanelText(TAkceList::StOk); });
  Malovani popisek(o->LabelVypisIsDead, [o] { return o->LabelVypisIsDead->text(); });
  // Halfway through the user asks for the list again.
  int zobrazenoPo = -1;
  for (int i = 1; i <= kEntries; ++i) {
    if (i == kEntries / 2) {
      QTimer::singleShot(0, o, [o] { QTest::mouseClick(o->tbVypisovaniVysledku, Qt::LeftButton); });
    }
    list->AddRadek(TAkceList::StOk, {"FV" + std::to_string(i), "Export proběhl"});
    if (zobrazenoPo < 0 && !list->ListHidden()) zobrazenoPo = i;
    QTest::qSleep(2);
  }
  // Drawn while hidden, with counters that moved between the pictures.
  EXPECT_FALSE(popisek.Videno.isEmpty());
  EXPECT_EQ(popisek.Videno.value(0), QStringLiteral("Vypisování je dočasně zakázáno."));
  EXPECT_GE(QSet<QString>(citac.Videno.begin(), citac.Videno.end()).size(), 3) << citac.Videno.join(' ').toStdString();
  // Bounded: far fewer pictures than entries.
  EXPECT_LT(citac.Videno.size(), kEntries / 4);
  // Shown again soon after the click.
  EXPECT_GE(zobrazenoPo, kEntries / 2);
  EXPECT_LT(zobrazenoPo, kEntries / 2 + 200);
  EXPECT_FALSE(list->ListHidden());
  EXPECT_EQ(o->Seznam->currentWidget(), o->ListView1);
  finish(list);
}

TEST_F(AkceListOkno, InterruptAsksFirstAndOnlyYesInterrupts) {
  struct Pripad {
    QString tlacitko;
    bool preruseno;
  };
  for (const Pripad& p : {Pripad{"&Ne", false}, Pripad{"&Storno", false}, Pripad{"&Ano", true}}) {
    SCOPED_TRACE(p.tlacitko.toStdString());
    bool stop = true;
    auto list = make(&stop);
    EXPECT_FALSE(stop);
    EXPECT_EQ(okno().ButtonOK->text(), QStringLiteral("Přerušit"));
    QString title, text;
    QStringList buttons;
    WhenModal([&](QWidget* m) {
      auto* box = qobject_cast<QMessageBox*>(m);
      ASSERT_NE(box, nullptr);
      title = box->windowTitle();
      text = box->text();
      for (QAbstractButton* b : box->buttons()) buttons << b->text();
      ButtonNamed(box, p.tlacitko)->click();
    });
    okno().ButtonOK->click();
    EXPECT_EQ(text, QStringLiteral("Přerušit akci ?"));
    EXPECT_TRUE(title.endsWith(QStringLiteral(" - Potvrzení"))) << title.toStdString();
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{"&Ano", "&Ne", "&Storno"}));
    EXPECT_EQ(stop, p.preruseno);
    EXPECT_EQ(okno().windowTitle().endsWith(QStringLiteral("  Přerušeno uživatelem")), p.preruseno);
    finish(list);
  }
}

TEST_F(AkceListOkno, TheRunningWindowRefusesToCloseAndDisablesTheOthers) {
  QWidget other;
  other.show();
  auto list = make();
  EXPECT_FALSE(other.isEnabled());
  EXPECT_FALSE(okno().ButtonOK->isEnabled());  // no interrupt flag: nothing to press
  okno().close();
  EXPECT_TRUE(okno().isVisible());

  QPointer<TfrmAkceList> o = &okno();
  finish(list);
  EXPECT_EQ(list, nullptr);
  EXPECT_TRUE(o.isNull());
  EXPECT_TRUE(other.isEnabled());
}

TEST_F(AkceListOkno, AllOkWithGoWhenAllOkClosesWithoutWaiting) {
  auto list = make();
  list->AddRadek(TAkceList::StOk, {"FV1", "OK"});
  QPointer<TfrmAkceList> o = &okno();
  TAkceList::setModalAndKill(list, true);  // would hang if it waited
  EXPECT_TRUE(o.isNull());
}

TEST_F(AkceListOkno, RememberedPlacementCarriesToTheNextWindow) {
  AkceListUmisteni() = {};
  auto list = make();
  EXPECT_EQ(okno().size(), QSize(502, 353));
  okno().resize(640, 420);
  finish(list);
  EXPECT_EQ(AkceListUmisteni().Sirka, 640);
  EXPECT_EQ(AkceListUmisteni().Vyska, 420);
  auto next = make();
  EXPECT_EQ(okno().size(), QSize(640, 420));
  finish(next);
  AkceListUmisteni() = {};
}

TEST_F(AkceListOkno, SaveCommandsWriteTheSelectedStatesInFixedColumns) {
  const auto file = std::filesystem::temp_directory_path() / ("akcelist-okno-" + std::to_string(getpid()) + ".txt");
  auto list = make();
  list->AddRadek(TAkceList::StOk, {"FV1", "Export proběhl"});
  list->AddRadek(TAkceList::StError, {"FV2", "Neúspěšné!\r\nřádek 2"});
  list->AddRadek(TAkceList::StWarning, {"FV3", "pozor"});
  okno().VyberSouboru = [&](QWidget*) { return QString::fromStdString(file.string()); };

  auto read = [&] {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // State column: the widest text "Err" + 2; Doklad: "Doklad" + 2; Popis:
  // "Neúspěšné!" (10 characters) + 2. Windows-1250, CR LF.
  okno().UlozitChyby1->trigger();
  EXPECT_EQ(read(),
            "     Doklad  Popis       \r\n"
            "Err  FV2     Ne\xFAsp\xEC\x9An\xE9!  \r\n"
            "             \xF8\xE1" "dek 2     \r\n");
  okno().Uloitbezchybnpoloky1->trigger();
  EXPECT_EQ(read(),
            "    Doklad  Popis           \r\n"
            "OK  FV1     Export prob\xEChl  \r\n");
  okno().UlozitChybyUpoz1->trigger();
  EXPECT_EQ(read(),
            "     Doklad  Popis       \r\n"
            "Err  FV2     Ne\xFAsp\xEC\x9An\xE9!  \r\n"
            "             \xF8\xE1" "dek 2     \r\n"
            "Wr   FV3     pozor       \r\n");
  // Cancelling the dialog writes nothing.
  std::filesystem::remove(file);
  okno().VyberSouboru = [](QWidget*) { return QString(); };
  okno().Ulozit1->trigger();
  EXPECT_FALSE(std::filesystem::exists(file));
  finish(list);
}

TEST_F(AkceListOkno, TheSaveDialogAsksForATextFile) {
  auto list = make();
  list->AddRadek(TAkceList::StOk, {"FV1", "OK"});
  QString suffix;
  QStringList filters;
  bool nativeOff = false;
  WhenModal([&](QWidget* m) {
    auto* d = qobject_cast<QFileDialog*>(m);
    ASSERT_NE(d, nullptr);
    suffix = d->defaultSuffix();
    filters = d->nameFilters();
    nativeOff = d->testOption(QFileDialog::DontUseNativeDialog);
    d->reject();
  });
  okno().Ulozit1Click();  // returns when the dialog is answered
  EXPECT_EQ(suffix, QStringLiteral("txt"));
  EXPECT_EQ(filters, (QStringList{"TXT (*.txt)", "* (*)"}));
  EXPECT_TRUE(nativeOff);
  finish(list);
}

}  // namespace
