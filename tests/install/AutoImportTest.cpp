// Automatic import with a configuration that names definition files: which
// file is offered, the newer-than-stored rule, and what OK does per kind.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <unistd.h>
#include <fstream>

#include "InstalaceFixture.h"
#include "framework/plgAlterAutoImport.h"
#include "plugin/plgInstalace.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

// Runs the automatic import against a scripted host, with real files in a temporary folder whose
// modification dates the tests choose. A test first places files with Soubor and scripts the
// stored dates with Ulozeno, then calls Spust. That hands AutomatickyImport a View, which reports
// the offer into the shared Volba and replies with the ticks and the OK or Storno the test put
// there. What the import did is then read back from the host's logs: the ImportDefinitionFile
// calls, the journal entries and the dates written to TabPluginInfo.
class KonfigSeSoubory : public TPluginKonfigBase {
 public:
  KonfigSeSoubory() {
    FPluginSystemoveJmeno = "PlugKorvelFakturyExp";
    FPluginAutoImp_FileName_Formulare = "Formy";
    FPluginAutoImp_FileName_Filtry = "Filtry";
    FPluginAutoImp_FileName_Opisy = "Opisy";
    // Has to follow the three base names, because the file names per kind are built from them:
    // "Filtry" leads to Filtry.HFLX, Filtry07.HFLX and FiltryN.HFLX in the tests below.
    plgOdvodAutoImportJmena(*this);
  }
  std::string GetPluginVerejneJmeno() const override { return "Export faktur"; }
  void FillIdentity() override {}
  std::string PartnerIdentification() override { return {}; }
};

// Carries data both ways between a test and its View: ok and zaskrtnout are set before the run,
// zobrazeno and nabidka are filled during it. Both arrays use the same order: forms, filters,
// descriptions.
struct Volba {
  bool ok = true;
  std::array<bool, 3> zaskrtnout{true, true, true};
  int zobrazeno = 0;
  std::array<TplgAutoImportVolba, 3> nabidka;
};

class View : public TplgAutoImportView {
 public:
  // Holds a reference, because Spust makes a new View for each run while the counts and the offer
  // must outlive it in the fixture.
  explicit View(Volba& v) : v_(v) {}
  bool Vyber(const Vodovi&, const std::string& caption, const std::string&,
             std::array<TplgAutoImportVolba, 3>& volby) override {
    ++v_.zobrazeno;
    EXPECT_EQ(caption, "Import - plugin Export faktur");
    // The copy is taken before the ticks change below, so nabidka shows what the import offered
    // and not what the test chose.
    v_.nabidka = volby;
    // A tick can be taken away here but not added: a kind offered unticked stays unticked even
    // where zaskrtnout is true.
    for (std::size_t i = 0; i < 3; ++i) volby[i].Checked = volby[i].Checked && v_.zaskrtnout[i];
    return v_.ok;
  }

 private:
  Volba& v_;
};

class AutoImport : public InstalaceFixture {
 protected:
  void SetUp() override {
    InstalaceFixture::SetUp();
    // The process id keeps test processes running side by side out of each other's folder. The
    // closing slash matters because file names are appended as plain text.
    slozka_ = (fs::path(::testing::TempDir()) / ("autoimp_" + std::to_string(::getpid()))).string() + "/";
    // A run that ended without TearDown may have left files under the same process id, and a
    // leftover file would be offered as well.
    fs::remove_all(slozka_);
    fs::create_directories(slozka_);
  }
  void TearDown() override {
    fs::remove_all(slozka_);
    InstalaceFixture::TearDown();
  }
  void Soubor(const std::string& jmeno, sys_days den) {
    std::ofstream(slozka_ + jmeno) << "definice";
    // The date is set after the temporary stream of the line above has closed, as a later write
    // would replace it. Noon UTC keeps the calendar day the same in local time for zone offsets
    // under twelve hours.
    fs::last_write_time(slozka_ + jmeno, file_clock::from_sys(time_point_cast<seconds>(den + 12h)));
  }
  // Scripts the stored date of one kind. A test that leaves this out for a kind gets the behaviour
  // of a date not yet recorded, so an existing file counts as newer.
  void Ulozeno(const char* sloupec, Variant hodnota) {
    host_->answer(ScriptedVodovi::containing(std::string("SELECT ") + sloupec + " FROM TabPluginInfo"),
                  {{sloupec}, {{hodnota}}});
  }
  void Spust(int legislativa = 0) {
    View view(volba_);
    Vodovi v(host_.get());
    AutomatickyImport(v, view, slozka_, legislativa, konfig_);
  }
  // Keeps the order of the log, so comparing the whole vector also checks the order of the updates
  // and that there are no others.
  std::vector<std::string> Zapisy() const { return SqlObsahujici("UPDATE TabPluginInfo SET "); }

