// The COM object: reference counting, interface lookup, and Run with its
// guarantees (host registered for the call only, errors as failing results).
#include "plugin/plgPluginObject.h"

#include <atomic>

#include "host/PlgError.h"
#include "host/Text.h"
#include "plugin/plgChyby.h"
#include "plugin/plgKonfig.h"
#include "plugin/plgRun.h"
#include "plugin/plgSpravce.h"
#include "plugin/plgUiAdopce.h"

namespace {

std::atomic<int> g_ziveObjekty{0};

// Registers the host for one call and removes it again, also when Run fails.
// A call entered while another one runs on the same object (a modal window
// of the outer call) gets its own host and gives the outer one back after.
class TplgHostitelVolani {
 public:
  TplgHostitelVolani(Vodovi& slot, IVodovi* vodovi) : slot_(slot), predchozi_(slot), vodovi_(vodovi) {
    slot_ = vodovi_;
    plgSpravceVodoviu().PridejVodovi(vodovi_);
  }
  ~TplgHostitelVolani() {
    plgSpravceVodoviu().OdeberVodovi(vodovi_);
    slot_ = predchozi_;
  }
  const Vodovi& vodovi() const { return vodovi_; }

 private:
  Vodovi& slot_;
  Vodovi predchozi_;
  Vodovi vodovi_;
};

}  // namespace

TPluginObject::TPluginObject() { ++g_ziveObjekty; }

TPluginObject::~TPluginObject() {
  plgZrusObsluhuChyb(&FVodovi);
  --g_ziveObjekty;
}

int TPluginObject::ZiveObjekty() { return g_ziveObjekty; }

HRESULT TPluginObject::Vytvor(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  auto* o = new (std::nothrow) TPluginObject();
  if (!o) return E_OUTOFMEMORY;
  HRESULT hr = o->QueryInterface(riid, ppv);
  o->Release();
  return hr;
}

HRESULT TPluginObject::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IHePlugin2 || riid == IID_DUvEdured3) {
    *ppv = static_cast<DUvEdured3*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG TPluginObject::AddRef() { return ++FRefs; }

ULONG TPluginObject::Release() {
  ULONG r = --FRefs;
  if (r == 0) delete this;
  return r;
}

HRESULT TPluginObject::Run(IVodovi* vodovi) {
  if (!vodovi) {
    SetErrorDescription(u"Plugin byl spuštěn bez hostitele.");
    return E_POINTER;
  }
  try {
    TplgHostitelVolani hostitel(FVodovi, vodovi);
    plgNastavObsluhuChyb(&FVodovi);
    plgRunHostitele(hostitel.vodovi());
    return S_OK;
  } catch (...) {
    plgUiAdopce().OdemkniKresleniOken();
    return plgChybaProHostitele(std::current_exception());
  }
}

HRESULT TPluginObject::PartnerIdentification(BSTR* text) {
  if (!text) return E_POINTER;
  *text = nullptr;
  try {
    *text = Bstr(PluginKonfig().PartnerIdentification()).detach();
    return S_OK;
  } catch (...) {
    return plgChybaProHostitele(std::current_exception());
  }
}

HRESULT TPluginObject::InterfaceLevel(float* level) {
  if (!level) return E_POINTER;
  *level = plgInterfaceLevel;
  return S_OK;
}
