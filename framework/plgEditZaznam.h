// The record a browse action edits in memory (one row of a table) and the
// editor that shows it: the contract between the action that loads and saves
// the row and the window (or headless stand-in) that lets the user change it.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/plgZaznam.h"
#include "host/Variant.h"
#include "host/Vodovi.h"

// Kinds of the record's fields as the table's column types map to them; they
// decide the SQL literal a value is written with.
enum class TplgDruhPole {
  Integer,
  LargeInt,
  SmallInt,
  Byte,
  Boolean,
  String,
  Memo,
  WideString,
  WideMemo,
  Blob,
  DateTime,
  Time,
  Float,
  Jiny
};

// What the record knows of one column.
struct TplgSloupecZaznamu {
  std::string Jmeno;
  TplgDruhPole Druh = TplgDruhPole::Jiny;
  int Velikost = 0;  // characters of a text column
  bool Identity = false;
  bool Nullable = true;
  bool MaDefault = false;
  std::string DisplayFormat;
};

// One row in memory. Loading values does not mark fields; every later change
// of a field while the row is being inserted or edited marks it as changed.
// Post and Cancel end the editing through the hooks of the action that owns
// the row: a failing save leaves the row in editing, unchanged.
class TplgEditovanyZaznam {
 public:
  enum class TStav { Zavreno, Vkladani, Editace };

  TplgEditovanyZaznam() = default;
  TplgEditovanyZaznam(const TplgEditovanyZaznam&) = delete;
  TplgEditovanyZaznam& operator=(const TplgEditovanyZaznam&) = delete;

  TPlgPole& PridejPole(const TplgSloupecZaznamu& sloupec);
  std::size_t PocetPoli() const { return sloupce_.size(); }
  TPlgPole& Pole(std::size_t i) const { return *zaznam_.Pole(sloupce_[i].Jmeno); }
  const TplgSloupecZaznamu& Sloupec(std::size_t i) const { return sloupce_[i]; }
  // The field of that name (any case) or nullptr.
  TPlgPole* Pole(const std::string& jmeno) const { return zaznam_.Pole(jmeno); }
  const TplgSloupecZaznamu* Sloupec(const std::string& jmeno) const;

  // Sets a value without marking the field (loading, bookkeeping).
  void NactiHodnotu(const std::string& jmeno, const Variant& v);
  // Starts inserting (all fields NULL) or editing the loaded values; clears the marks.
  void ZacniVkladani();
  void ZacniEditaci();
  TStav Stav() const { return stav_; }

  bool FieldWasChanged(const TPlgPole& pole) const;
  // Some field was changed since the row was loaded.
  bool Modified() const;

  // Marks of the browse action: the row is new (not yet in the table when
  // inserting, or inserted at once to hold the lock), and the row is locked
  // by another editor.
  bool NovaVeta = false;
  bool Blokovano = false;
  bool LzeMenit() const { return !readOnly_; }
  void NastavReadOnly(bool r);

  // Called by Post before the row is taken as saved (it writes the row to the
  // database), and by Cancel.
  std::function<void()> BeforePost;
  std::function<void()> OnCancel;
  void Post();
  void Cancel();

 private:
  TPlgZaznam zaznam_;
  std::vector<TplgSloupecZaznamu> sloupce_;
  std::vector<bool> zmeneno_;
  TStav stav_ = TStav::Zavreno;
  bool nacitani_ = false;
  bool readOnly_ = false;
};

// What an editor shows of a column: its captions, hint and value list
// (lines "value=caption" separated by CR; the value NULL stands for empty).
struct TplgPopisAtributu {
  std::string JmenoVerejne;
  std::string JmenoVerejneZkr;
  std::string Hint;
  std::string Konverze;
};

// What an editor needs of the browse action that opened it.
class TplgZdrojEditace {
 public:
  virtual ~TplgZdrojEditace() = default;
  // The description of a column of the edited table, nullopt for an unknown one.
  virtual std::optional<TplgPopisAtributu> PopisAtributu(const std::string& jmeno) const = 0;
  virtual bool FieldWasChanged(const TPlgPole& F) const = 0;
  // Loads the browse row of the key into the edited record (moving to another row).
  virtual void NactiRadekDoZaznamu(const Variant& klic) = 0;
  // Shows the browse's rows again, positioned on the row saved last.
  virtual void ObnovPrehled() = 0;
};

enum class TplgVysledekEditoru { OK, Storno };

// A record editor: shown modally, it ends with the record posted (OK) or
// cancelled (Storno). The record window implements it; so does the headless
// editor below.
class TplgEditorZaznamu {
 public:
  virtual ~TplgEditorZaznamu() = default;
  virtual TplgVysledekEditoru ShowModal() = 0;
  virtual TplgEditovanyZaznam& Zaznam() = 0;
};

// An editor class as a browse definition names it.
struct TplgEditorTrida {
  std::string Nazev;
  std::function<std::unique_ptr<TplgEditorZaznamu>(const Vodovi&, TplgZdrojEditace&, TplgEditovanyZaznam&)> Vytvor;
};

// The headless editor: applies a script of field edits, writes what it does to
// a console, and ends with OK or Storno. A read-only row takes no edits (it
// says so) and always ends with Storno.
class TplgEditorSkriptem : public TplgEditorZaznamu {
 public:
  struct Krok {
    std::string Pole;
    std::string Text;  // edit text; empty sets NULL
  };
  TplgEditorSkriptem(TplgEditovanyZaznam& zaznam, std::string titulek, std::vector<Krok> kroky,
                     TplgVysledekEditoru konec, std::ostream& konzole);
  TplgVysledekEditoru ShowModal() override;
  TplgEditovanyZaznam& Zaznam() override { return zaznam_; }

 private:
  TplgEditovanyZaznam& zaznam_;
  std::string titulek_;
  std::vector<Krok> kroky_;
  TplgVysledekEditoru konec_;
  std::ostream& konzole_;
};
