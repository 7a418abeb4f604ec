// Lookup connectors of a dialog: a group of edit controls bound to one row of
// a Vodovi code list. Typing a code and leaving the combo looks the row up,
// the combo's button (Ctrl+Enter) picks it in the host's browse, Ctrl+Del
// clears it; `TNapoj` holds a dialog's connectors and fills and checks them.
#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/NapojZaklad.h"
#include "host/Vodovi.h"

class QAbstractButton;
class QAction;
class QKeyEvent;
class QMenu;
class QWidget;
class TComboEditHE;
class TObjNapoj;

// --- control wrappers: a connector drives any edit control through them -----------

class TContrN {
 public:
  TContrN(TObjNapoj* aObjNapoj, QWidget* aControl) : FObjNapoj(aObjNapoj), FControl(aControl) {}
  virtual ~TContrN() = default;
  TContrN(const TContrN&) = delete;
  TContrN& operator=(const TContrN&) = delete;

  TObjNapoj* FObjNapoj;
  QPointer<QWidget> FControl;
};

// A label (or any control with a text) that shows a column.
class TLabelN : public TContrN {
 public:
  using TContrN::TContrN;
  QString Text() const;
  void SetText(const QString& t);
};

class TWinContrN : public TContrN {
 public:
  using TContrN::TContrN;
  bool Enabled() const;
  // The control's own read-only state (not the look a connector gives it).
  bool ReadOnly() const;
  void SetReadOnly(bool r);
  QString Hint() const;
  void SetHint(const QString& h);
  bool TabStop() const;
  void SetTabStop(bool t);
  bool CanFocus() const;
  void SetFocus();
};

// A combo (an edit with a button). It acts only on a TComboEditHE: on any
// other control its text is empty and its setters do nothing.
class TComboContrN : public QObject, public TWinContrN {
 public:
  TComboContrN(TObjNapoj* aObjNapoj, QWidget* aControl);
  ~TComboContrN() override;

  TComboEditHE* Combo() const;
  // The text as shown (with a mask: its literals and blanks).
  QString Text() const;
  // A program's change of the text never counts as typing.
  void SetText(const QString& t);
  QMenu* PopupMenu() const { return popup_; }
  void SetPopupMenu(QMenu* m);
  QString EditMask() const;
  void SetEditMask(const QString& m);
  // Gives the control the no-input look of a read-only connector, or takes it away.
  void SetVzhledRO(bool ro);

  std::function<void()> OnButtonClick;
  std::function<void()> OnChange;
  std::function<void()> OnExit;
  // Returns true when the key was handled and must not reach the control.
  std::function<bool(QKeyEvent*)> OnKeyDown;
  // Returns true when the typed character is dropped.
  std::function<bool(QKeyEvent*)> OnKeyPress;
  bool FHintIsInit = false;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  bool zmenaProgramem_ = false;
  QPointer<QMenu> popup_;
};

// A read-only edit that shows a column.
class TEditContrN : public TWinContrN {
 public:
  using TWinContrN::TWinContrN;
  QString Text() const;
  void SetText(const QString& t);
};

// A number control.
class TCalcContrN : public QObject, public TWinContrN {
 public:
  TCalcContrN(TObjNapoj* aObjNapoj, QWidget* aControl);
  Variant Value() const;
  void SetValue(const Variant& v);
  QString Text() const;
  QColor Color() const;

  std::function<void()> OnChange;
  std::function<void()> OnExit;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  bool zmenaProgramem_ = false;
};

// --- connectors -------------------------------------------------------------------

using TGetWhereSys = std::function<std::string(TObjNapoj&)>;
using TGetTitulekPrenos = std::function<std::string(TObjNapoj&)>;
using TProcZmena = TLocalField::TProcZmena;

