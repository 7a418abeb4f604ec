// Headless user-interface layer: remembers the host's settings, writes the
// platform error box to standard error.
#include "plugin/plgUiAdopce.h"

#include <cstdio>

namespace {

class TplgUiBezOken final : public IPlgUiAdopce {
 public:
  void PrevezmiUi(const TplgUiHostitele& ui) override { posledni = ui; }
  void OdemkniKresleniOken() override {}
  void ZobrazChybuPlatformy(const std::string& text) override {
    std::string t = text;
    for (char& c : t)
      if (c == '\r') c = '\n';
    std::fprintf(stderr, "Chyba: %s\n", t.c_str());
  }
  TplgUiHostitele posledni;
};

TplgUiBezOken& bezOken() {
  static TplgUiBezOken ui;
  return ui;
}

IPlgUiAdopce* g_ui = nullptr;

}  // namespace

void plgNastavUiAdopci(IPlgUiAdopce* ui) { g_ui = ui; }

IPlgUiAdopce& plgUiAdopce() { return g_ui ? *g_ui : bezOken(); }

const TplgUiHostitele& plgPosledniUiHostitele() { return bezOken().posledni; }
