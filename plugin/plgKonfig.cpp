// Identity of the invoice-export plug-in.
#include "plugin/plgKonfig.h"

#include <memory>

#include "framework/plgPreklady.h"

void TPluginKonfig::FillIdentity() {
  plgStringToGuid("{5A1E9445-6FF7-40F1-9635-607C3B738027}", FPluginClass_ID);
  FPluginSystemoveJmeno = "PlugKorvelFakturyExp";
  FPluginPrefixTabulek = "KTab";
  FPluginClassName = "go";
  FPluginVerze = plgVerzePluginu;
  FPluginIdentifikator.clear();
  // The hexadecimal digits are read as decimal groups: 1, 00, 2008 and 0601.
  FPluginMinimalniPozadovanaVerzeVodoviu = 0x10020080601;  // 1.0.2008.0601
  FPluginCopyrightVyrobce = "Copyright (c) Korvel";
}

TPluginKonfigBase& PluginKonfig() {
  // Built at the first call and shared by all later ones.
  static const std::unique_ptr<TPluginKonfigBase> konfig = [] {
    auto k = std::make_unique<TPluginKonfig>();
    k->Create();
    // Language libraries are named by the identity record.
    plgNastavJmenoJazykoveDLL([konfig = k.get()](int jazyk) { return konfig->PluginJazykoveDLL_Ext(jazyk); });
    // Returning moves the pointer, not the object, so the address captured by the language-library
    // callback stays valid.
    return k;
  }();
  return *konfig;
}
