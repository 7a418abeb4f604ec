// External actions of host browses, plug-in side: the browse-action object a
// browse gets when one of its actions starts, its list of registered actions,
// running an action by GUID, and the TabExtKom registration script.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/plgTxt.h"
#include "host/Variant.h"
#include "host/Vodovi.h"

// The GUID that asks a browse-action object for its registration script.
inline constexpr const char* plgGUIDRegistracniSkript = "{224BFCE4-62A1-4990-B723-FCF5BD14F45D}";

using TplgJednaAkce = std::function<void()>;
using TplgBrowse = int;  // index into the default-browse definitions
struct TplgEditorTrida;  // editor form classes (none in this plug-in)
using TplgEditorClass = const TplgEditorTrida*;
struct TplgExtAkceDef;

enum TKdyZapsatParametry { kzpNikdy = 0, kzpInsert = 1, kzpInsertUpdate = 2 };

struct TplgAkctionContainer {
  std::string NazevSys;
  std::string Nazev;
  TplgTxt NazevTxt = 0;
  TplgJednaAkce Akce;
  std::string GUID;
  std::int32_t HotKey = 0;
  bool Verejna = false;
  std::string NazevPodmenu;
  TplgTxt NazevPodmenuTxt = 0;
  TKdyZapsatParametry KdyZapsatParametry = kzpNikdy;
  std::string Parametry;
  bool PridatOddelovacMenu = false;
  std::string Napoveda;
  TplgTxt NapovedaTxt = 0;
};

class TplgAkcePrehledu {
 public:
  // Create: stores the host and browse, registers this object for the host
  // and the standard editing actions of the browse definition.
  TplgAkcePrehledu(const Vodovi& aVodovi, TplgBrowse aBrowse, TplgEditorClass aPlgEditorClass);
  TplgAkcePrehledu(const TplgAkcePrehledu&) = delete;
  TplgAkcePrehledu& operator=(const TplgAkcePrehledu&) = delete;
  virtual ~TplgAkcePrehledu();

  // The class name, as the registration script's GUID messages name it.
  virtual const char* NazevTridy() const { return "TplgAkcePrehledu"; }
  // Called by CreateTab after construction with the browse's entry.
  virtual void PoVytvoreni(const TplgExtAkceDef&) {}

  // Registers an action; the GUID of the registration-script request is refused.
  void AddAction(TplgAkctionContainer akce);
  // Runs the action of the GUID (any case); the special GUID returns the
  // registration script instead. Unknown GUIDs do nothing.
  std::string SpustAkci(const std::string& GUIDAkce);
  // The TabExtKom registration script of all registered actions.
  std::string RegistracniSkript() const;

  // Record editing of own-table browses is not part of this plug-in.
  virtual void ActionNew();
  virtual void ActionEdit();
  virtual void ActionDelete();

  TplgBrowse Browse() const { return FBrowse; }
  const Vodovi& GetVodovi() const { return FVodovi; }
  const std::string& HlavniTabulka() const { return FTabulka; }
  const std::vector<std::unique_ptr<TplgAkctionContainer>>& SeznamAkci() const { return FSeznamAkci; }

 protected:
  void PridejStandardniAkci(const std::string& guid, const char* nazevSys, TplgTxt nazevTxt, std::int32_t hotKey,
                            void (TplgAkcePrehledu::*handler)());

  TplgBrowse FBrowse = 0;
  std::string FTabulka;
  std::vector<std::unique_ptr<TplgAkctionContainer>> FSeznamAkci;
  Vodovi FVodovi;
  Variant FLastID;
  TplgEditorClass FPlgEditorClass = nullptr;
};

// Actions over a host table (the browse's table name comes from the host).
class TplgAkceVodoviPrehledu : public TplgAkcePrehledu {
 public:
  using TplgAkcePrehledu::TplgAkcePrehledu;
  const char* NazevTridy() const override { return "TplgAkceVodoviPrehledu"; }
  void PoVytvoreni(const TplgExtAkceDef& def) override;
  const std::string& TabName() const { return FTabName; }

 protected:
  std::string FTabName;
};

// A browse-action class as the table of browses names it.
struct TplgAkceTrida {
  const char* Nazev;
  std::unique_ptr<TplgAkcePrehledu> (*CreateTab)(const Vodovi& aVodovi, const TplgExtAkceDef& def);
};
using TplgAkcePrehleduClass = const TplgAkceTrida*;

// The set of action GUIDs seen during one installation; outside an
// installation it is closed and only GUID validity is checked.
class TplgGUIDyAkci {
 public:
  void Otevri();
  void Zavri();
  bool JeOtevrena() const { return FOtevrena; }
  // False when the GUID (any case) is already in the set.
  bool Pridej(const std::string& guid);

 private:
  bool FOtevrena = false;
  std::vector<std::string> FGUIDy;
};
TplgGUIDyAkci& plgGUIDyAkci();

// Opens the set for the lifetime of an installation and closes it on every exit.
class TplgInstalaceGUIDu {
 public:
  TplgInstalaceGUIDu() { plgGUIDyAkci().Otevri(); }
  ~TplgInstalaceGUIDu() { plgGUIDyAkci().Zavri(); }
  TplgInstalaceGUIDu(const TplgInstalaceGUIDu&) = delete;
  TplgInstalaceGUIDu& operator=(const TplgInstalaceGUIDu&) = delete;
};
