// The views of the About and translations windows: console by default.
#include "framework/plgOknaSpravy.h"

#include <iostream>

#include "framework/plgOknaKonzole.h"

namespace {

TplgAboutView& AboutView() {
  static TplgAboutView view = nullptr;
  return view;
}

TplgPrekladyView& PrekladyView() {
  static TplgPrekladyView view = nullptr;
  return view;
}

}  // namespace

void SetAboutView(TplgAboutView view) { AboutView() = view; }
void SetPrekladyView(TplgPrekladyView view) { PrekladyView() = view; }

void plgZobrazAbout(const TfrmAboutModel& model, const Vodovi& host) {
  if (AboutView()) return AboutView()(model, host);
  plgAboutKonzole(model, std::cout);
}

int plgZobrazPreklady(TfrmPrekladyModel& model, const Vodovi& host) {
  if (PrekladyView()) return PrekladyView()(model, host);
  return plgPrekladyKonzole(model, host, std::cout);
}
