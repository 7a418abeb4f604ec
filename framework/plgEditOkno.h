// What the record editor window stores of itself in the host database: the key
// of its size per editor class and browse, and the batches that read, write
// and remove the size of the current login. Free of any widget toolkit.
#pragma once

#include <optional>
#include <string>

#include "host/Vodovi.h"

// A window placement: position and size, or maximised.
struct TplgUmisteniOkna {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool Maximized = false;
  bool operator==(const TplgUmisteniOkna&) const = default;
};

// The key of the stored size as an N'...' literal: the first 100 characters
// of the editor's class name followed by the browse. A user-defined browse
// (number above 99999) is named by its system name from TabObecnyPrehled; a
// missing definition is an EPlgError that asks for the installation.
std::string plgKlicRozmeruOkna(const Vodovi& vodovi, const std::string& nazevTridy);

std::string plgSqlNacteniRozmeru(const std::string& klic);
// Writes the placement; a maximised window stores NULL position and size.
std::string plgSqlUlozeniRozmeru(const std::string& klic, const TplgUmisteniOkna& u);
std::string plgSqlSmazaniRozmeru(const std::string& klic);

// The stored placement of the key, nullopt when none is stored. A maximised
// row keeps the given placement for position and size.
std::optional<TplgUmisteniOkna> plgNactiRozmery(const Vodovi& vodovi, const std::string& klic,
                                                 const TplgUmisteniOkna& vychozi);

// What closing the editor writes: the placement when it differs from both the
// designed and the remembered one; removal when the window is back at its
// designed placement and a stored one had been loaded; else nothing.
enum class TplgZapisRozmeru { Nic, Ulozit, Smazat };
TplgZapisRozmeru plgCoZapsatRozmery(const TplgUmisteniOkna& aktualni, const TplgUmisteniOkna& navrzene,
                                     const TplgUmisteniOkna& pamatovane, bool byloNactenoDB);