  KonfigSeSoubory konfig_;
  std::string slozka_;
  Volba volba_;
};

TEST_F(AutoImport, LegislationChoosesTheLanguageFileWhenItExists) {
  Soubor("Filtry.HFLX", 2026y / 3 / 1);
  Soubor("Filtry07.HFLX", 2026y / 3 / 1);
  Soubor("Formy.HFMX", 2026y / 3 / 1);
  struct Pripad {
    int druh, legislativa;
    std::string soubor;
  };
  // Filtry07.HFLX is chosen for legislation 2, while 1 and 0 get the plain name. The two N rows
  // expect a path although no such file was created, so a returned path doesn't prove that the
  // file exists. A kind outside the known ones, here 5, gives an empty text.
  const Pripad pripady[] = {
      {aiFiltry, 2, "Filtry07.HFLX"}, {aiFiltry, 1, "Filtry.HFLX"},  {aiFiltry, 0, "Filtry.HFLX"},
      {aiFormulare, 1, "Formy.HFMX"}, {aiFiltryN, 2, "FiltryN.HFLX"}, {aiOpisyN, 0, "OpisyN.HDOX"},
      {5, 0, ""},
  };
  for (const Pripad& p : pripady)
    EXPECT_EQ(plgSouborAutoImportu(konfig_, p.druh, slozka_, p.legislativa), p.soubor.empty() ? "" : slozka_ + p.soubor)
        << p.druh << "/" << p.legislativa;
  KonfigSeSoubory bezFormularu;
  // With the name cleared the result must be empty and not the bare folder path, even though
  // Formy.HFMX still lies in the folder.
  bezFormularu.FAutoImp_Formulare_Cesky.clear();
  EXPECT_EQ(plgSouborAutoImportu(bezFormularu, aiFormulare, slozka_, 0), "");
}

TEST_F(AutoImport, AFileIsNewerOnlyFromTheNextDayOn) {
  Soubor("Formy.HFMX", 2026y / 3 / 15);
  Vodovi v(host_.get());
  struct Pripad {
    Variant ulozeno;
    bool novejsi;
  };
  // The file is dated 15 March. A stored 15 March 23:59 is the same day, so the file isn't newer;
  // a stored 14 March 00:00 is the day before, so it is. NULL means no date was recorded, and then
  // an existing file counts as newer.
  const Pripad pripady[] = {{DateTime{2026, 3, 15, 23, 59, 0, 0}, false},
                            {DateTime{2026, 3, 14, 0, 0, 0, 0}, true},
                            {DateTime{2026, 3, 16, 0, 0, 0, 0}, false},
                            {Variant::null(), true}};
  for (const Pripad& p : pripady) {
    // A new host for each row keeps the answer scripted for the previous row from deciding this
    // one.
    host_ = ScriptedVodovi::create();
    Vodovi h(host_.get());
    Ulozeno("DatumDistribTiskForm", p.ulozeno);
    // The two kinds name the pair of files to compare. Forms stand in both places, whereas
    // descriptions below are asked for as aiOpisy with aiOpisyN.
    EXPECT_EQ(plgNovejsiSoubor(h, konfig_, aiFormulare, aiFormulare, slozka_, 0).empty(), !p.novejsi)
        << p.ulozeno.asText();
  }
  // A missing file is never newer.
  EXPECT_EQ(plgNovejsiSoubor(v, konfig_, aiOpisy, aiOpisyN, slozka_, 0), "");
}

