// Table definitions as the record editing of browses uses them: the columns of
// a table with their types and captions, read from the database for host
// tables and kept per table name for the life of the process.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/plgEditZaznam.h"
#include "host/Vodovi.h"

// One column (attribute) of a table.
struct TplgAtributTabulky {
  std::string JmenoSys;
  std::string JmenoVerejne;     // caption
  std::string JmenoVerejneZkr;  // short caption
  std::string Hint;
  std::string Konverze;
  std::string TypSQL;  // the server's type name ("int", "nvarchar", ...)
  bool Identity = false;
  bool Nullable = true;
  int Presnost = 0;  // digits of a number, characters of a text (-1: MAX)
  int Meritko = 0;
  std::string Default;  // the default's text, empty for none
  std::string MaskaDisplay;

  // The kind of the edited record's field for this column.
  TplgDruhPole DruhPole() const;
};

// Case-insensitive order of names, as the server compares them.
struct TplgMensiBezVelikosti {
  bool operator()(const std::string& a, const std::string& b) const;
};

struct TplgDefiniceTabulky {
  std::string Jmeno;
  std::string Popis;
  std::vector<TplgAtributTabulky> Atributy;
  bool ReadOnly = false;
  // A table with the column BlokovaniEditoru can hold an editor's lock unless
  // its definition says otherwise.
  bool Blokovatelna = true;
  // The table's own SQL run before a row is deleted (may clear @Mazat); empty for none.
  std::string SQLPredSmazanim;

  const TplgAtributTabulky* Atribut(const std::string& jmeno) const;
  bool MaBlokovaniEditoru() const { return Atribut("BlokovaniEditoru") != nullptr; }
  // The identity column is BIGINT.
  bool VelkaIdentita() const;
};

// A host table's definition, read from the database.
struct TplgVodoviTabulkaItem : TplgDefiniceTabulky {};

// The definition of a host table: read once per table name (caption and
// columns), then kept. A table without columns (unknown) gives nullptr and is
// read again next time.
const TplgVodoviTabulkaItem* plgVodoviTabulka(const Vodovi& vodovi, const std::string& tabulka);
