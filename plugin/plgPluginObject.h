// TPluginObject, the plug-in's one COM class: the host creates it through the
// class factory and calls Run for every command of the user.
#pragma once

#include "host/Vodovi.h"
#include "host/ddPlugin_TLB.h"

class TPluginObject final : public DUvEdured3 {
 public:
  // A new object with one reference, asked for riid.
  static HRESULT Vytvor(REFIID riid, void** ppv);
  // Objects alive in the process (for DllCanUnloadNow).
  static int ZiveObjekty();

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE Run(IVodovi* vodovi) override;
  HRESULT STDMETHODCALLTYPE PartnerIdentification(BSTR* text) override;
  HRESULT STDMETHODCALLTYPE InterfaceLevel(float* level) override;

 private:
  TPluginObject();
  ~TPluginObject();

  Vodovi FVodovi;  // the host of the running call; empty between calls
  ULONG FRefs = 1;
};

// The interface level this framework implements.
inline constexpr float plgInterfaceLevel = 36.0f;
