// Shared set-up of the installation tests: a scripted host answering the
// installation's queries, the change window's console view writing into a
// buffer, and a fixed host command line (no XX switch).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "framework/plgAlter.h"
#include "framework/plgAlterAutomaticky.h"
#include "framework/plgPreklady.h"
#include "testing/ScriptedVodovi.h"

class InstalaceFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    plgNastavPrikazovouRadku(&radka_);
    sqNastavView(view_.get());
    plgResetJazyku();
    // Only the built-in languages: no library files are looked for.
    plgNastavJmenoJazykoveDLL([](int) { return std::string(); });
    host_->answer(ScriptedVodovi::exactly("SELECT DB_NAME()"), {{"DB"}, {{"VodoviTest"}}});
  }
  void TearDown() override {
    sqNastavView(nullptr);
    plgNastavPrikazovouRadku(nullptr);
    plgNastavJmenoJazykoveDLL(nullptr);
    plgResetJazyku();
  }

  // The installed version and ZmenyOK as TabPluginInfo holds them.
  void NainstalovanaVerze(const char* verze, int zmenyOK) {
    host_->answer(ScriptedVodovi::containing("SELECT VerzePluginu, CAST(ZmenyOK AS INT)"),
                  {{"VerzePluginu", "ZmenyOK"}, {{verze, zmenyOK}}});
  }
  void SloupecUzivAtr(const char* sloupec, bool ma) {
    host_->answer(ScriptedVodovi::containing(std::string("N'TabUzivAtr',N'U'),N'") + sloupec + "'"),
                  {{"X"}, {{ma ? 1 : 0}}});
  }

  std::vector<std::string> SqlObsahujici(const std::string& cast) const {
    std::vector<std::string> v;
    for (const std::string& s : host_->runSqlLog())
      if (s.find(cast) != std::string::npos) v.push_back(s);
    return v;
  }
  static int Vyskytu(const std::string& text, const std::string& cast) {
    int n = 0;
    for (std::size_t p = text.find(cast); p != std::string::npos; p = text.find(cast, p + cast.size())) ++n;
    return n;
  }

  ComPtr<ScriptedVodovi> host_ = ScriptedVodovi::create();
  std::vector<std::string> radka_;
  std::ostringstream vystup_;
  std::unique_ptr<TsqAlterView> view_ = sqKonzolovyView(vystup_);
};
