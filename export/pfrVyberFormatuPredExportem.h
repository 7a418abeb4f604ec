// Choice between the two Škoda formats for the current document's buyer, made
// before the export for one own company; the choice is stored on the buyer.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "host/Vodovi.h"

class TfrmVyberFormatu {
 public:
  enum TModalResult { mrNone, mrOk, mrCancel };

  explicit TfrmVyberFormatu(const ::Vodovi& aVodovi) : Vodovi(aVodovi) {}

  // Shows the choice for the buyer of document aIDDoklad; true when it ended with "Ok".
  static bool go(std::int32_t aIDDoklad, const ::Vodovi& aVodovi);

  void Button1Click();  // "Storno"
  void Button2Click();  // "Ok"

  // The batch that stores the choice on the document's buyer organisation.
  static std::string VyberBatch(std::int32_t idDoklad, bool fiktivni);

  ::Vodovi Vodovi;
  std::int32_t FIDDoklad = 0;
  int rgVyberItemIndex = 0;  // 0 "Global invoice Škoda", 1 "Global inv. Škoda - fiktivní(1pol)"
  TModalResult ModalResult = mrNone;
};

// Runs the dialog: gets the form, lets the user press the buttons, returns when
// ModalResult is set. The default answers from the scripted answer "format"
// ("0" or "8"; anything else or no answer cancels); a window toolkit installs its own.
using TVyberFormatuDialog = std::function<void(TfrmVyberFormatu&)>;
void SetVyberFormatuDialog(TVyberFormatuDialog dialog);  // empty function restores the default
// The default: one press of a button from the scripted answer "format".
void VyberFormatuBezOkna(TfrmVyberFormatu& form);
