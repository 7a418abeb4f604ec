// External actions of host browses, plug-in side: the browse-action object a
// browse gets when one of its actions starts, its list of registered actions,
// running an action by GUID, and the TabExtKom registration script.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/plgEditZaznam.h"
#include "framework/plgTxt.h"
#include "host/Variant.h"
#include "host/Vodovi.h"
#include "plugin/plgTabulka.h"

// The GUID that asks a browse-action object for its registration script.
inline constexpr const char* plgGUIDRegistracniSkript = "{224BFCE4-62A1-4990-B723-FCF5BD14F45D}";

using TplgJednaAkce = std::function<void()>;
using TplgBrowse = int;  // index into the default-browse definitions
using TplgEditorClass = const TplgEditorTrida*;  // none in this plug-in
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

class TplgAkcePrehledu : public TplgZdrojEditace {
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

  // Record editing of the browse's table (idle in this plug-in: it has no
  // tables of its own). New and Edit open the editor class's editor on the
  // row; Delete removes the marked rows (or the current one) after a question.
  // Where editing is not possible they say so and change nothing.
  virtual void ActionNew();
  virtual void ActionEdit();
  virtual void ActionDelete();
  // The may-edit test; with `sKlicem` the browse must also have a current row.
  virtual bool MuzeEditovat(bool sKlicem);

  // TplgZdrojEditace: the field was changed since the row was loaded.
  bool FieldWasChanged(const TPlgPole& F) const override;
  std::optional<TplgPopisAtributu> PopisAtributu(const std::string& jmeno) const override;
  void NactiRadekDoZaznamu(const Variant& klic) override;
  void ObnovPrehled() override;

  // The first free number of the attribute within AMin..AMax (the host's
  // hp_NajdiPrvniVolny), -1 when there is none. An empty ATabulka is the
  // browse's table.
  int NajdiPrvniVolny(const std::string& ATabulka, const std::string& AAtribut, const std::string& AWHERE, int AMin,
                      int AMax, bool APlnitMezery);
  // The ID of the header row of a detail browse: the owner host's open
  // editor's row, else its current row. No owner: says so, false.
  bool GetIDHlavicky(int& IDHlavicky);
  bool NastavIDHlavickyDoRadku(TPlgPole& FieldNaRadku);

  // Hooks of descendants: a new row was set up (Prerusit cancels it); SQL run
  // in the same transaction after a row is inserted or updated (@ID holds its key).
  virtual void OnNovaVeta(TplgEditovanyZaznam& AFields, bool& Prerusit, bool PrvniPruchod);
  virtual std::string AfterInsertSkript() { return {}; }
  virtual std::string AfterUpdateSkript() { return {}; }

  TplgBrowse Browse() const { return FBrowse; }
  const Vodovi& GetVodovi() const { return FVodovi; }
  const std::string& HlavniTabulka() const { return FTabulka; }
  const std::vector<std::unique_ptr<TplgAkctionContainer>>& SeznamAkci() const { return FSeznamAkci; }
  // The open editor, nullptr when none is open.
  TplgEditorZaznamu* PlgEditor() const { return FPlgEditor; }
  const std::map<std::string, const TplgAtributTabulky*, TplgMensiBezVelikosti>& SetrideneAtributy() const {
    return FSetrideneAtributy;
  }
  // Key of the row saved last (Null before any save).
  const Variant& LastID() const { return FLastID; }

 protected:
  void PridejStandardniAkci(const std::string& guid, const char* nazevSys, TplgTxt nazevTxt, std::int32_t hotKey,
                            void (TplgAkcePrehledu::*handler)());
  // The table being edited and its definition (own tables: none in this plug-in).
  virtual std::string JmenoTabulky() const { return FTabulka; }
  virtual const TplgDefiniceTabulky* DefiniceTabulky();
  // The browse shows an own table: its table name (BrowseTableName) begins with hvw_.
  virtual bool PrehledVlastniTabulky() const;

  TplgBrowse FBrowse = 0;
  std::string FTabulka;
  std::map<std::string, const TplgAtributTabulky*, TplgMensiBezVelikosti> FSetrideneAtributy;
  std::vector<std::unique_ptr<TplgAkctionContainer>> FSeznamAkci;
  std::unique_ptr<TplgEditovanyZaznam> FMemDataSet;
  TplgEditorZaznamu* FPlgEditor = nullptr;
  Vodovi FVodovi;
  Variant FLastID;
  TplgEditorClass FPlgEditorClass = nullptr;

 private:
  const TplgDefiniceTabulky& PripravZaznam(bool nova);
  bool NactiRadek(const TplgDefiniceTabulky& t, const Variant& klic);
  // Loads the row for editing and takes its lock; false when the row is gone.
  bool NactiAZablokuj(const TplgDefiniceTabulky& t, const Variant& klic);
  void Zablokuj(const TplgDefiniceTabulky& t);
  void UlozZaznam(const TplgDefiniceTabulky& t, const std::string& blokovani, bool zmenaEditorem);
  void ZrusEditaci(const TplgDefiniceTabulky& t);
  void OtevriEditor();

  Variant FKlic = Variant::null();  // the edited row's key once it is in the table
  bool FZablokovano = false;        // this editor holds the row's lock
};

// Actions over a host table (the browse's table name comes from the host).
class TplgAkceVodoviPrehledu : public TplgAkcePrehledu {
 public:
  using TplgAkcePrehledu::TplgAkcePrehledu;
  const char* NazevTridy() const override { return "TplgAkceVodoviPrehledu"; }
  void PoVytvoreni(const TplgExtAkceDef& def) override;
  const std::string& TabName() const { return FTabName; }

 protected:
  std::string JmenoTabulky() const override { return FTabName; }
  const TplgDefiniceTabulky* DefiniceTabulky() override;
  // A host table's browse is edited as it is.
  bool PrehledVlastniTabulky() const override { return true; }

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
