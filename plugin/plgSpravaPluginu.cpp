// The translations and About windows of browse 871, fed from the plug-in's
// identity, the installation's settings and the host. They are windows when
// the host runs a Qt application and console views otherwise.
#include "plugin/plgSpravaPluginu.h"

#include "framework/plgOknaSpravy.h"
#include "framework/plgPreklady.h"
#include "plugin/plgKonfig.h"
#include "plugin/plgKontrolaVerzi.h"
#include "plugin/plgNastaveni.h"
#include "plugin/plgSqlServer.h"

void plgOtevriOknoPrekladu(const Vodovi& vodovi, TplgSmerPrenosuHlasek smer) {
  const TPluginKonfigBase& k = PluginKonfig();
  TfrmPrekladyModel model(smer, k.PluginSystemoveJmeno(), plgSlozkaPluginu(), plgNastaveniPortalu());
  plgZobrazPreklady(model, vodovi);
}

TplgAboutUdaje plgUdajeOPluginu(const Vodovi& vodovi) {
  TPluginKonfigBase& k = PluginKonfig();
  TplgAboutUdaje u;
  u.VerejneJmeno = k.PluginVerejneJmeno();
  u.SystemoveJmeno = k.PluginSystemoveJmeno();
  u.ClassName = k.PluginClassName();
  u.ClassID = plgGuidToString(k.FPluginClass_ID);
  u.Identifikator = k.FPluginIdentifikator;
  u.CopyrightVyrobce = k.FPluginCopyrightVyrobce;
  u.PartnerIdentification = k.PartnerIdentification();
  u.CestaModulu = plgCestaModulu();
  u.TechnickyPopis = k.PluginTechnickyPopis();
  u.HistorieVerzi = k.PluginHistorieVerzi();
  u.Logo = k.GetPluginLogo();
  u.VerzePluginu = plgVerzePluginu;
  u.MinimalniVerzeVodoviu = k.FPluginMinimalniPozadovanaVerzeVodoviu;
  u.MinimalniVerzeSQLServeru = k.FPluginMinimalniPozadovanaVerzeSQLServeru;
  u.NazevMinimalniVerzeSQLServeru = plgNazevVerzeSQLServeru(k.FPluginMinimalniPozadovanaVerzeSQLServeru);
  const TplgStavInstalace stav = plgNactiStavInstalace(vodovi, k);
  u.VerzeVDB = stav.VerzeVDB;
  u.ZmenyOK = stav.ZmenyOK;
  u.HostVersion = vodovi.HostVersion();
  u.SQLServerVersion = vodovi.SQLServerVersion();
  return u;
}

void plgOtevriOknoOPluginu(const Vodovi& vodovi) {
  const TfrmAboutModel model(plgUdajeOPluginu(vodovi));
  plgZobrazAbout(model, vodovi);
}