TEST_F(AutoImport, OkImportsTickedKindsAndJournalsDeclinedOnesRecordingBothDates) {
  Soubor("Formy.HFMX", 2026y / 3 / 15);
  Soubor("FiltryN.HFLX", 2026y / 4 / 2);  // only the N file of the pair is newer
  Ulozeno("DatumDistribFiltru", DateTime{2026, 3, 1, 0, 0, 0, 0});
  // Forms are accepted and filters declined. Descriptions have no file, so their tick has no
  // effect.
  volba_.zaskrtnout = {true, false, true};
  Spust();

  ASSERT_EQ(volba_.zobrazeno, 1);
  EXPECT_TRUE(volba_.nabidka[0].Enabled);
  EXPECT_EQ(volba_.nabidka[1].Hint, slozka_ + "FiltryN.HFLX");
  // A kind without a newer file stays in the offer with its label, but disabled.
  EXPECT_FALSE(volba_.nabidka[2].Enabled);
  EXPECT_EQ(volba_.nabidka[2].Text, "Definované opisy");

  const auto importy = host_->callsNamed("ImportDefinitionFile");
  ASSERT_EQ(importy.size(), 1u);
  EXPECT_EQ(importy[0].args, (std::vector<std::string>{"1", slozka_ + "Formy.HFMX"}));
  EXPECT_EQ(SqlObsahujici("hp_ZapisDoZurnalu"),
            std::vector<std::string>{"EXEC dbo.hp_ZapisDoZurnalu 1,55,N'PlugKorvelFakturyExp - Definované filtry'"});
  // The recorded date is that of the file, not of the run: FiltryN.HFLX from 2 April gives
  // '20260402'. The declined filters are recorded as well, so the same file isn't offered again.
  EXPECT_EQ(Zapisy(), (std::vector<std::string>{
                          "UPDATE TabPluginInfo SET DatumDistribTiskForm='20260315' WHERE NazevSys=N'PlugKorvelFakturyExp'",
                          "UPDATE TabPluginInfo SET DatumDistribFiltru='20260402' WHERE NazevSys=N'PlugKorvelFakturyExp'"}));
}

TEST_F(AutoImport, ARefusedImportRecordsNoDateButTheOtherKindsGoOn) {
  Soubor("Formy.HFMX", 2026y / 3 / 15);
  Soubor("Opisy.HDOX", 2026y / 3 / 16);
  // The host refuses the forms, so their date stays unrecorded and the file still counts as newer
  // next time. The unticked descriptions get their date in the same run.
  host_->ImportDefinitionFileResult = false;
  volba_.zaskrtnout = {true, true, false};
  Spust();
  EXPECT_EQ(host_->callCount("ImportDefinitionFile"), 1);
  EXPECT_EQ(Zapisy(), std::vector<std::string>{
                          "UPDATE TabPluginInfo SET DatumDistribOpisu='20260316' WHERE NazevSys=N'PlugKorvelFakturyExp'"});
}

TEST_F(AutoImport, StornoOrNothingNewerChangesNothing) {
  // The folder is still empty here, so the window must not open at all.
  Spust();
  EXPECT_EQ(volba_.zobrazeno, 0);

  Soubor("Opisy.HDOX", 2026y / 3 / 16);
  // Storno differs from OK with a kind unticked: it records no date, so the same file is offered
  // at the next run.
  volba_.ok = false;
  Spust();
  EXPECT_EQ(volba_.zobrazeno, 1);
  EXPECT_TRUE(host_->runSqlLog().empty());
  EXPECT_EQ(host_->callCount("ImportDefinitionFile"), 0);
}

TEST_F(AutoImport, TheConsoleAsksOnceUnlessTheInstallationIsAutomatic) {
  Soubor("Opisy.HDOX", 2026y / 3 / 16);
  Vodovi v(host_.get());
  host_->YesNoAnswers = {false};
  AutomatickyImport(v, plgKonzolovyAutoImportView(), slozka_, 0, konfig_);
  ASSERT_EQ(host_->questions().size(), 1u);
  EXPECT_NE(host_->questions()[0].find("- Definované opisy: " + slozka_ + "Opisy.HDOX"), std::string::npos);
  EXPECT_TRUE(host_->runSqlLog().empty());

  // The fixture registered the address of radka_, so the new content applies to the next call
  // without registering it again.
  radka_ = {"-XX"};
  AutomatickyImport(v, plgKonzolovyAutoImportView(), slozka_, 0, konfig_);
  EXPECT_EQ(host_->questions().size(), 1u);
  // The one import belongs to the second run. The first was answered with no and stored no date,
  // which is why the file was still newer.
  EXPECT_EQ(host_->callCount("ImportDefinitionFile"), 1);
}

TEST_F(AutoImport, ThisPluginNamesNoFilesSoTheStepShowsNothing) {
  struct Nikdy : TplgAutoImportView {
    bool Vyber(const Vodovi&, const std::string&, const std::string&, std::array<TplgAutoImportVolba, 3>&) override {
      ADD_FAILURE() << "the choice window appeared";
      return false;
    }
  } nikdy;
  Vodovi v(host_.get());
  AutomatickyImport(v, &nikdy);
  // The import ends before it reads any stored date, so not even a query reaches the host.
  EXPECT_TRUE(host_->openQueryLog().empty());
}

}  // namespace
