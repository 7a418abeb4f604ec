// The test-only table TabTestEditace with a browse over it: its definition
// and rows, the browse's New, Edit and Delete actions, and a record editor
// with two frames (general data with the organisation; quantities with the
// stock card), each organisation and card a lookup connector. Used by the
// editor's tests and by vodovi-sim gui --test-browse; the plug-in itself has
// no tables.
#pragma once

#include <QLabel>
#include <string>

#include "framework/qt/NapojPlg.h"
#include "framework/qt/plgEdit_Korvel.h"
#include "framework/ui/DBEditHE.h"
#include "host/Vodovi.h"
#include "plugin/plgAkce.h"

namespace testeditace {

// The browse: a user-defined one (number above 99999) over the test table.
inline constexpr int kCisloPrehledu = 100500;
inline constexpr const char* kTabulka = "TabTestEditace";
inline constexpr const char* kGuidNovy = "{7E57ED17-0000-4000-8000-000000000001}";
inline constexpr const char* kGuidOprava = "{7E57ED17-0000-4000-8000-000000000002}";
// The host's browses the connectors pick from.
inline constexpr int kPrehledOrganizaci = 2;
inline constexpr int kPrehledKmeneZbozi = 14;

// Creates the table with three rows (row 3 locked by another editor; row 1
// linked to the first organisation other than the own company and to the
// first stock card, when the database has them) and the browse's definition
// in TabObecnyPrehled; `bezDefinice` leaves the latter out. A table of an
// older database gets the organisation column.
std::string SqlTabulky(bool bezDefinice = false);

// General data: code, name, active, and the organisation (number, name).
class TFrameObecne : public TFramePLG {
 public:
  explicit TFrameObecne(QWidget* parent);
  void OnCreateEditForm() override;
  // A row without a code is refused.
  bool Validace() override;
  QLabel* LabelKod;
  TDBEditHE* EditKod;
  QLabel* LabelNazev;
  TDBEditHE* EditNazev;
  TDBCheckBoxHe* CheckAktivni;
  QLabel* LabelOrganizace;
  TComboEditHE* cbCisloOrg;
  TComboEditHE* cbFirma;
  TObjNapojStandard* NapojOrg = nullptr;
  int PocetOtevreni = 0;
  int PocetZavreni = 0;
  bool Odmitnout = false;  // tests: Validace answers false
};

// Quantities: quantity, order number, and the stock card (group, registration
// number, name, with its unit).
class TFrameMnozstvi : public TFramePLG {
 public:
  explicit TFrameMnozstvi(QWidget* parent);
  void OnCreateEditForm() override;
  bool ValidaceCancel() override { return TFramePLG::ValidaceCancel() && !OdmitnoutStorno; }
  QLabel* LabelMnozstvi;
  TRxDBCalcEditHe* EditMnozstvi;
  QLabel* LabelPoradi;
  TDBEditHE* EditPoradi;
  QLabel* LabelKarta;
  TComboEditHE* cbSkupZbo;
  TComboEditHE* cbRegCis;
  QLabel* LabelNazevKarty;
  TComboEditHE* cbNazev1;
  QLabel* LabelMJ;
  TObjNapojKmenZbozi* NapojKarta = nullptr;
  bool OdmitnoutStorno = false;  // tests: ValidaceCancel answers false
};

class TfrmTestEditor : public TfrmPlgEditor_Korvel {
 public:
  TfrmTestEditor(QWidget* AOwner, const ::Vodovi& AVodovi, TplgZdrojEditace& AAkcePrehledu,
                 TplgEditovanyZaznam& ADataSource);
  std::string NazevTridy() const override { return "TfrmTestEditor"; }
  std::string DynamickyTitulek() override;
  // The connectors show the opened row's organisation and card.
  void OpenAllQueries() override;
  // A row is saved only with its connectors correctly filled in.
  bool Validace() override;

  // The connectors' keys are fields of the edited row.
  TplgDataSource ZdrojNapoju;
  std::unique_ptr<TNapoj> napojovatko;
  QWidget* TabSheetEdit2;
  TFrameObecne* FrameObecne;
  TFrameMnozstvi* FrameMnozstvi;
};

// The editor class of the browse: the window in a Qt application, else the console editor.
const TplgEditorTrida& EditorTrida();

enum class TAkce { Novy, Oprava, Zruseni };
// Runs one action of the browse for the host (its current and marked rows).
void SpustAkci(const Vodovi& vodovi, TAkce akce);

}  // namespace testeditace
