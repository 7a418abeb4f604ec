// The tree the SQL change window shows: one node per table, column, trigger,
// object and change item, with icon, tick state and the item's script, in the
// order the tree lists them (parents before their children).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "framework/plgAlterVstup.h"

enum class TsqIkona {
  iiDatabase, iiTabulka, iiAtribut, iiTrigger, iiChange, iiInfo, iiSestavy, iiSystem, iiDatabaseExt, iiChar,
  iiStoredProc, iiLock
};

// State image of a node: change items carry one, other nodes none.
enum class TsqStav { Zadny, iiChecked, iiNotChecked };

// Data of a node: the root's marker, a change item's script, or nothing.
enum class TsqData { Zadna, Koren, Skript };

inline constexpr int sqBezRodice = -1;

struct TsqUzel {
  std::string Text;
  TsqIkona Ikona = TsqIkona::iiDatabase;  // the selected icon is always the same
  int Rodic = sqBezRodice;                // index of the parent node
  TsqStav Stav = TsqStav::Zadny;
  TsqData Data = TsqData::Zadna;
  const std::vector<std::string>* Skript = nullptr;  // for TsqData::Skript
  bool Rozbaleny = false;
};

// Kind tags of object entries, in the order they are tested.
enum class TsqZnacka { Zadna, Info, View, Akce, Vztah, Exatr, Soudek, Hlasky, Vlastni };

// The tag an entry ends with (any case) and the text without it.
TsqZnacka sqZnackaPolozky(const std::string& text, std::string* bezZnacky = nullptr);
TsqIkona sqIkonaZnacky(TsqZnacka znacka);

// Builds the tree: root (the plug-in's system name), the tables, then the
// objects, "$INFO$" entries gathering the entries that follow them. The root
// and every "$INFO$" child of the root are expanded. The nodes point into the
// input lists, which must outlive the tree.
std::vector<TsqUzel> sqPostavStrom(const std::string& nazevKorene, const TsqAlterTabulky* tabulky,
                                   const TsqAlterObjekty* objekty);

// Depth of a node (the root is 0).
int sqHloubkaUzlu(const std::vector<TsqUzel>& uzly, std::size_t index);
