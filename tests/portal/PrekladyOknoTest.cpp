// The translations window's model on its own: captions, what OK refuses and
// what it leaves behind in both directions.
#include <gtest/gtest.h>

#include <filesystem>

#include "framework/plgPrekladyOkno.h"
#include "testing/ScriptedVodovi.h"

namespace {

class PrekladyOkno : public ::testing::Test {
 protected:
  // A portal that must not be reached: the test fails if it is opened.
  TfrmPrekladyModel Model(TplgSmerPrenosuHlasek smer) {
    return TfrmPrekladyModel(smer, "PlugKorvelFakturyExp", "/opt/vodovi/", {},
                             [this](const wsTranslationPortal::TwsNastaveni&, const std::string&) {
                               ++otevreni_;
                               return std::unique_ptr<wsTranslationPortal::wsSoap>();
                             });
  }
  ComPtr<ScriptedVodovi> host_ = ScriptedVodovi::create();
  Vodovi vodovi_{host_.get()};
  int otevreni_ = 0;
};

TEST_F(PrekladyOkno, Captions) {
  const TfrmPrekladyModel m = Model(sphDoDLL);
  EXPECT_EQ(m.Titulek(), "PlugKorvelFakturyExp");
  EXPECT_EQ(m.TitulekHeslo(), "Heslo:");
  EXPECT_EQ(m.TitulekZobrazitHeslo(), "Zobrazit heslo");
  EXPECT_EQ(m.TitulekCesta(), "Adresář pro uložení jazykových DLL:");
  EXPECT_EQ(m.TitulekDialoguSlozky(), "Adresář pro uložení jazykových DLL");
  EXPECT_EQ(m.TitulekVysledek(), "Výsledek:");
  EXPECT_EQ(m.TitulekOK(), "OK");
  EXPECT_EQ(m.TitulekStorno(), "Storno");
  EXPECT_TRUE(m.CestaViditelna());
  EXPECT_FALSE(Model(sphNaWeb).CestaViditelna());
  EXPECT_EQ(m.NabidkaSlozek(), std::vector<std::string>{"/opt/vodovi/"});
}

TEST_F(PrekladyOkno, SendingTextsLeavesOnlyTheCloseButton) {
  TfrmPrekladyModel m = Model(sphNaWeb);
  std::vector<std::string> slysene;
  m.PriRadku([&](const std::string& r) { slysene.push_back(r); });
  m.NastavHeslo(" heslo ");
  EXPECT_EQ(m.Potvrdit(vodovi_), TfrmPrekladyModel::TPole::Zadne);
  EXPECT_EQ(m.Vysledek(), std::vector<std::string>{"Plugin neobsahuje žádné hlášky!"});
  EXPECT_EQ(slysene, m.Vysledek());
  EXPECT_FALSE(m.OKViditelne());
  EXPECT_EQ(m.TitulekStorno(), "Zavřít");
  EXPECT_TRUE(host_->errors().empty());
  EXPECT_EQ(otevreni_, 0);
}

TEST_F(PrekladyOkno, RefusedOkChangesNothingButTheTrimmedFolder) {
  const std::string existujici = std::filesystem::temp_directory_path().string();
  struct Pripad {
    const char* nazev;
    TplgSmerPrenosuHlasek smer;
    std::string heslo, cesta;
    std::string chyba;
    TfrmPrekladyModel::TPole pole;
    std::string cestaPotom;
  };
  const std::vector<Pripad> pripady = {
      {"no password, sending", sphNaWeb, "", "", "Není zadáno heslo!", TfrmPrekladyModel::TPole::Heslo, ""},
      {"blank password, fetching", sphDoDLL, " \t", " x ", "Není zadáno heslo!", TfrmPrekladyModel::TPole::Heslo,
       " x "},
      {"blank folder", sphDoDLL, "h", "   ", "Není zadán adresář pro uložení jazykových DLL!",
       TfrmPrekladyModel::TPole::Cesta, ""},
      {"missing folder", sphDoDLL, "h", " " + existujici + "/nic-takoveho ",
       "Adresář pro uložení jazykových DLL neexistuje!", TfrmPrekladyModel::TPole::Cesta,
       existujici + "/nic-takoveho"},
  };
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(p.nazev);
    host_ = ScriptedVodovi::create();
    vodovi_ = Vodovi(host_.get());
    TfrmPrekladyModel m = Model(p.smer);
    m.NastavHeslo(p.heslo);
    m.NastavCestu(p.cesta);
    EXPECT_EQ(m.Potvrdit(vodovi_), p.pole);
    EXPECT_EQ(host_->errors(), std::vector<std::string>{p.chyba});
    EXPECT_EQ(m.Cesta(), p.cestaPotom);
    EXPECT_TRUE(m.Vysledek().empty());
    EXPECT_TRUE(m.OKViditelne());
    EXPECT_EQ(m.TitulekStorno(), "Storno");
  }
  EXPECT_EQ(otevreni_, 0);
}

}  // namespace
