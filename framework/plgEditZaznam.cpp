// The edited record's change marks and end of editing, and the headless editor.
#include "framework/plgEditZaznam.h"

#include <ostream>

#include "framework/plgTxt.h"
#include "host/PlgError.h"

namespace {

// Text is the fallback: besides the string and memo kinds, Blob and Jiny also end up there.
TTypPole TypPole(TplgDruhPole druh) {
  switch (druh) {
    case TplgDruhPole::Integer:
    case TplgDruhPole::LargeInt:
    case TplgDruhPole::SmallInt:
    case TplgDruhPole::Byte:
      return TTypPole::Cele;
    case TplgDruhPole::Boolean:
      return TTypPole::Logicke;
    case TplgDruhPole::DateTime:
    case TplgDruhPole::Time:
      return TTypPole::DatumCas;
    case TplgDruhPole::Float:
      return TTypPole::Cislo;
    default:
      return TTypPole::Text;
  }
}

}  // namespace

TPlgPole& TplgEditovanyZaznam::PridejPole(const TplgSloupecZaznamu& sloupec) {
  TPlgPole& pole = zaznam_.PridejPole(sloupec.Jmeno, TypPole(sloupec.Druh));
  // Booleans show as A (ano) / N (ne); numbers keep the column's format.
  pole.NastavDisplayFormat(sloupec.Druh == TplgDruhPole::Boolean ? "A;N" : sloupec.DisplayFormat);
  // The index is taken before the push, so it is the new column's position. The column list and
  // the marks must grow together, because the listener and the lookups use one index for both.
  const std::size_t i = sloupce_.size();
  sloupce_.push_back(sloupec);
  zmeneno_.push_back(false);
  // The listener keeps a pointer to this record, which holds because the class cannot be copied.
  // Changes made while loading, or while the record is closed, leave no mark.
  pole.PridejPosluchace([this, i] {
    if (!nacitani_ && stav_ != TStav::Zavreno) zmeneno_[i] = true;
  });
  return pole;
}

// The record's own lookup resolves the name first, so any letter case works; the exact comparison
// then uses the name as the field holds it.
const TplgSloupecZaznamu* TplgEditovanyZaznam::Sloupec(const std::string& jmeno) const {
  const TPlgPole* p = zaznam_.Pole(jmeno);
  if (!p) return nullptr;
  for (const auto& s : sloupce_)
    if (s.Jmeno == p->Jmeno()) return &s;
  return nullptr;
}

// A name the record does not have is ignored without an error.
void TplgEditovanyZaznam::NactiHodnotu(const std::string& jmeno, const Variant& v) {
  TPlgPole* p = zaznam_.Pole(jmeno);
  if (!p) return;
  nacitani_ = true;
  p->NastavHodnotu(v);
  nacitani_ = false;
}

void TplgEditovanyZaznam::ZacniVkladani() {
  // Clearing the fields counts as loading, so a new row starts with no marks.
  nacitani_ = true;
  for (std::size_t i = 0; i < sloupce_.size(); ++i) Pole(i).Vymaz();
  nacitani_ = false;
  zmeneno_.assign(sloupce_.size(), false);
  stav_ = TStav::Vkladani;
}

void TplgEditovanyZaznam::ZacniEditaci() {
  zmeneno_.assign(sloupce_.size(), false);
  stav_ = TStav::Editace;
}

// Fields are compared by address, so a field of another record gives false even when its name
// matches.
bool TplgEditovanyZaznam::FieldWasChanged(const TPlgPole& pole) const {
  for (std::size_t i = 0; i < sloupce_.size(); ++i)
    if (&Pole(i) == &pole) return zmeneno_[i];
  return false;
}

bool TplgEditovanyZaznam::Modified() const {
  for (bool z : zmeneno_)
    if (z) return true;
  return false;
}

// Call this after the columns are added: PridejPole does not pass the flag on to a new field.
void TplgEditovanyZaznam::NastavReadOnly(bool r) {
  readOnly_ = r;
  for (std::size_t i = 0; i < sloupce_.size(); ++i) Pole(i).NastavReadOnly(r);
}

void TplgEditovanyZaznam::Post() {
  if (stav_ == TStav::Zavreno) return;
  // The hook runs while the state and the marks are still intact, so it can ask which fields
  // changed. If it throws, the lines below are skipped and the row stays in editing with its
  // marks.
  if (BeforePost) BeforePost();
  stav_ = TStav::Zavreno;
  zmeneno_.assign(sloupce_.size(), false);
}

void TplgEditovanyZaznam::Cancel() {
  if (stav_ == TStav::Zavreno) return;
  if (OnCancel) OnCancel();
  stav_ = TStav::Zavreno;
  zmeneno_.assign(sloupce_.size(), false);
}

TplgEditorSkriptem::TplgEditorSkriptem(TplgEditovanyZaznam& zaznam, std::string titulek, std::vector<Krok> kroky,
                                       TplgVysledekEditoru konec, std::ostream& konzole)
    : zaznam_(zaznam), titulek_(std::move(titulek)), kroky_(std::move(kroky)), konec_(konec), konzole_(konzole) {}

TplgVysledekEditoru TplgEditorSkriptem::ShowModal() {
  const bool jenCteni = !zaznam_.LzeMenit();
  // The caption of a read-only row ends with " (pouze ke čtení)", as the window's does.
  konzole_ << titulek_ << (jenCteni ? " (" + plgTxt(14) + ")" : std::string()) << '\n';
  for (const Krok& k : kroky_) {
    TPlgPole* pole = zaznam_.Pole(k.Pole);
    if (!pole) throw EPlgError("Pole " + k.Pole + " v editovaném záznamu není.");
    // A field can be read-only by itself in an editable row; its step is then skipped and the
    // script goes on.
    if (jenCteni || !pole->LzeMenit()) {
      konzole_ << "  " << pole->Jmeno() << ": nelze měnit (" << plgTxt(14) << ")\n";
      continue;
    }
    pole->NastavEditText(k.Text);
    // The text is read back from the field, so the console shows what the field made of the input.
    konzole_ << "  " << pole->Jmeno() << " = " << pole->EditText() << '\n';
  }
  // A read-only row is cancelled even when the script asks for OK.
  if (jenCteni || konec_ == TplgVysledekEditoru::Storno) {
    zaznam_.Cancel();
    konzole_ << "  Storno\n";
    return TplgVysledekEditoru::Storno;
  }
  zaznam_.Post();
  konzole_ << "  Uloženo\n";
  return TplgVysledekEditoru::OK;
}
