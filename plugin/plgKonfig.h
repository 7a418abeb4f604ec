// The identity of PlugKorvelFakturyExp ("Export faktur"): the concrete
// configuration record and the process-wide instance.
#pragma once

#include <cstdint>

#include "framework/plgKonfigBase.h"

// The plug-in's own version, packed as the host's versions are.
inline constexpr std::uint64_t plgVerzePluginu = 0x10020260226;

class TPluginKonfig : public TPluginKonfigBase {
 public:
  std::string GetPluginVerejneJmeno() const override { return "Export faktur"; }
  std::string GetPluginTechnickyPopis() const override { return {}; }
  void FillIdentity() override;
  void VlastniInicializacePluginu(const Vodovi&) override {}
  std::string PartnerIdentification() override { return FPluginCopyrightVyrobce; }
};

// The process-wide configuration, created (and validated) on first use and
// kept until the module unloads.
TPluginKonfigBase& PluginKonfig();
