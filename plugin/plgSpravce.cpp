// Host registry: entries live from the start to the end of one Run.
#include "plugin/plgSpravce.h"

void TSpravceVodoviu::PridejVodovi(const Vodovi& vodovi) {
  if (vodovi) FSeznam.push_back(TJedenVodovi{vodovi, nullptr});
}

void TSpravceVodoviu::OdeberVodovi(const Vodovi& vodovi) {
  for (auto it = FSeznam.rbegin(); it != FSeznam.rend(); ++it)
    if (it->FVodovi.raw() == vodovi.raw()) {
      FSeznam.erase(std::next(it).base());
      return;
    }
}

void TSpravceVodoviu::NastavAkce(const Vodovi& vodovi, TplgAkcePrehledu* akce) {
  for (auto it = FSeznam.rbegin(); it != FSeznam.rend(); ++it)
    if (it->FVodovi.raw() == vodovi.raw()) {
      it->FAkce = akce;
      return;
    }
}

Vodovi TSpravceVodoviu::VratVlastnika(const Vodovi& vodovi) const {
  if (!vodovi) return Vodovi();
  Vodovi vlastnik = vodovi.OwnerVodovi();
  if (!vlastnik) return vlastnik;
  const int instance = vlastnik.HostInstanceNumber();
  for (auto it = FSeznam.rbegin(); it != FSeznam.rend(); ++it)
    if (it->FVodovi.HostInstanceNumber() == instance) return it->FVodovi;
  return vlastnik;
}

TplgAkcePrehledu* TSpravceVodoviu::VratAkcePrehledu(const Vodovi& vodovi) const {
  if (!vodovi) return nullptr;
  const int instance = vodovi.HostInstanceNumber();
  for (auto it = FSeznam.rbegin(); it != FSeznam.rend(); ++it)
    if (it->FVodovi.HostInstanceNumber() == instance) return it->FAkce;
  return nullptr;
}

TSpravceVodoviu& plgSpravceVodoviu() {
  static TSpravceVodoviu spravce;
  return spravce;
}
