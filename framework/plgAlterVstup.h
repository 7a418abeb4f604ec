// What the installation hands to the SQL change window: the scripts to run and
// the two lists that describe them (tables with their columns and triggers,
// other objects with a kind tag), each item carrying its own script.
#pragma once

#include <string>
#include <vector>

// One change: its caption and its script list, whose first entry is the
// script itself, identical to its entry in the list of scripts to run.
struct TsqAlterPolozka {
  std::string Text;
  std::vector<std::string> Skript;
};

// A column of a table, or a trigger when the text begins with "$TRIGGER$".
struct TsqAlterRadek {
  std::string Text;
  std::vector<TsqAlterPolozka> Polozky;
};

struct TsqAlterTabulka {
  std::string Text;
  std::vector<TsqAlterRadek> Radky;
};

// A procedure or other object; the text may end with a kind tag ("$INFO$",
// "$AKCE$", ...). An item beginning with "$PRAVA$" is a grant of rights.
struct TsqAlterObjekt {
  std::string Text;
  std::vector<TsqAlterPolozka> Polozky;
};

using TsqAlterTabulky = std::vector<TsqAlterTabulka>;
using TsqAlterObjekty = std::vector<TsqAlterObjekt>;
