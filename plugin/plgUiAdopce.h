// The plug-in's user-interface layer as the entry code sees it: adopting the
// host's window, icon and fonts, unlocking window drawing after an error, and
// the platform's own error box. A windowing layer installs its implementation;
// without one the plug-in runs headless and only remembers what it was given.
#pragma once

#include <string>

struct TplgUiHostitele {
  int MainWindowHandle = 0;
  int AppIconHandle = 0;
  std::string FontName;
  int FontHeight = 0;
  int FontCharset = 0;
};

class IPlgUiAdopce {
 public:
  virtual ~IPlgUiAdopce() = default;
  // Owner window and icon when they differ from the current ones; the default
  // font and the menu font take the host's charset, name and height.
  virtual void PrevezmiUi(const TplgUiHostitele& ui) = 0;
  virtual void OdemkniKresleniOken() = 0;
  // Last resort when the host cannot show an error itself.
  virtual void ZobrazChybuPlatformy(const std::string& text) = 0;
};

// nullptr restores the headless layer.
void plgNastavUiAdopci(IPlgUiAdopce* ui);
IPlgUiAdopce& plgUiAdopce();

// What the headless layer was last given (for diagnostics and tests).
const TplgUiHostitele& plgPosledniUiHostitele();
