// Identity and configuration of a plug-in of the Vodovi framework: names, class
// identifier, version minima, automatic-import files, and the operations a
// concrete plug-in overrides. One instance per process (see plgKonfig.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/Vodovi.h"
#include "host/com/ComTypes.h"

// Number of SQL Server version "2008 SP1", the default minimum.
inline constexpr std::int32_t plgSqlServer2008SP1 = 0x0A0009E3;

class TPluginKonfigBase {
 public:
  virtual ~TPluginKonfigBase() = default;

  // Names of host definition files for automatic import (derived by Create);
  // the *_Jazyk variants are formats filled with the language number.
  std::string FAutoImp_Formulare_Cesky, FAutoImp_Formulare_Jazyk;
  std::string FAutoImp_Filtry_Cesky, FAutoImp_FiltryN_Cesky, FAutoImp_Filtry_Jazyk, FAutoImp_FiltryN_Jazyk;
  std::string FAutoImp_Opisy_Cesky, FAutoImp_OpisyN_Cesky, FAutoImp_Opisy_Jazyk, FAutoImp_OpisyN_Jazyk;
  GUID FPluginClass_ID{};
  std::string FPluginSystemoveJmeno;
  std::string FPluginClassName;
  std::string FPluginPrefixTabulek;
  std::string FPluginIdentifikator;
  std::int64_t FPluginMinimalniPozadovanaVerzeVodoviu = 0;
  std::int64_t FPluginMinimalniPozadovanaVerzeVodoviu_ver3 = 0;
  std::int32_t FPluginMinimalniPozadovanaVerzeSQLServeru = 0;
  std::string FPluginCopyrightVyrobce;
  std::uint16_t FPluginRokZacatkuVyvoje = 0;
  bool FPluginJeVyzadovanRestartVodoviu = false;
  // The plug-in's own version, packed as the host's versions are.
  std::uint64_t FPluginVerze = 0;
  std::string FPluginAutoImp_FileName_Formulare, FPluginAutoImp_FileName_Filtry, FPluginAutoImp_FileName_Opisy;

  // Read accessors of the properties.
  virtual std::string GetPluginVerejneJmeno() const { return {}; }
  virtual std::string GetPluginTechnickyPopis() const { return {}; }
  virtual std::string GetPluginHistorieVerzi() const { return {}; }
  // Picture data of the logo; empty: no picture.
  virtual std::vector<std::uint8_t> GetPluginLogo() const { return {}; }
  virtual std::uint32_t GetPluginProgressBarColor() const { return 0xFFFFFF; }

  virtual void FillIdentity() = 0;

  // The construction proper: defaults, FillIdentity, validation (a broken
  // configuration ends the process, see plgKonfiguraceSelhala) and the
  // automatic-import names. Called once right after the object is made.
  void Create();

  virtual void VlastniInicializacePluginu(const Vodovi&) {}
  virtual void ExtKomIDJeRovnoNule(const Vodovi&) {}
  virtual void PluginConfiguration(const Vodovi&) {}
  virtual std::string VlastniInstalacniSkript() { return {}; }
  virtual bool VlastniInstalacniProcedura(const Vodovi&) { return true; }
  // Shows text 172: this framework removes nothing on its own.
  virtual void PluginUninstall(const Vodovi& vodovi);
  virtual std::string PluginJazykoveDLL(int /*AJazyk*/) { return {}; }
  virtual std::string PartnerIdentification() = 0;

  // PluginJazykoveDLL, or "<system name>Lng<number>.DLL" when that is empty.
  std::string PluginJazykoveDLL_Ext(int AJazyk);

  std::string PluginVerejneJmeno() const { return GetPluginVerejneJmeno(); }
  std::string PluginTechnickyPopis() const { return GetPluginTechnickyPopis(); }
  std::string PluginHistorieVerzi() const { return GetPluginHistorieVerzi(); }
  std::uint64_t PluginVerze() const { return FPluginVerze; }
  const std::string& PluginSystemoveJmeno() const { return FPluginSystemoveJmeno; }
  const std::string& PluginClassName() const { return FPluginClassName; }
  bool PluginJeVyzadovanRestartVodoviu() const { return FPluginJeVyzadovanRestartVodoviu; }
  // System name + "." + class name: the programmatic identifier.
  std::string PluginProgID() const { return FPluginSystemoveJmeno + "." + FPluginClassName; }
};

// The validation of a filled configuration: one line per failed check, each
// starting with CR and "- "; empty when the configuration is sound.
std::string plgKontrolaKonfigurace(const TPluginKonfigBase& k);

// A configuration that failed validation: "Chyby konfigurace" and the lines
// go to standard error and the process ends at once with a failure status.
[[noreturn]] void plgKonfiguraceSelhala(const std::string& chyby);

// Fills the automatic-import names from the three base names.
void plgOdvodAutoImportJmena(TPluginKonfigBase& k);

// "{5A1E9445-6FF7-40F1-9635-607C3B738027}" form of a GUID, and back; parsing
// accepts only the braced form and returns false for anything else.
std::string plgGuidToString(const GUID& g);
bool plgStringToGuid(const std::string& text, GUID& out);
