// `vodovi-sim org`: the organisations of the host database and the user
// attributes on them, read and set without writing SQL by hand.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "simhost/bridge/TsqlSession.h"

namespace simhost {

// One user attribute of TabCisOrg as TabUzivAtr defines it, with its value
// on one organisation.
struct OrgAttribute {
  std::string name;     // system name, e.g. _formatExportInvoice
  std::string caption;  // e.g. "Formát exportu:"
  std::string type;     // the column's type, upper case: INT, NVARCHAR(35), BIT
  bool readOnly = false;
  std::string tab;  // the editor's tab (ExtEd_Zalozka)
  // The value list: (value or nothing for NULL, caption); empty without one.
  std::vector<std::pair<std::optional<std::string>, std::string>> valueList;
  bool valueListIsScript = false;  // the list is an SQL script: shown, not checked
  Variant value;                   // Null when unset or without an _EXT row
  // "3 (Invoice D01B)", "NULL (Global invoice Škoda)", "C:\EDI\".
  std::string describedValue() const;
};

// CisloOrg, Nazev, ICO, DIC, Misto and the export format of every organisation.
tsql::ResultSet ListOrganisations(tsql::Database& session);

// The organisation's user attributes in the order of the editor's tab; throws
// std::runtime_error when the organisation does not exist.
std::vector<OrgAttribute> OrganisationAttributes(tsql::Database& session, std::int32_t cisloOrg);

// The attributes as a result set: Popis, Atribut, Typ, Hodnota, Význam
// (`combined`: the meaning joined to the value, for the console table).
tsql::ResultSet AttributeTable(const std::vector<OrgAttribute>& attributes, bool combined);

// Checks every NAME=VALUE against the attribute's type, value list and
// editability, then writes them all in one transaction (creating the
// organisation's _EXT row when it has none). Throws std::runtime_error with
// the reason when one value is refused; nothing is written then. The export's
// settings are also checked for what the export needs (ExportSettingRules.h);
// returns the warnings of values stored all the same.
std::vector<std::string> SetOrganisationAttributes(tsql::Database& session, std::int32_t cisloOrg,
                                                   const std::vector<std::pair<std::string, std::string>>& settings);

}  // namespace simhost
