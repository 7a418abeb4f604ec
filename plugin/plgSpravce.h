// The process-wide registry of host objects: every Run registers its host for
// its duration, and a browse-action object registers itself for its host, so
// that a detail browse can find its header browse (owner) and its action object.
#pragma once

#include <vector>

#include "host/Vodovi.h"

class TplgAkcePrehledu;

struct TJedenVodovi {
  Vodovi FVodovi;
  TplgAkcePrehledu* FAkce = nullptr;
};

class TSpravceVodoviu {
 public:
  void PridejVodovi(const Vodovi& vodovi);
  void OdeberVodovi(const Vodovi& vodovi);
  void NastavAkce(const Vodovi& vodovi, TplgAkcePrehledu* akce);
  // The owner (header) host of a host: the registered host of the owner's
  // instance when there is one, else the owner itself; empty for none.
  Vodovi VratVlastnika(const Vodovi& vodovi) const;
  // The action object registered for the host's instance, or null.
  TplgAkcePrehledu* VratAkcePrehledu(const Vodovi& vodovi) const;
  std::size_t Pocet() const { return FSeznam.size(); }

 private:
  std::vector<TJedenVodovi> FSeznam;  // oldest first; searches run newest to oldest
};

TSpravceVodoviu& plgSpravceVodoviu();
