// The record editor window: one row of a browse on numbered tab pages, moving
// to the browse's previous and next row, the save question on closing after a
// change, validation through the editor and its frames, and the window size
// stored per user and browse. Descendants build their pages in the constructor.
#pragma once

#include <QPointer>

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "framework/plgEditOkno.h"
#include "framework/plgEditZaznam.h"
#include "framework/qt/plgForm.h"
#include "framework/qt/plgFrame.h"
#include "host/Vodovi.h"

class TPlgPole;

class TfrmPlgEditor : public TfrmPlgPredek, public TplgEditorZaznamu {
 public:
  enum class TModalResult { mrNone, mrOK, mrCancel };

  // Frees an editor the editor's way: its closing-down step (frames told,
  // window size stored) runs while the descendant still exists.
  struct TUvolneni {
    void operator()(TfrmPlgEditor* e) const;
  };
  template <class T>
  using Ptr = std::unique_ptr<T, TUvolneni>;

  // Builds an editor of class T over the row and runs its creation steps
  // (FormCreate, then the editor's initialisation). Errors of the creation
  // (a user-defined browse that is not defined) leave it.
  template <class T, class... Dalsi>
  static Ptr<T> CreateEditor(QWidget* AOwner, const ::Vodovi& AVodovi, TplgZdrojEditace& AAkcePrehledu,
                             TplgEditovanyZaznam& ADataSource, Dalsi&&... dalsi) {
    std::unique_ptr<T> e = std::make_unique<T>(AOwner, AVodovi, AAkcePrehledu, ADataSource,
                                               std::forward<Dalsi>(dalsi)...);
    e->AfterConstruction();
    return Ptr<T>(e.release());
  }

  TfrmPlgEditor(QWidget* AOwner, const ::Vodovi& AVodovi, TplgZdrojEditace& AAkcePrehledu,
                TplgEditovanyZaznam& ADataSource);
  ~TfrmPlgEditor() override;

  // The class name as the stored window size names it.
  virtual std::string NazevTridy() const { return "TfrmPlgEditor"; }

  // TplgEditorZaznamu: shown modally; OK when the row was saved.
  TplgVysledekEditoru ShowModal() override;
  TplgEditovanyZaznam& Zaznam() override { return DataSourceEdit; }

  TplgZdrojEditace& AkcePrehledu() const { return FAkcePrehledu; }
  const ::Vodovi& Vodovi() const { return FVodovi; }
  bool TestovatOnChange() const { return FTestovatOnChange; }
  // Exit handlers of data controls test their value only while this holds.
  bool TestovatOnExit() const;
  bool NovaVeta() const { return DataSourceEdit.NovaVeta; }
  bool Blokovano() const { return DataSourceEdit.Blokovano; }
  // The row can be changed (not read-only, not locked by another editor).
  bool LzeMenit() const { return DataSourceEdit.LzeMenit(); }

  virtual std::string DynamickyTitulek() { return {}; }
  virtual void OpenAllQueries();
  virtual void CloseAllQueries();
  virtual bool Validace();
  virtual bool ValidaceCancel();
  virtual void NastavTlacitka();

  // The caption of the label of `aControl`, without "&" and ":".
  QString GetEditCaption(QWidget* aControl) const;
  void ChybneZadanoStr(QWidget* aControl, const QString& Textik, bool Fokusovat);
  void ChybneZadano(QWidget* aControl, bool Fokusovat);
  void SetComponentFocus(QWidget* aControl);
  // The field holds a value (a text one not only blanks); else says so at the control.
  bool TestujVyplnenost(QWidget* aControl, const TPlgPole* F);
  bool BylaZmena() const;
  void VynutZmenuFocusu();
  void NastavConstraints();
  // Binds a data control to a column of the browse table with the column's
  // caption (2 in aLabelTag: its short caption), hint and value list.
  void SetLabelAndDBEdit(QLabel* aLabel, QWidget* aDBEdit, const std::string& aFName,
                         const std::vector<QList<QWidget*>*>& aObjectList = {}, int aLabelTag = 0);

  // Ends the editing of the row as the close asks (OK saves, Cancel drops);
  // mrNone keeps the editor open. A failing save or drop leaves it.
  TModalResult UkonceniEditace(TModalResult vysledek);
  // Moves to the browse's previous (A_Prior) or next (A_Next) row.
  void ProvedPosun(QAction* akce);
  void miOriginalniVelikostClick();

  // A change was made that no field of the row holds.
  bool FBylaZmenaNeDB = false;
  bool FDotazStorno = true;
  bool FUkoncitBezDotazu = false;
  // Accelerator letters A to Z already used.
  std::array<bool, 26> Pole{};
  const std::vector<TFramePLG*>& SeznamFrames() const { return FSeznamFrames; }
  bool ByloNactenoDB() const { return FByloNactenoDB; }
  const TplgUmisteniOkna& OriginalniUmisteni() const { return FOriginal; }
  const TplgUmisteniOkna& PamatovaneUmisteni() const { return FMem; }
  const std::string& KlicProRozmeryOkna() const { return FKlicProRozmeryOkna; }

