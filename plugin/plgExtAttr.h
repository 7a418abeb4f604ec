// The user attributes the plug-in installs into host tables (columns of the
// host's extension tables), and the rules every attribute definition obeys.
// The list is numbered from 1; element 0 exists and stays empty.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "framework/plgTxt.h"
#include "plugin/plgDefinice.h"

enum TplgTypAtributu {
  taBlbe, taInt, taIdentity, taInt64, taIdentity64, taSmallInt, taByte, taBoolean, taVarChar, taChar, taText,
  taNVarChar, taNChar, taNText, taBinary, taVarBinary, taImage, taDateTime, taTime, taNumeric_4_2, taNumeric_5_2,
  taNumeric_7_2, taNumeric_9_2, taNumeric_15_0, taNumeric_19_2, taNumeric_19_6, taNumeric_20_6, taNumeric_28_0,
  taFloat
};

enum TplgTypExtAtr {
  eaChyba, eaUserDef, eaNormal, eaMemo, eaComboBox, eaBrowse, eaDateTime, eaTime, eaFile, eaDirectory, eaCalcEdit
};

enum TplgBool { vDefault, vFalse, vTrue };

enum TplgTypVztahu { tvZadny, tv11, tv1N };

struct TplgExterniAtribut {
  std::string JmenoTabulky;
  std::string JmenoSys;
  std::string JmenoVerejne;
  TplgTxt JmenoVerejneTxt = 0;
  std::string JmenoVerejneZkr;
  TplgTxt JmenoVerejneZkrTxt = 0;
  TplgTypAtributu Typ = taBlbe;
  std::int32_t Delka = 0;  // -1 = MAX
  bool Verejny = false;
  TplgBool Editovatelny = vDefault;
  std::uint8_t SirkaSloupce = 0;
  std::string MaskaDisplay;
  bool Sumovat = false;
  bool ProcentniPruh = false;
  bool Barva = false;
  bool Obrazek = false;
  bool Tisknout = false;
  bool StavAtr = false;
  bool Kopirovat = false;
  bool HromadneZmenyAtr = false;
  std::string Konverze;
  TplgTxt KonverzeTxt = 0;
  bool JeKonverzeSQLSkript = false;
  std::string Poznamka;
  TplgTxt PoznamkaTxt = 0;
  std::string Bublina;
  TplgTxt BublinaTxt = 0;
  TplgTypExtAtr TypExtAtr = eaChyba;
  std::int32_t ExtEd_BrowseID = 0;
  std::string ExtEd_BrowseDPSN;
  std::string ExtEd_Atr;
  bool ExtEd_PrimaEditace = false;
  std::string ExtEd_Podminka;
  std::string ExtEd_Zalozka;
  TplgTxt ExtEd_ZalozkaTxt = 0;
  std::int32_t ExtEd_Poradi = 0;
  bool GenerujVazbu = false;
  TplgTypVztahu VazbaTypMoje = tvZadny;
  std::string VazbaNazevMoje, VazbaNazevMojeSys;
  TplgTypVztahu VazbaTypCizi = tvZadny;
  std::string VazbaNazevCizi, VazbaNazevCiziSys;
  TplgLegislativa Legislativa;

  bool JePrazdny() const { return JmenoTabulky.empty() && JmenoSys.empty() && Typ == taBlbe; }
};

std::span<const TplgExterniAtribut> plgExterniAtributy();
// Element n (from 1), nullptr beyond the last.
const TplgExterniAtribut* plgExtAtribut(std::size_t n);

// First broken rule of the attribute list, as its message; empty when all pass.
std::string plgKontrolaExtAtributu(std::span<const TplgExterniAtribut> seznam);

// A name the server accepts unquoted: a letter or "_" first, then letters,
// digits and "_" (plain ASCII only).
bool plgJePlatnyIdentifikator(const std::string& s);