class TObjNapoj : public TNaplnitelny {
 public:
  // The key a connector shows: one with autoDestroy is freed with the
  // connector; any other belongs to the dialog and must stay while the
  // connector is used.
  TObjNapoj(const ::Vodovi& aVodovi, bool aNapojovatko, QWidget* aForm, std::string aHlavniTabulka, int aBrowse,
            TGetWhereSys aDoplnujiciUQWhereSys, const std::string& aWhereSys, std::string aTitulekPrenos,
            TGetWhereSys aGetWhereSys, TGetTitulekPrenos aGetTitulekPrenos, TLocalField* aFieldID);
  ~TObjNapoj() override;
  TObjNapoj(const TObjNapoj&) = delete;
  TObjNapoj& operator=(const TObjNapoj&) = delete;

  void napln(bool) override {}
  virtual void update(bool WithProcZmena);
  virtual bool dataOK() { return true; }
  virtual void nextControl() {}
  virtual bool IsRO();
  // Gives the control the focus; one that cannot take it while the connector
  // is editable gives up the key instead.
  virtual void RefocusControl(TWinContrN* c);
  virtual int PickMode() { return fieldID->isNull() ? 1 : 2; }
  virtual Variant getData(int ix) { (void)ix; return Variant::null(); }

  // The filter texts of this moment (the filter methods called).
  TNapojFiltr Filtr();
  std::string Titulek();
  // The dialog is being closed (Storno): no browse opens then.
  bool DialogSeZavira();

  ::Vodovi Vodovi;
  QWidget* form;
  bool napojovatko;
  std::string FwhereSys;
  std::string FtitulekPrenos;
  TLocalField* fieldID;
  int browse;
  TGetWhereSys GetWhereSys;
  TGetWhereSys DoplnujiciUQWhereSys;
  TGetTitulekPrenos GetTitulekPrenos;
  bool FFiltrovatNaLike = false;
  std::string HlavniTabulka;
};

class TObjNapojStandard : public TObjNapoj {
 public:
  static constexpr int kSloty = 3;

  // The key in a field of a data source (DB) or given (Fr).
  TObjNapojStandard(const ::Vodovi& aVodovi, QWidget* aForm, const std::string& aHlavniTabulka, int aBrowse,
                    TGetWhereSys aDoplnujiciUQWhereSys, const std::string& aWhereSys,
                    const std::string& aTitulekPrenos, const std::string& aSysNazevKey, TLocalField* aField_ID,
                    TGetWhereSys aGetWhereSys, TGetTitulekPrenos aGetTitulekPrenos,
                    TGetWhereSys aGetSoftWhereProPrenos = {});
  ~TObjNapojStandard() override;

  TObjNapojStandard& AddCombo(QWidget* aCombo, const std::string& aSysNazev, TZarovnani aZarovnani);
  TObjNapojStandard& AddROEdit(QWidget* aEdit, const std::string& aSysNazev);
  TObjNapojStandard& AddLabel(QWidget* aLabel, const std::string& aSysNazev);
  TObjNapojStandard& SetCombo1AsRada(const std::string& aRada_Tabulka, int aRada_Browse,
                                     const std::string& aRada_WhereSys, const std::string& aRada_SysNazev,
                                     TGetWhereSys aRada_GetWhereSys = {});

  void napln(bool sFiltrem) override;
  void update(bool WithProcZmena) override;
  bool dataOK() override;
  void nextControl() override;
  bool IsRO() override;
  virtual void ComboTextChanged(TComboContrN* c);
  virtual void ResetOwnFields() {}

  // What the user does with combo i (also the series combo).
  void ComboExit(int i);
  void ComboPick(int i);
  bool JeRada() const { return Rada_Browse != 0 && ComboX[0] != nullptr; }
  // The read-only look of combo i.
  bool ComboJeRO(int i) const;
  void AplikujVzhled(int i);

  bool KeyIsInt;
  std::string SysNazevKey;
  std::string SysNazevComboX[kSloty];
  TZarovnani ZarovnaniComboX[kSloty] = {TZarovnani::zrNic, TZarovnani::zrNic, TZarovnani::zrNic};
  std::unique_ptr<TComboContrN> ComboX[kSloty];
  std::string SysNazevEditX[kSloty];
  std::unique_ptr<TEditContrN> EditX[kSloty];
  std::string SysNazevLabelX[kSloty];
  std::unique_ptr<TLabelN> LabelX[kSloty];
  TGetWhereSys GetSoftWhereProPrenos;
  // A row must be chosen: an editable connector left empty fails dataOK too.
  bool Povinny = false;
  int Rada_Browse = 0;
  std::string Rada_WhereSys;
  TGetWhereSys Rada_GetWhereSys;
  std::string Rada_HlavniTabulka;
  std::string Rada_SysNazev;

