// Definition lists compiled into the plug-in besides the user attributes and
// external actions: change scripts, stored procedures, user functions,
// triggers and default browses. Every list is numbered from 1; element 0
// exists and stays empty; the accessor gives nullptr beyond the last element.
// This plug-in defines none of them.
#pragma once

#include <bitset>
#include <cstdint>
#include <span>
#include <string>

#include "framework/plgTxt.h"

// Set of legislations 0..255; empty = every legislation.
using TplgLegislativa = std::bitset<256>;

struct TplgZmenovySkript {
  std::uint64_t PlatiOd = 0;  // packed version from which the script applies
  std::string Skript;         // SQL text, or "UNICODE" for the conversion step
  bool JePrazdny() const { return PlatiOd == 0 && Skript.empty(); }
};

struct TplgUlozenaProcedura {
  int SelfIdent = 0;
  TplgLegislativa Legislativa;
  std::string Databaze;
  std::string Text;
  bool JePrazdny() const { return SelfIdent == 0 && Databaze.empty() && Text.empty(); }
};

struct TplgUzivatelskaFunkce {
  int SelfIdent = 0;
  TplgLegislativa Legislativa;
  std::string Databaze;
  std::string Text;
  bool JePrazdny() const { return SelfIdent == 0 && Databaze.empty() && Text.empty(); }
};

struct TplgExterniTrigger {
  std::string JmenoTabulky;
  TplgLegislativa Legislativa;
  std::string TriggerSkript;
  bool JePrazdny() const { return JmenoTabulky.empty() && TriggerSkript.empty(); }
};

struct TplgAkceTrida;    // browse-action classes (plgAkce.h)
struct TplgEditorTrida;  // record editor classes (framework/plgEditZaznam.h)

// A default browse over an own table. The AttrFor_sql* fields name the
// table's attributes that the host fills from its current selection (store,
// collection, cash desk, period, payroll period, cost category, receipt series).
struct TplgVychoziNastaveniBrowse {
  std::int32_t SelfIdent = 0;
  std::string Jmeno;
  TplgTxt JmenoTxt = 0;
  std::string HlavniTabulka;
  std::string JmenoView;
  std::string DefiniceView;
  bool Neni_v_DB = false;
  std::string BlobTableName;
  std::string SELECT;
  std::string ORDERBY;
  const TplgAkceTrida* DMAkceClass = nullptr;
  const TplgEditorTrida* EditorClass = nullptr;
  std::int32_t Soudek = 0;
  std::int32_t Predek = 0;
  TplgLegislativa Legislativa;
  std::string Pomocnicek;
  TplgTxt PomocnicekTxt = 0;
  std::string AttrFor_sqlSklad;
  std::string AttrFor_sqlSbornik;
  std::string AttrFor_sqlPokladna;
  std::string AttrFor_sqlIDObdobi;
  std::string AttrFor_sqlIDMzdObd;
  std::string AttrFor_sqlKategorieKJ;
  std::string AttrFor_sqlRadaUctenek;
  std::string GUID_ActionNew, GUID_ActionEdit, GUID_ActionDelete;
  bool JePrazdny() const { return Jmeno.empty() && HlavniTabulka.empty(); }
};

std::span<const TplgZmenovySkript> plgZmenoveSkripty();
std::span<const TplgUlozenaProcedura> plgUlozeneProcedury();
std::span<const TplgUzivatelskaFunkce> plgUzivatelskeFunkce();
std::span<const TplgExterniTrigger> plgExterniTriggery();
std::span<const TplgVychoziNastaveniBrowse> plgVychoziBrowse();

// Element n of a list (numbers from 1), nullptr beyond the last element.
template <class T>
const T* plgPrvek(std::span<const T> seznam, std::size_t n) {
  return n < seznam.size() ? &seznam[n] : nullptr;
}