  QToolBar* ToolBarEdit = nullptr;
  QAction* A_Prior = nullptr;
  QAction* A_Next = nullptr;
  QToolButton* tbAkce = nullptr;
  QTabWidget* PageControlEdit = nullptr;
  QWidget* TabSheetEdit1 = nullptr;
  QWidget* PanelEdit = nullptr;
  QPushButton* ButtonOK = nullptr;
  QPushButton* ButtonStorno = nullptr;
  QLineEdit* EditProFocusPredButtonOK = nullptr;
  QMenu* PopupMenuEdit = nullptr;
  QAction* miOriginalniVelikost = nullptr;

 protected:
  // Creation: a descendant's override calls the inherited one.
  virtual void FormCreate() override;
  // Closing down: a descendant's override calls the inherited one.
  virtual void FormDestroy();
  // The tab page chosen by its Alt shortcut (also when the user clicks a tab).
  virtual void PageControlEditChange() {}
  // Places the buttons of PanelEdit for the given panel width.
  virtual void RozmistiPanel(int sirka);

  void AfterConstruction();
  void BeforeDestruction();
  void NastavTitulek();
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void done(int r) override;

  bool FByloInherited = false;
  bool FTestovatOnChange = false;
  bool FTestujiDataSetState = false;
  std::string FReadOnlyStr;
  std::string FStaticCaption;
  TplgEditovanyZaznam& DataSourceEdit;

 private:
  void InicializaceEditoru();
  void PripravZalozky();
  void DoplnPopisky(QObject* vlastnik);
  void DoplnPopisek(QObject* o);
  void NactiRozmeryOkna();
  void UlozRozmeryOkna();
  TplgUmisteniOkna Umisteni() const;
  void PovolNavigaci();
  void Zalozka(int cislo);
  void ZamkniOkno();
  void OdemkniOkno();
  void CekaciKurzor();
  void VychoziKurzor();
  void ZmenaFocusu(QWidget* stary, QWidget* novy);
  // The hidden edit, OK and Storno close the tab order, after every data
  // control the descendant added.
  void TlacitkaNaKonecPoradi();
  // A record that cannot be modified takes no typing in any of its boxes;
  // the boxes this made read-only are given back when a modifiable one comes.
  void ZamkniOvladace(bool zamknout);

  bool FBylButtonOK = false;
  TplgZdrojEditace& FAkcePrehledu;
  ::Vodovi FVodovi;
  bool FByloNactenoDB = false;
  TplgUmisteniOkna FOriginal;
  TplgUmisteniOkna FMem;
  std::string FKlicProRozmeryOkna;
  std::vector<TFramePLG*> FSeznamFrames;
  QMetaObject::Connection sledovaniFocusu_;
  std::vector<QPointer<QWidget>> zamceneOvladace_;
  bool kurzor_ = false;
  bool zamceno_ = false;
  bool zniceno_ = false;
};

// The editor contract of the browse actions over a window editor, which it
// owns and frees the editor's way.
class TplgOknoEditoru : public TplgEditorZaznamu {
 public:
  explicit TplgOknoEditoru(TfrmPlgEditor::Ptr<TfrmPlgEditor> okno) : okno_(std::move(okno)) {}
  TplgVysledekEditoru ShowModal() override { return okno_->ShowModal(); }
  TplgEditovanyZaznam& Zaznam() override { return okno_->Zaznam(); }
  TfrmPlgEditor& Okno() const { return *okno_; }

 private:
  TfrmPlgEditor::Ptr<TfrmPlgEditor> okno_;
};

// Whether editors can be windows: the process runs a Qt application.
bool plgEditorOknemMozny();
// The console editor of runs without windows: shows the row's caption and
// fields on standard output and ends with Storno.
std::unique_ptr<TplgEditorZaznamu> plgEditorKonzole(TplgEditovanyZaznam& zaznam, const std::string& titulek);

// An editor class of a browse definition that opens the window editor T when
// the process runs a Qt application, and the console editor otherwise.
template <class T>
TplgEditorTrida plgEditorOknem(std::string nazev, std::string titulek) {
  TplgEditorTrida trida;
  trida.Nazev = std::move(nazev);
  trida.Vytvor = [titulek = std::move(titulek)](const Vodovi& vodovi, TplgZdrojEditace& zdroj,
                                                TplgEditovanyZaznam& zaznam) -> std::unique_ptr<TplgEditorZaznamu> {
    if (!plgEditorOknemMozny()) return plgEditorKonzole(zaznam, titulek);
    return std::make_unique<TplgOknoEditoru>(TfrmPlgEditor::CreateEditor<T>(nullptr, vodovi, zdroj, zaznam));
  };
  return trida;
}