 protected:
  // The blocking check of a chosen key of the main table (2: refused).
  virtual int KontrolaKlice(const std::string& hodnota);
  // Fills the controls from the row of the key (or clears them).
  void VyplnRadek(const std::vector<Variant>& hodnoty);
  void VymazOvladace();
  // Called after a fill with the key set.
  virtual void PoNaplneni() {}
  // The lookup of a typed text in column `sloupec` (the exit lookup).
  void Vyhledej(int i, const std::string& sloupec);
  std::string RadaFiltr();
  void RadaExit();
  void RadaPick();
  void CaptionFromHost(QWidget* control);
  void ZamerNaDalsi(QWidget* od);
};

// A stock card's connector may switch the card to another variant of its bill.
enum class TJakZobrazitVarianty { jzvAno, jzvNe, jzvAnoVzdy };

class TObjNapojKmenZbozi : public TObjNapojStandard {
 public:
  using TObjNapojStandard::TObjNapojStandard;
  ~TObjNapojKmenZbozi() override;
  void InitZbytek(QAbstractButton* aBtnZmenaVari, TJakZobrazitVarianty aZobrazVarianty);
  void ComboTextChanged(TComboContrN* c) override;
  void ResetOwnFields() override;
  // The menu item's visibility and state as the key says now.
  void ObnovVarianty();
  void ZmenaVarianty();

  QPointer<QAbstractButton> BtnZmenaVari;
  TJakZobrazitVarianty ZobrazVarianty = TJakZobrazitVarianty::jzvNe;
  QPointer<QMenu> MenuVarianty;
  QAction* ItemZmenaVarianty = nullptr;

 protected:
  void PoNaplneni() override { ObnovVarianty(); }
};

// A custom modification; the browse is narrowed to the modifications of a stock card.
class TObjNapojZakazModif : public TObjNapojStandard {
 public:
  using TObjNapojStandard::TObjNapojStandard;
  void ResetOwnFields() override { GetIDKmeneZbozi = nullptr; }
  std::function<int()> GetIDKmeneZbozi;
};

// One number control bound to a field: it only copies the value.
class TObjectFloat : public TObjNapoj {
 public:
  TObjectFloat(const ::Vodovi& aVodovi, QWidget* aForm, QWidget* aCislo, TLocalField* aField);
  void update(bool WithProcZmena) override;
  void napln(bool sFiltrem) override;
  std::unique_ptr<TCalcContrN> Cislo;
};

// A cost centre typed by its number or its name.
class TObjectStromAllIn1 : public TObjNapojStandard {
 public:
  TObjectStromAllIn1(const ::Vodovi& aVodovi, QWidget* aForm, int aBrowse, const std::string& aWhereSys,
                     const std::string& aTitulekPrenos, QWidget* aCombo, TLocalField* aField,
                     TGetWhereSys aGetWhereSys, TGetTitulekPrenos aGetTitulekPrenos);
  // The typed text is a number (a cost centre's code), else a name.
  static bool VstupJeCislo(const std::string& text);
  void ZkusVyhledat();

 protected:
  int KontrolaKlice(const std::string& hodnota) override;
};

// A payroll period typed as "MM \ YYYY".
class TObjectMzdObd : public TObjNapoj {
 public:
  static constexpr const char* kMaska = "99 \\\\ 9999;1; ";
  static constexpr const char* kPrazdnyText = "   \\     ";

