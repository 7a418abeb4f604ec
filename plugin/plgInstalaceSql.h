// The SQL texts of the installation: registration of the plug-in in
// TabPluginInfo, the user-attribute batches, the TabExtKom, TabExtHlasky and
// TabSkupinaExt batches, change scripts and the trigger bookkeeping around them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plugin/plgExtAttr.h"

// N'<system name>'+N' ('+SUSER_SNAME()+N')': the author of installed rows.
std::string plgInstallAuthorExpression();

// Updates or inserts the plug-in's TabPluginInfo row with the version and the
// flag ZmenyOK; stamps DatumInstalace when the host's table has it.
std::string plgRegisterPluginInfoSql(const std::string& verze, bool zmenyOK);

// Answers 1 when the table has the column, else 0.
std::string plgDotazSloupecExistuje(const std::string& tabulka, const std::string& sloupec);

// Full SQL type of an attribute column ("VARCHAR(100)", "NVARCHAR(MAX)", "INT").
std::string plgSqlTypAtributu(TplgTypAtributu typ, std::int32_t delka);
// The type as TabUzivAtr records it: without the length, but "(MAX)" for -1.
std::string plgTypAtrAtributu(TplgTypAtributu typ, std::int32_t delka);
// "A", "V", "E" or "N": public and/or editable.
std::string plgVerejnyAtr(const TplgExterniAtribut& a);
// TabUzivAtr.ExtEd_BrowseID by the edit kind, as SQL ("NULL", "63", "-2").
std::string plgExtEdBrowseIDSql(const TplgExterniAtribut& a);

// Optional columns of the host's TabUzivAtr.
struct TplgVolitelneSloupce {
  bool HromadneZmenyAtr = false;
  bool JeKonverzeSQLSkript = false;
  bool GenerujVazbu = false;  // with the six relation columns
};

// One attribute's batch: the column in the extension table, then the
// TabUzivAtr row updated or inserted, all in one transaction.
std::string plgDavkaAtributu(const TplgExterniAtribut& a, const TplgVolitelneSloupce& sloupce);

// The TabExtKom batch of one browse around its registration script.
std::string plgDavkaExtKom(std::int32_t browseID, const std::string& registracniSkript);

// One row for TabExtHlasky.
struct TplgExtHlaska {
  std::string GUID;  // with or without braces
  int Jazyk = 0;
  std::string Hlaska;
  std::string Skupina;
};
inline constexpr std::size_t plgHlasekVDavce = 30;
// The rows merged on GUID and language, at most 30 rows a batch.
std::vector<std::string> plgDavkyHlasek(const std::vector<TplgExtHlaska>& radky);

// Inserts the group of the plug-in's actions when missing.
std::string plgDavkaSkupinyExt(const std::string& skupina);

// A change script of version `verze` (twelve digits) in its guarded transaction.
std::string plgDavkaZmenovehoSkriptu(const std::string& verze, const std::string& skript);

// Creates TabTriggeryZakazane when missing and, when it is empty, records the
// table triggers that are disabled now.
std::string plgSqlZaznamZakazanychTriggeru();
// The recorded triggers that are enabled now (table, trigger).
std::string plgDotazPovolenychZakazanychTriggeru();
// DISABLE TRIGGER with both names bracket-quoted.
std::string plgSqlZakazTrigger(const std::string& tabulka, const std::string& trigger);
std::string plgSqlVyprazdniZakazaneTriggery();

// Asks the host to restart after an automatic installation.
std::string plgSqlRestartPlease();

// [name] with "]" doubled.
std::string plgHranate(const std::string& nazev);
