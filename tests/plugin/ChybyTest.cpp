// The plug-in's interface layer seen from the entry code: what Run hands to
// it, and how unhandled errors reach the user (host box, else platform box).
#include <gtest/gtest.h>

#include "framework/plgPreklady.h"
#include "framework/plgTxt.h"
#include "host/PlgError.h"
#include "host/Text.h"
#include "plugin/plgChyby.h"
#include "plugin/plgInicializace.h"
#include "plugin/plgPluginObject.h"
#include "plugin/plgUiAdopce.h"
#include "testing/ScriptedVodovi.h"

namespace {

// Stands in for the interface layer and records each call, so the tests can check what was handed
// over without opening a window.
class TZaznamUi : public IPlgUiAdopce {
 public:
  void PrevezmiUi(const TplgUiHostitele& ui) override { prevzato.push_back(ui); }
  void OdemkniKresleniOken() override { ++odemceno; }
  void ZobrazChybuPlatformy(const std::string& text) override { platforma.push_back(text); }
  std::vector<TplgUiHostitele> prevzato;
  int odemceno = 0;
  std::vector<std::string> platforma;
};

class Chyby : public ::testing::Test {
 protected:
  // Initialisation, languages and the interface layer are state outside the fixture, so each test
  // starts by resetting them.
  void SetUp() override {
    plgResetInicializace();
    plgResetJazyku();
    plgNastavUiAdopci(&ui);
  }
  // The layer is registered by pointer to a fixture member, so it must be unregistered before the
  // fixture is destroyed.
  void TearDown() override {
    plgNastavUiAdopci(nullptr);
    plgNastavObsluhuChyb(nullptr);
  }
  TZaznamUi ui;
};

TEST_F(Chyby, RunHandsTheHostsWindowIconAndFontToTheInterfaceLayer) {
  auto host = ScriptedVodovi::create();
  host->MainWindowHandleValue = 0x1234;
  host->AppIconHandleValue = 0x99;
  host->UiFontNameValue = "Segoe UI";
  host->UiFontHeightValue = -12;
  host->UiFontCharsetValue = 238;
  host->BrowseNumberValue = 871;
  host->ExternalActionIDValue = -7;
  IHePlugin2* plugin = nullptr;
  ASSERT_EQ(TPluginObject::Vytvor(IID_IHePlugin2, reinterpret_cast<void**>(&plugin)), S_OK);
  EXPECT_EQ(plugin->Run(host.get()), S_OK);
  EXPECT_EQ(plugin->Run(host.get()), S_OK);
  ASSERT_EQ(ui.prevzato.size(), 2u) << "applied again on every call";
  EXPECT_EQ(ui.prevzato[0].MainWindowHandle, 0x1234);
  EXPECT_EQ(ui.prevzato[0].AppIconHandle, 0x99);
  EXPECT_EQ(ui.prevzato[0].FontName, "Segoe UI");
  EXPECT_EQ(ui.prevzato[0].FontHeight, -12);
  EXPECT_EQ(ui.prevzato[0].FontCharset, 238);
  EXPECT_EQ(ui.odemceno, 0);

  // An error inside Run comes back to the host as E_FAIL and does not leave the call as an
  // exception.
  host->failMethod("ExternalActionID", "chyba");
  EXPECT_EQ(plugin->Run(host.get()), E_FAIL);
  // The BSTR belongs to the caller, so it is freed even though its text is not checked here.
  SysFreeString(TakeErrorDescription());
  EXPECT_EQ(ui.odemceno, 1) << "window drawing unlocked after an error";
  plugin->Release();
}

TEST_F(Chyby, UnhandledErrorGoesToTheHostThenToThePlatform) {
  auto host = ScriptedVodovi::create();
  Vodovi vodovi(host.get());
  // The handler gets a pointer to this local variable, so it is withdrawn below before the
  // variable goes out of scope.
  plgNastavObsluhuChyb(&vodovi);
  plgObsluzNeosetrenouChybu(std::make_exception_ptr(EPlgError(plgCisloTextu(172))));
  EXPECT_EQ(host->errors(), std::vector<std::string>{"Tento plugin nepodporuje automatickou odinstalaci."});
  EXPECT_TRUE(ui.platforma.empty());

  // When the host's box fails, the platform box shows the original error, not the failure of the
  // box.
  host->failMethod("ShowError", "okno nelze zobrazit");
  plgObsluzNeosetrenouChybu(std::make_exception_ptr(std::runtime_error("Disk je plný")));
  EXPECT_EQ(ui.platforma, std::vector<std::string>{"Disk je plný"});

  plgZrusObsluhuChyb(&vodovi);
  plgObsluzNeosetrenouChybu(std::make_exception_ptr(std::runtime_error("Bez hostitele")));
  EXPECT_EQ(ui.platforma.back(), "Bez hostitele");
  // Three errors were handled and each unlocked window drawing once, whichever way it was shown.
  EXPECT_EQ(ui.odemceno, 3);
}

// S_FALSE is a success code, so returning it would tell the host that the call went well;
// E_UNEXPECTED replaces it. The message 5000059 is turned into its text, while 4999999 stays as it
// is. A thrown int carries no message and gets the general text.
TEST_F(Chyby, ErrorResultKeepsAFailingOwnResultOnly) {
  struct Case {
    std::exception_ptr chyba;
    HRESULT hr;
    std::string text;
  } cases[] = {
      {std::make_exception_ptr(EPlgError("A", E_INVALIDARG)), E_INVALIDARG, "A"},
      {std::make_exception_ptr(EPlgError("B", S_FALSE)), E_UNEXPECTED, "B"},
      {std::make_exception_ptr(EPlgError("C")), E_UNEXPECTED, "C"},
      {std::make_exception_ptr(std::runtime_error("5000059")), E_UNEXPECTED,
       "Verze pluginu je nižší než verze v databázi!"},
      {std::make_exception_ptr(std::runtime_error("4999999")), E_UNEXPECTED, "4999999"},
      {std::make_exception_ptr(42), E_UNEXPECTED, "Neznámá chyba pluginu."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(plgChybaProHostitele(c.chyba), c.hr) << c.text;
    // Read after the conversion, which leaves the description to be taken here along with the
    // returned result.
    BSTR d = TakeErrorDescription();
    EXPECT_EQ(BstrToUtf8(d), c.text);
    SysFreeString(d);
  }
}

}  // namespace