  TObjectMzdObd(const ::Vodovi& aVodovi, QWidget* aForm, int aBrowse, const std::string& aWhereSys,
                const std::string& aTitulekPrenos, QWidget* aCombo, TLocalField* aField, TGetWhereSys aGetWhereSys,
                TGetTitulekPrenos aGetTitulekPrenos);
  void napln(bool sFiltrem) override;
  void update(bool WithProcZmena) override;
  bool dataOK() override;
  bool IsRO() override;
  void Exit();
  void Pick();
  std::unique_ptr<TComboContrN> Combo;
};

// A routing step: document, operation and alternative, with its name.
class TObjectPrPostup : public TObjNapoj {
 public:
  TObjectPrPostup(const ::Vodovi& aVodovi, QWidget* aForm, int aBrowse, QWidget* aDoklad, QWidget* aOperace,
                  QWidget* aAlternativa, QWidget* aNazev, TLocalField* aField, TLocalField* aFieldAlt);
  ~TObjectPrPostup() override;
  Variant getData(int ix) override;
  std::unique_ptr<TComboContrN> Doklad, Operace, Alternativa;
  std::unique_ptr<TEditContrN> Nazev;
  TLocalField* fieldAlt;
};

// A planned routing step: document and operation, with its name.
class TObjectPlanPrPostup : public TObjNapoj {
 public:
  TObjectPlanPrPostup(const ::Vodovi& aVodovi, QWidget* aForm, int aBrowse, QWidget* aDoklad, QWidget* aOperace,
                      QWidget* aNazev, TLocalField* aField);
  Variant getData(int ix) override;
  std::unique_ptr<TComboContrN> Doklad, Operace;
  std::unique_ptr<TEditContrN> Nazev;
};

// Runs one step of a user's action on a connector; an error is shown by the
// host and goes no further.
void plgNapojKrok(TObjNapoj* o, const std::function<void()>& krok);

// Marks a button as the dialog's cancel button: leaving a combo for it opens no browse.
void plgOznacStorno(QAbstractButton* b);

// The connectors of one dialog.
class TNapoj {
 public:
  TNapoj(const ::Vodovi& aVodovi, QWidget* aForm);
  ~TNapoj();
  TNapoj(const TNapoj&) = delete;
  TNapoj& operator=(const TNapoj&) = delete;

  // Takes ownership.
  TObjNapoj* Add(TObjNapoj* n);
  void ClearSeznam();
  const std::vector<std::unique_ptr<TObjNapoj>>& Seznam() const { return seznam; }

  TObjNapoj* GetObjNapojeniAtr(const std::string& atr) const;
  TObjNapoj* GetObjNapojeniField(const TLocalField* LField) const;

  void UpdateAtr(const std::string& atr, bool UpdatovatFloatField, bool WithProcZmena);
  void UpdateField(const TLocalField* LField, bool UpdatovatFloatField, bool WithProcZmena);
  void UpdateAll(bool UpdatovatFloatField, bool WithProcZmena);
  void UpdateAndNaplnAtr(const std::string& atr, bool UpdatovatFloatField, bool WithProcZmena, bool naplnSFiltrem);
  void UpdateAndNaplnField(const TLocalField* LField, bool UpdatovatFloatField, bool WithProcZmena,
                           bool naplnSFiltrem);
  void UpdateAndNaplnAll(bool UpdatovatFloatField, bool WithProcZmena, bool naplnSFiltrem);
  // Asks every connector in turn; the first that fails is reported once.
  bool AllDataOK();

  // --- factories, one pair per code list ---------------------------------------
#define NAPOJ_DB_ARGS const std::string &field_Name, TplgDataSource *DataSource, TProcZmena procZmena = {}, \
                      TGetWhereSys GetWhereSys = {}, TGetTitulekPrenos GetTitulekPrenos = {}
#define NAPOJ_FR_ARGS TLocalField *fieldID, TGetWhereSys GetWhereSys = {}, TGetTitulekPrenos GetTitulekPrenos = {}
#define NAPOJ_1(M)                                                                                            \
  TObjNapojStandard* napoj_##M##DB(QWidget* form, int browse, const std::string& whereSys,                    \
                                   const std::string& titulekPrenos, QWidget* c1, NAPOJ_DB_ARGS);             \
  TObjNapojStandard* napoj_##M##Fr(QWidget* form, int browse, const std::string& whereSys,                    \
                                   const std::string& titulekPrenos, QWidget* c1, NAPOJ_FR_ARGS);
