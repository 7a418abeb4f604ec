// The test-only table, its browse actions and its record editor with two frames.
#include "testing/editace/TestEditace.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "framework/NapojZaklad.h"
#include "host/PlgError.h"
#include "plugin/plgExtAkce.h"
#include "plugin/plgSpravce.h"

namespace testeditace {

// Creates and seeds the test table with a batch that can be run again, then edits its rows in a
// window with two pages. SpustAkci registers the browse with the plug-in's registry and runs New,
// Edit or Delete on it. The editor's constructor builds both frames; later each frame's
// OnCreateEditForm binds its controls to fields of the edited row and makes one lookup connector
// in the editor's napojovatko. OpenAllQueries fills those connectors, and Validace asks them
// before a row is saved.
std::string SqlTabulky(bool bezDefinice) {
  // Each step has its own IF, so a second run neither fails nor doubles the rows. The three rows
  // and the links of row A stand in one BEGIN block and run only on an empty table, so edited data
  // is never overwritten. MIN over no rows gives NULL, which leaves IDOrg or IDKmenZbozi unlinked.
  std::string sql =
      "IF OBJECT_ID(N'TabTestEditace') IS NULL\r"
      "CREATE TABLE TabTestEditace(\rID INT IDENTITY(1,1) NOT NULL PRIMARY KEY,\rKod NVARCHAR(20) NOT NULL,\r"
      "Nazev NVARCHAR(100) NULL,\rMnozstvi NUMERIC(19,6) NULL,\rAktivni BIT NOT NULL DEFAULT 1,\r"
      "Poradi INT NOT NULL,\rCisloOrg INT NULL,\rIDOrg INT NULL,\rIDKmenZbozi INT NULL,\r"
      "BlokovaniEditoru SMALLINT NULL,\rDatZmeny DATETIME NULL,\rZmenil NVARCHAR(128) NULL)\r"
      "IF COL_LENGTH(N'TabTestEditace',N'IDOrg') IS NULL\rALTER TABLE TabTestEditace ADD IDOrg INT NULL\r"
      "IF NOT EXISTS(SELECT*FROM TabTestEditace)\rBEGIN\r"
      "INSERT TabTestEditace(Kod,Nazev,Mnozstvi,Aktivni,Poradi)VALUES(N'A',N'První',1.5,1,10)\r"
      "INSERT TabTestEditace(Kod,Nazev,Mnozstvi,Aktivni,Poradi)VALUES(N'B',N'Druhý',NULL,0,11)\r"
      "INSERT TabTestEditace(Kod,Nazev,Mnozstvi,Aktivni,Poradi,BlokovaniEditoru)VALUES(N'C',N'Třetí',2,1,13,7)\r"
      "UPDATE TabTestEditace SET IDOrg=(SELECT MIN(ID) FROM TabCisOrg WHERE CisloOrg<>0),\r"
      "IDKmenZbozi=(SELECT MIN(ID) FROM TabKmenZbozi)\rWHERE Kod=N'A'\r"
      "END";
  // The columns' captions, as the host keeps them for its own tables.
  const std::pair<const char*, const char*> popisy[] = {
      {"Kod", "Kód"},        {"Nazev", "Název"},   {"Mnozstvi", "Množství"},          {"Aktivni", "Aktivní"},
      {"Poradi", "Pořadí"}, {"CisloOrg", "Číslo organizace"}, {"IDOrg", "Organizace"},
      {"IDKmenZbozi", "Kmenová karta"}};
  // A caption already stored for a column is kept. The texts go into the N'...' literals as they
  // are, so an apostrophe in a new entry would have to be doubled.
  for (const auto& [sloupec, popis] : popisy)
    sql += std::string("\rIF NOT EXISTS(SELECT*FROM TabUzivAtr WHERE NazevTabulkySys=N'TabTestEditace' AND NazevAtrSys=N'") +
           sloupec + "')\rINSERT TabUzivAtr(NazevTabulkySys,NazevAtrSys,NazevAtrVer,Externi)VALUES(N'TabTestEditace',N'" +
           sloupec + "',N'" + popis + "',0)";
  // The definition is stored as number 500 while kCisloPrehledu is 100500, that is 100000 more;
  // the two have to change together.
  if (!bezDefinice)
    sql +=
        "\rIF NOT EXISTS(SELECT*FROM TabObecnyPrehled WHERE Cislo=500)\r"
        "INSERT TabObecnyPrehled(Cislo,NazevSys,Nazev,HlavniTabulka)"
        "VALUES(500,N'TestEditace',N'Testovací záznamy',N'TabTestEditace')";
  return sql;
}

namespace {

// The Qt parent deletes the label, so the frames keep plain pointers. The object name is what a
// test or a style can find it by.
QLabel* Popisek(QWidget* rodic, const char* jmeno) {
  auto* l = new QLabel(rodic);
  l->setObjectName(QLatin1String(jmeno));
  return l;
}

// Needs a control whose constructor takes the parent alone; TDBCheckBoxHe is given its text first,
// so CheckAktivni is made by hand.
template <class T>
T* Ovladac(QWidget* rodic, const char* jmeno) {
  auto* o = new T(rodic);
  o->setObjectName(QLatin1String(jmeno));
  return o;
}

// A code list's combo of a given width (0: it takes the rest of its row).
TComboEditHE* Combo(QWidget* rodic, const char* jmeno, int sirka) {
  auto* c = Ovladac<TComboEditHE>(rodic, jmeno);
  // A fixed width makes minimum and maximum equal, and Radek recognises a combo that must not
  // stretch by just that.
  if (sirka) c->setFixedWidth(sirka);
  return c;
}

// The layout has no parent until addRow takes it over. For {cbCisloOrg, cbFirma} the stretch
// factors are 0 and 1, because the first is fixed at 80; for {cbNazev1, LabelMJ} they are 1 and 0,
// because the cast of a label gives null.
QHBoxLayout* Radek(std::initializer_list<QWidget*> ovladace) {
  auto* r = new QHBoxLayout;
  r->setContentsMargins(0, 0, 0, 0);
  // Only a combo without a fixed width takes the rest of the row.
  for (QWidget* w : ovladace)
    r->addWidget(w, qobject_cast<TComboEditHE*>(w) && w->minimumWidth() != w->maximumWidth() ? 1 : 0);
  return r;
}

// The frames need the derived editor for its napojovatko and ZdrojNapoju. A null pointer fails the
// cast as well and ends in the same exception.
TfrmTestEditor& Editor(TfrmPlgEditor* e) {
  auto* t = dynamic_cast<TfrmTestEditor*>(e);
  if (!t) throw EPlgError("Rámy testovacího záznamu patří do jeho editoru.");
  return *t;
}

}  // namespace

// Only builds and arranges the controls. Binding waits for OnCreateEditForm, as it needs EditForm
// and the edited row. Qt's default tab order follows the order of creation, so moving a line here
// also moves the keyboard focus.
TFrameObecne::TFrameObecne(QWidget* parent) : TFramePLG(parent) {
  setObjectName(QStringLiteral("FrameObecne"));
  auto* f = new QFormLayout(this);
  LabelKod = Popisek(this, "LabelKod");
  EditKod = Ovladac<TDBEditHE>(this, "EditKod");
  LabelNazev = Popisek(this, "LabelNazev");
  EditNazev = Ovladac<TDBEditHE>(this, "EditNazev");
  CheckAktivni = new TDBCheckBoxHe(QString(), this);
  CheckAktivni->setObjectName(QStringLiteral("CheckAktivni"));
  LabelOrganizace = Popisek(this, "LabelOrganizace");
  cbCisloOrg = Combo(this, "cbCisloOrg", 80);
  cbFirma = Combo(this, "cbFirma", 0);
  f->addRow(LabelKod, EditKod);
  f->addRow(LabelNazev, EditNazev);
  f->addRow(QString(), CheckAktivni);
  f->addRow(LabelOrganizace, Radek({cbCisloOrg, cbFirma}));
}

void TFrameObecne::OnCreateEditForm() {
  EditForm->SetLabelAndDBEdit(LabelKod, EditKod, "Kod");
  EditForm->SetLabelAndDBEdit(LabelNazev, EditNazev, "Nazev");
  EditForm->SetLabelAndDBEdit(nullptr, CheckAktivni, "Aktivni");
  EditForm->SetLabelAndDBEdit(LabelOrganizace, cbCisloOrg, "IDOrg");
  TfrmTestEditor& e = Editor(EditForm);
  // Number and name are two views of one key, so a single connector over IDOrg drives both combos.
  NapojOrg = e.napojovatko->napoj_CisOrgDB(&e, kPrehledOrganizaci, "", "Organizace", cbCisloOrg, cbFirma, "IDOrg",
                                            &e.ZdrojNapoju);
}

// A failed base check or Odmitnout ends the validation before the code field is tested.
bool TFrameObecne::Validace() {
  if (!TFramePLG::Validace() || Odmitnout) return false;
  return EditForm->TestujVyplnenost(EditKod, EditForm->Zaznam().Pole("Kod"));
}

TFrameMnozstvi::TFrameMnozstvi(QWidget* parent) : TFramePLG(parent) {
  setObjectName(QStringLiteral("FrameMnozstvi"));
  auto* f = new QFormLayout(this);
  // The card first: the order number stays the page's last control.
  LabelKarta = Popisek(this, "LabelKarta");
  // Group and registration number have fixed widths; the name combo gets 0 and fills its row.
  cbSkupZbo = Combo(this, "cbSkupZbo", 60);
  cbRegCis = Combo(this, "cbRegCis", 130);
  LabelNazevKarty = Popisek(this, "LabelNazevKarty");
  LabelNazevKarty->setText(QStringLiteral("Název karty"));
  cbNazev1 = Combo(this, "cbNazev1", 0);
  // This label is not passed to SetLabelAndDBEdit, so its text and its buddy are set here by hand.
  LabelNazevKarty->setBuddy(cbNazev1);
  LabelMJ = Popisek(this, "LabelMJ");
  // Keeps room beside the name while the unit is still empty; a longer unit can widen the label.
  LabelMJ->setMinimumWidth(24);
  LabelMnozstvi = Popisek(this, "LabelMnozstvi");
  EditMnozstvi = Ovladac<TRxDBCalcEditHe>(this, "EditMnozstvi");
  LabelPoradi = Popisek(this, "LabelPoradi");
  EditPoradi = Ovladac<TDBEditHE>(this, "EditPoradi");
  auto* karta = Radek({cbSkupZbo, cbRegCis});
  // Both combos in this row are fixed, so without the stretch the spare width would spread between
  // them.
  karta->addStretch(1);
  f->addRow(LabelKarta, karta);
  f->addRow(LabelNazevKarty, Radek({cbNazev1, LabelMJ}));
  f->addRow(LabelMnozstvi, EditMnozstvi);
  f->addRow(LabelPoradi, EditPoradi);
}

void TFrameMnozstvi::OnCreateEditForm() {
  // Quantities show three decimals, as the browse shows them.
  if (TPlgPole* mnozstvi = EditForm->Zaznam().Pole("Mnozstvi")) mnozstvi->NastavDisplayFormat("0.000");
  EditForm->SetLabelAndDBEdit(LabelMnozstvi, EditMnozstvi, "Mnozstvi");
  EditForm->SetLabelAndDBEdit(LabelPoradi, EditPoradi, "Poradi");
  EditForm->SetLabelAndDBEdit(LabelKarta, cbSkupZbo, "IDKmenZbozi");
  TfrmTestEditor& e = Editor(EditForm);
  // One key, IDKmenZbozi, stands behind three combos and the unit label, so choosing a card by any
  // of them concerns the same field.
  NapojKarta = e.napojovatko->napoj_KmenZboziDB(&e, kPrehledKmeneZbozi, "", "Kmenové karty", cbSkupZbo, cbRegCis,
                                                cbNazev1, LabelMJ, "IDKmenZbozi", &e.ZdrojNapoju, {}, {}, {});
}

// ZdrojNapoju is declared before napojovatko, so it is destroyed after the connectors that were
// given its address. The frames belong to their pages through Qt; only napojovatko is owned by a
// smart pointer.
TfrmTestEditor::TfrmTestEditor(QWidget* AOwner, const ::Vodovi& AVodovi, TplgZdrojEditace& AAkcePrehledu,
                               TplgEditovanyZaznam& ADataSource)
    : TfrmPlgEditor_Korvel(AOwner, AVodovi, AAkcePrehledu, ADataSource),
      ZdrojNapoju(plgZdrojEditace(ADataSource)),
      napojovatko(std::make_unique<TNapoj>(AVodovi, this)) {
  // The code alignment the connectors need comes from the host's globals.
  HGlob().NactiHGlob(AVodovi);
  setObjectName(QStringLiteral("frmTestEditor"));
  setWindowTitle(QStringLiteral("Testovací záznam"));
  // The first page comes from the base editor and only gets its caption here; the second is added
  // below.
  PageControlEdit->setTabText(0, QStringLiteral("Obecné"));
  auto* l1 = new QVBoxLayout(TabSheetEdit1);
  FrameObecne = new TFrameObecne(TabSheetEdit1);
  l1->addWidget(FrameObecne);
  // Takes the spare height, so the frame stays at the top of the page.
  l1->addStretch();
  TabSheetEdit2 = new QWidget(PageControlEdit);
  TabSheetEdit2->setObjectName(QStringLiteral("TabSheetEdit2"));
  PageControlEdit->addTab(TabSheetEdit2, QStringLiteral("Množství"));
  auto* l2 = new QVBoxLayout(TabSheetEdit2);
  FrameMnozstvi = new TFrameMnozstvi(TabSheetEdit2);
  l2->addWidget(FrameMnozstvi);
  l2->addStretch();
}

void TfrmTestEditor::OpenAllQueries() {
  TfrmPlgEditor_Korvel::OpenAllQueries();
  // Comes after the base call because the connectors take their keys from the row which that call
  // opens.
  napojovatko->UpdateAndNaplnAll(true, false, false);
}

bool TfrmTestEditor::Validace() {
  if (!TfrmPlgEditor_Korvel::Validace()) return false;
  // The connectors are asked only when the base validation has passed.
  return napojovatko->AllDataOK();
}

// Row A gives "Testovací záznam A". A missing field or a null code gives an empty string.
std::string TfrmTestEditor::DynamickyTitulek() {
  if (NovaVeta()) return "Testovací záznam - nový";
  const TPlgPole* kod = Zaznam().Pole("Kod");
  return kod && !kod->JeNull() ? "Testovací záznam " + kod->EditText() : std::string();
}

const TplgEditorTrida& EditorTrida() {
  // Built on the first call and kept until the program ends, so the address that SpustAkci puts
  // into its definition stays valid.
  static const TplgEditorTrida trida = plgEditorOknem<TfrmTestEditor>("TfrmTestEditor", "Testovací záznam");
  return trida;
}

void SpustAkci(const Vodovi& vodovi, TAkce akce) {
  TplgExtAkceDef def;
  def.BrowseID = kCisloPrehledu;
  def.EditorClass = &EditorTrida();
  def.GUID_ActionNew = kGuidNovy;
  def.GUID_ActionEdit = kGuidOprava;
  // The host registry knows the browse while its action runs, as during a plug-in's Run.
  plgSpravceVodoviu().PridejVodovi(vodovi);
  // Removes the browse from the registry even when the action throws. It is declared before the
  // action object, so that object is destroyed first, while the browse is still registered.
  struct Odhlaseni {
    const Vodovi& v;
    ~Odhlaseni() { plgSpravceVodoviu().OdeberVodovi(v); }
  } odhlaseni{vodovi};
  std::unique_ptr<TplgAkcePrehledu> a = plgCreateTab<TplgAkceVodoviPrehledu>(vodovi, def);
  // New and Edit are found by the GUIDs set in the definition above; Delete has no GUID and is
  // called directly.
  switch (akce) {
    case TAkce::Novy: a->SpustAkci(kGuidNovy); break;
    case TAkce::Oprava: a->SpustAkci(kGuidOprava); break;
    case TAkce::Zruseni: a->ActionDelete(); break;
  }
}

}  // namespace testeditace
