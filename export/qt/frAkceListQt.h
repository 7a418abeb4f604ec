// The result list's window: a view over TAkceList with the state icons, the
// save drop-down, showing and hiding the results, the counters drawn in the
// status bar, progress and the interrupt button. While a run goes on the other
// windows of the application are disabled and the window cannot be closed.
#pragma once

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QIcon>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "export/frAkceList.h"
#include "framework/qt/plgOkna.h"

class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolBar;
class QToolButton;
class QTreeView;

// The window's image list: 0 OK, 1 warning, 2 error, 3 running, 4 save,
// 5 list shown, 6 list hidden.
QIcon AkceListIkona(int index);

// The three owner-drawn panels with the counters of OK, warning and error entries.
class TAkceListStatusBar : public QWidget {
 public:
  explicit TAkceListStatusBar(QWidget* parent);
  void SetCounter(int panel, int value);
  QString PanelText(int panel) const { return texty_[panel]; }
  // The colour the counter of a panel is drawn in.
  QColor PanelColor(int panel) const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString texty_[3] = {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
};

// The list's rows as the model holds them, shown without a copy: a view item
// per row made a list of 20,000 rows slow to fill and to close. Rows are
// counted here as the model announces them, so the view always hears of a
// change between its begin and end.
class TAkceListRadky : public QAbstractTableModel {
 public:
  explicit TAkceListRadky(QObject* parent) : QAbstractTableModel(parent) {}
  // nullptr: the model is gone, the list shows nothing.
  void Pripoj(const TAkceList* list);
  void Pridany(int firstRow, int count);
  void Odebrany(int firstRow, int count);

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : pocet_; }
  int columnCount(const QModelIndex& parent = {}) const override;
  // Display: the row's text; decoration (column 0): the state's icon; Qt::UserRole: the state.
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  const TAkceList* list_ = nullptr;
  int pocet_ = 0;
  QIcon ikony_[4];
};

class TfrmAkceList : public QWidget {
 public:
  explicit TfrmAkceList(TAkceList& model);
  ~TfrmAkceList() override;

  // The model is gone; the window only waits to be deleted.
  void Odpoj();
  // Disables the other windows of the application until the window closes.
  void ZakazOstatniOkna() { WindowList.Zakaz(this); }
  TAkceList* Model() const { return model_; }

  void Sestav();  // columns, caption, button and progress from the model
  void RowsAdded(int firstRow, int count);
  void RowsRemoved(int firstRow, int count);
  void UpdateProgress();
  void UpdateCounters();
  // Scrolls to the last added row, which RowsAdded leaves to the next repaint:
  // scrolling lays out the whole list, once per entry it made long runs quadratic.
  void ScrollToLast();
  void Finished();
  void ZobrazSeznam(bool zobrazit);

  void ButtonOKClick();
  void tbVypisovaniVysledkuClick();
  // The four save commands: the save dialog, then the list in the chosen file.
  void Ulozit1Click();
  void Uloitbezchybnpoloky1Click();
  void UlozitChybyUpoz1Click();
  void UlozitChyby1Click();
  // The save dialog's answer (empty: cancelled); replaceable for tests.
  std::function<QString(QWidget*)> VyberSouboru;
  // Called once when the window has been allowed to close.
  std::function<void()> PoZavreni;
  bool Zavreno() const { return zavreno_; }

  QToolBar* ToolBar = nullptr;
  QToolButton* tbSave = nullptr;
  QToolButton* tbVypisovaniVysledku = nullptr;
  QMenu* PopupMenu2 = nullptr;
  QAction *Ulozit1 = nullptr, *Uloitbezchybnpoloky1 = nullptr, *UlozitChybyUpoz1 = nullptr, *UlozitChyby1 = nullptr;
  QStackedWidget* Seznam = nullptr;
  QTreeView* ListView1 = nullptr;
  TAkceListRadky* Radky = nullptr;
  QLabel* LabelVypisIsDead = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  TAkceListStatusBar* StatusBar1 = nullptr;
  QPushButton* ButtonOK = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void uloz(const std::vector<int>& stavy);
  TAkceList* model_;
  bool scrollPending_ = false;
  TplgZakazanaOkna WindowList;
  bool zavreno_ = false;
};

// The placement every new result window starts with; each window stores its
// own when it closes.
struct TAkceListUmisteni {
  bool Maximalizovano = false;
  int Sirka = 502, Vyska = 353;
};
TAkceListUmisteni& AkceListUmisteni();

// The view the model talks to; owns its window until the list is closed.
class TAkceListQtView : public TAkceListView {
 public:
  ~TAkceListQtView() override;
  void Created(const TAkceList&) override;
  void RowsAdded(const TAkceList&, int firstRow, int count) override;
  void RowsRemoved(const TAkceList&, int firstRow, int count) override;
  void ProgressChanged(const TAkceList&) override;
  void CaptionChanged(const TAkceList&) override;
  void Finished(const TAkceList&) override;
  void WaitForClose(TAkceList&) override;
  void Closed(const TAkceList&) override;
  // Both throttled: the window repaints and takes input at most every
  // kShownIntervalMs while the list is shown, every kHiddenIntervalMs while it is
  // hidden, so that drawing never sets the pace of the run.
  void ProcessMessages() override;
  void KeepShowingRun(const TAkceList&) override;
  static constexpr int kShownIntervalMs = 50, kHiddenIntervalMs = 250;
  bool ConfirmInterrupt(const TAkceList&) override;

  TfrmAkceList* Okno() const { return okno_; }

 private:
  void breathe(int intervalMs);
  QPointer<TfrmAkceList> okno_;
  QElapsedTimer lastBreath_;
};

// The window view when the process runs a Qt application, else the console view.
std::unique_ptr<TAkceListView> MakeAkceListOknoNeboKonzole();