#define NAPOJ_2(M)                                                                                            \
  TObjNapojStandard* napoj_##M##DB(QWidget* form, int browse, const std::string& whereSys,                    \
                                   const std::string& titulekPrenos, QWidget* c1, QWidget* c2, NAPOJ_DB_ARGS); \
  TObjNapojStandard* napoj_##M##Fr(QWidget* form, int browse, const std::string& whereSys,                    \
                                   const std::string& titulekPrenos, QWidget* c1, QWidget* c2, NAPOJ_FR_ARGS);
#define NAPOJ_3(M)                                                                                           \
  TObjNapojStandard* napoj_##M##DB(QWidget* form, int browse, const std::string& whereSys,                   \
                                   const std::string& titulekPrenos, QWidget* c1, QWidget* c2, QWidget* c3,  \
                                   NAPOJ_DB_ARGS);                                                           \
  TObjNapojStandard* napoj_##M##Fr(QWidget* form, int browse, const std::string& whereSys,                   \
                                   const std::string& titulekPrenos, QWidget* c1, QWidget* c2, QWidget* c3,  \
                                   NAPOJ_FR_ARGS);
#define NAPOJ_4(M)                                                                                          \
  TObjNapojStandard* napoj_##M##DB(QWidget* form, int browse, const std::string& whereSys,                  \
                                   const std::string& titulekPrenos, QWidget* c1, QWidget* c2, QWidget* c3, \
                                   QWidget* c4, NAPOJ_DB_ARGS);                                             \
  TObjNapojStandard* napoj_##M##Fr(QWidget* form, int browse, const std::string& whereSys,                  \
                                   const std::string& titulekPrenos, QWidget* c1, QWidget* c2, QWidget* c3, \
                                   QWidget* c4, NAPOJ_FR_ARGS);
