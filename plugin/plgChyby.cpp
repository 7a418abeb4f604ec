// Error delivery to the host.
#include "plugin/plgChyby.h"

#include "framework/plgTxt.h"
#include "host/PlgError.h"
#include "host/Text.h"
#include "plugin/plgUiAdopce.h"

namespace {

// Holds the address of the host slot, not a copy, so the handler uses whatever host the slot
// contains when an error arrives. Null means nothing is bound.
const Vodovi* g_hostitelObsluhy = nullptr;

}  // namespace

std::string plgTextChyby(std::exception_ptr chyba) {
  try {
    std::rethrow_exception(chyba);
  } catch (const std::exception& e) {
    return plgMapujHlasku(e.what());
  } catch (...) {
    return "Neznámá chyba pluginu.";
  }
}

HRESULT plgChybaProHostitele(std::exception_ptr chyba) {
  HRESULT hr = E_UNEXPECTED;
  try {
    std::rethrow_exception(chyba);
  } catch (const EPlgError& e) {
    // Only a failing code replaces E_UNEXPECTED; an error carrying S_OK still reaches the host as
    // a failure.
    if (e.hresult() && FAILED(*e.hresult())) hr = *e.hresult();
  } catch (...) {
  }
  const std::u16string text = Utf8ToUtf16(plgTextChyby(chyba));
  SetErrorDescription(text.c_str());
  return hr;
}

void plgNastavObsluhuChyb(const Vodovi* hostitel) { g_hostitelObsluhy = hostitel; }

void plgZrusObsluhuChyb(const Vodovi* hostitel) {
  // The comparison keeps a newer binding intact: if slot B was bound after slot A, unbinding A
  // changes nothing.
  if (g_hostitelObsluhy == hostitel) g_hostitelObsluhy = nullptr;
}

void plgObsluzNeosetrenouChybu(std::exception_ptr chyba) {
  plgUiAdopce().OdemkniKresleniOken();
  const std::string text = plgTextChyby(chyba);
  if (g_hostitelObsluhy && *g_hostitelObsluhy) {
    try {
      g_hostitelObsluhy->ShowError(text);
      return;
    } catch (...) {
    }
  }
  plgUiAdopce().ZobrazChybuPlatformy(text);
}
