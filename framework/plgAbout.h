// What the About window shows, without any widgets: its caption and pages,
// the rows of the information list with their marks (header, warning, module
// path), the comparison of the plug-in's requirements with the running host,
// and the text that Copy puts on the clipboard.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Mark of a list row: how it is drawn and what a double-click does.
enum TplgZnackaRadku : int {
  zrObycejny = 0,
  zrHlavicka = -1,  // drawn bold
  zrVarovani = -2,  // drawn red: the host does not meet a requirement
  zrUmisteni = -3,  // the module's path: a double-click opens its folder
};

struct TplgAboutRadek {
  std::string Nazev;
  std::string Hodnota;
  TplgZnackaRadku Znacka = zrObycejny;
};

// What the plug-in says about itself and what the host and database report.
struct TplgAboutUdaje {
  std::string VerejneJmeno, SystemoveJmeno, ClassName;
  std::string ClassID;  // braced GUID
  std::string Identifikator, CopyrightVyrobce, PartnerIdentification;
  std::string CestaModulu;  // full path of the plug-in's module file
  std::string TechnickyPopis, HistorieVerzi;
  std::vector<std::uint8_t> Logo;  // picture file data; empty: no logo
  std::uint64_t VerzePluginu = 0;
  std::int64_t MinimalniVerzeVodoviu = 0;
  std::int32_t MinimalniVerzeSQLServeru = 0;
  std::string NazevMinimalniVerzeSQLServeru;  // "MS SQL Server 2008 SP1"
  std::string VerzeVDB = "000000000000";      // twelve digits as stored in TabPluginInfo
  bool ZmenyOK = false;                        // the last installation completed
  std::uint64_t HostVersion = 0;
  std::int32_t SQLServerVersion = 0;
  float InterfaceLevel = 36.0f;
};

// The framework's own version and the host version it needs.
inline constexpr std::uint64_t plgVerzeJadra = 0x20020250523;
inline constexpr std::uint64_t plgMinimalniVerzeVodoviuJadra = 0x20020150300;

class TfrmAboutModel {
 public:
  enum TStrana { stInfo = 0, stLogo = 1, stTechPopis = 2, stHistorieVerzi = 3 };

  explicit TfrmAboutModel(TplgAboutUdaje udaje);

  // "O pluginu... [Export faktur]"
  std::string Titulek() const;
  // Page captions ("1 - Základní informace", ...), indexed by TStrana.
  std::string TitulekStrany(TStrana s) const;
  // The two text pages are there only when the plug-in has such a text.
  bool StranaViditelna(TStrana s) const;
  std::string TitulekKopirovat() const;
  std::string TitulekSloupceNazev() const;
  std::string TitulekSloupceHodnota() const;
  const std::string& TechnickyPopis() const { return FUdaje.TechnickyPopis; }
  const std::string& HistorieVerzi() const { return FUdaje.HistorieVerzi; }
  const std::vector<std::uint8_t>& Logo() const { return FUdaje.Logo; }

  const std::vector<TplgAboutRadek>& Radky() const { return FRadky; }

  // Page of the page shortcut with this tag (1-4, Alt+1 ... Alt+4); -1 when
  // the tag names no page or a hidden one.
  int StranaZkratky(int tag) const;

  // Rows as caption, tab and value, joined by CR LF, no line break at the end.
  std::string TextSchranky() const;

  // The folder to open for a double-click on row i: the directory of the
  // module's path for the module-path row, empty for any other row.
  std::string SlozkaRadku(std::size_t i) const;

 private:
  TplgAboutUdaje FUdaje;
  std::vector<TplgAboutRadek> FRadky;
};

// The installed version as the list shows it: "000000000000" is text 100;
// otherwise digits 1-2 and 3-4 as decimal numbers (1 and 0 when they are not
// numbers), then digits 5-8 and 9-12, joined by ".".
std::string plgZobrazeniVerzeVDB(const std::string& verzeVDB);