#include "framework/qt/NapojClenove.inc"
#undef NAPOJ_1
#undef NAPOJ_2
#undef NAPOJ_3
#undef NAPOJ_4

  // The stock card: combos group, code, name; the unit label; the variant button.
  TObjNapojKmenZbozi* napoj_KmenZboziDB(QWidget* form, int browse, const std::string& whereSys,
                                        const std::string& titulekPrenos, QWidget* cbSkupZbo, QWidget* cbRegCis,
                                        QWidget* cbNazev1, QWidget* lblMJEvidence, const std::string& field_Name,
                                        TplgDataSource* DataSource, TProcZmena procZmena, TGetWhereSys GetWhereSys,
                                        TGetTitulekPrenos GetTitulekPrenos, QAbstractButton* BtnZmenaVari = nullptr,
                                        TJakZobrazitVarianty ZobrazVarianty = TJakZobrazitVarianty::jzvNe);
  TObjNapojKmenZbozi* napoj_KmenZboziFr(QWidget* form, int browse, const std::string& whereSys,
                                        const std::string& titulekPrenos, QWidget* cbSkupZbo, QWidget* cbRegCis,
                                        QWidget* cbNazev1, QWidget* lblMJEvidence, TLocalField* fieldID,
                                        TGetWhereSys GetWhereSys, TGetTitulekPrenos GetTitulekPrenos,
                                        QAbstractButton* BtnZmenaVari = nullptr,
                                        TJakZobrazitVarianty ZobrazVarianty = TJakZobrazitVarianty::jzvNe);
  TObjNapojZakazModif* napoj_ZakazModifDB(QWidget* form, int browse, const std::string& whereSys,
                                          const std::string& titulekPrenos, QWidget* cbKod, QWidget* cbNazev,
                                          const std::string& field_Name, TplgDataSource* DataSource,
                                          TProcZmena procZmena, TGetWhereSys GetWhereSys,
                                          TGetTitulekPrenos GetTitulekPrenos, std::function<int()> GetIDKmeneZbozi);
  TObjNapojZakazModif* napoj_ZakazModifFr(QWidget* form, int browse, const std::string& whereSys,
                                          const std::string& titulekPrenos, QWidget* cbKod, QWidget* cbNazev,
                                          TLocalField* fieldID, TGetWhereSys GetWhereSys,
                                          TGetTitulekPrenos GetTitulekPrenos, std::function<int()> GetIDKmeneZbozi);
  // Workplaces: the series combo is the cost centre, narrowed by GetWhereSysStrediska.
  TObjNapojStandard* napoj_CPracoDB(QWidget* form, int browse, const std::string& whereSys,
                                    const std::string& titulekPrenos, QWidget* cbIDTabStrom, QWidget* cbPracoviste,
                                    QWidget* cbNazev, const std::string& field_Name, TplgDataSource* DataSource,
                                    TProcZmena procZmena, TGetWhereSys GetWhereSys,
                                    TGetTitulekPrenos GetTitulekPrenos, TGetWhereSys GetWhereSysStrediska);
  TObjNapojStandard* napoj_CPracoFr(QWidget* form, int browse, const std::string& whereSys,
                                    const std::string& titulekPrenos, QWidget* cbIDTabStrom, QWidget* cbPracoviste,
                                    QWidget* cbNazev, TLocalField* fieldID, TGetWhereSys GetWhereSys,
                                    TGetTitulekPrenos GetTitulekPrenos, TGetWhereSys GetWhereSysStrediska);
  // Changes: the series filter is given beside the filter.
  TObjNapojStandard* napoj_CZmenyDB(QWidget* form, int browse, const std::string& whereSys,
                                    const std::string& Rada_WhereSys, const std::string& titulekPrenos,
                                    QWidget* cbRada, QWidget* cbCisZmeny, QWidget* cbNavrh, NAPOJ_DB_ARGS);
  TObjNapojStandard* napoj_CZmenyFr(QWidget* form, int browse, const std::string& whereSys,
                                    const std::string& Rada_WhereSys, const std::string& titulekPrenos,
                                    QWidget* cbRada, QWidget* cbCisZmeny, QWidget* cbNavrh, NAPOJ_FR_ARGS);

  // Special connectors.
  TObjectFloat* napoj_floatDB(QWidget* form, QWidget* Cislo, const std::string& field_Name,
                              TplgDataSource* DataSource, TProcZmena procZmena = {});
  TObjectStromAllIn1* napoj_StromAllIn1DB(QWidget* form, int browse, const std::string& whereSys,
                                          const std::string& titulekPrenos, QWidget* cbStrom, NAPOJ_DB_ARGS);
  TObjectStromAllIn1* napoj_StromAllIn1Fr(QWidget* form, int browse, const std::string& whereSys,
                                          const std::string& titulekPrenos, QWidget* cbStrom, NAPOJ_FR_ARGS);
  TObjectMzdObd* napoj_MzdObdDB(QWidget* form, int browse, const std::string& whereSys,
                                const std::string& titulekPrenos, QWidget* cbObdobi, NAPOJ_DB_ARGS);
  TObjectMzdObd* napoj_MzdObdFr(QWidget* form, int browse, const std::string& whereSys,
                                const std::string& titulekPrenos, QWidget* cbObdobi, NAPOJ_FR_ARGS);
#undef NAPOJ_DB_ARGS
#undef NAPOJ_FR_ARGS

  ::Vodovi Vodovi;
  QWidget* form;
  std::vector<std::unique_ptr<TObjNapoj>> seznam;

 private:
  template <class T = TObjNapojStandard>
  T* postav(const char* clen, QWidget* aForm, int aBrowse, const std::string& whereSys,
            const std::string& titulekPrenos, const std::vector<QWidget*>& ovladace, TLocalField* field,
            TGetWhereSys GetWhereSys, TGetTitulekPrenos GetTitulekPrenos);
  TLocalField* poleDB(const std::string& field_Name, TplgDataSource* DataSource, TProcZmena procZmena);
};
