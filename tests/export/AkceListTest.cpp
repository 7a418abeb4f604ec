// The result list model: entries of several rows, counters, editing the last
// entry, progress, interruption, finishing, saving and the console view.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "export/frAkceList.h"
#include "export/frAkceListConsole.h"
#include "testing/ExportResultList.h"

namespace {

struct RecordingView : TAkceListView {
  int* waits;
  bool interrupt = false;
  explicit RecordingView(int* w) : waits(w) {}
  void WaitForClose(TAkceList&) override { ++*waits; }
  bool ConfirmInterrupt(const TAkceList&) override { return interrupt; }
};

class AkceList : public ::testing::Test {
 protected:
  std::unique_ptr<TAkceList> make(std::vector<Variant> columns = {"Doklad", 100, "Popis", 500}, bool* stop = nullptr) {
    return std::make_unique<TAkceList>("Export EDI faktur", columns, 0, 100, stop,
                                       std::make_unique<RecordingView>(&waits));
  }
  static std::vector<std::string> texts(const TAkceRadek& r) { return r.Texty; }
  int waits = 0;
};

TEST_F(AkceList, ColumnsComeFromCaptionsAndFollowingWidths) {
  auto al = make({"Doklad", 100, "Data", "X", 30, 2.5, "Popis", 500});
  ASSERT_EQ(al->Sloupce().size(), 4u);
  EXPECT_TRUE(al->Sloupce()[0].visible());
  EXPECT_EQ(al->Sloupce()[0].Width, 100);
  EXPECT_FALSE(al->Sloupce()[1].visible());  // no width: hidden data column
  EXPECT_EQ(al->Sloupce()[1].Tag, 2);
  EXPECT_EQ(al->Sloupce()[2].Width, 30);  // a one-letter caption is a caption too
  EXPECT_EQ(al->Sloupce()[3].Width, 500);
  EXPECT_EQ(al->ButtonOKCaption(), "OK");
  EXPECT_FALSE(al->ButtonOKEnabled());
  bool stop = true;
  auto withStop = make({"A", 10}, &stop);
  EXPECT_FALSE(stop);
  EXPECT_EQ(withStop->ButtonOKCaption(), "Přerušit");
  EXPECT_TRUE(withStop->ButtonOKEnabled());
}

TEST_F(AkceList, AnEntryTakesOneRowPerLineOfItsLongestText) {
  auto al = make();
  al->AddRadek(TAkceList::StError, {"FV1", "line1\r\nline2"});
  ASSERT_EQ(al->Radky().size(), 2u);
  EXPECT_EQ(al->Radky()[0].Stav, TAkceList::StError);
  EXPECT_EQ(texts(al->Radky()[0]), (std::vector<std::string>{"FV1", "line1"}));
  EXPECT_EQ(al->Radky()[1].Stav, TAkceList::StNic);
  EXPECT_EQ(texts(al->Radky()[1]), (std::vector<std::string>{"", "line2"}));
  EXPECT_EQ(al->GetStatistiku(TAkceList::StError), 1);
  EXPECT_EQ(al->ListViewLast(), (std::vector<int>{0, 1}));

  al->AddRadek(TAkceList::StOk, {"FV2", "ok", "ignored third text"});
  al->AddRadek(TAkceList::StWarning, {"FV3", "a\n\r\n  \r"});  // trailing blank lines make no rows
  ASSERT_EQ(al->Radky().size(), 4u);
  EXPECT_EQ(al->Radky()[2].Texty.size(), 2u);
  EXPECT_EQ(al->GetStatistiku(TAkceList::StOk), 1);
  EXPECT_EQ(al->GetStatistiku(TAkceList::StWarning), 1);
  EXPECT_EQ(al->GetStatistiku(TAkceList::StRuning), 0);
  al->AddRadek(TAkceList::StOk, {"", " "});  // nothing to show: no row
  EXPECT_EQ(al->Radky().size(), 4u);
}

TEST_F(AkceList, HiddenDataColumnsHoldTheWholeTextInEveryRow) {
  auto al = make({"Doklad", 100, "Data", "Popis", 500});
  al->AddRadek(TAkceList::StOk, {"FV1", "x\r\ny\rz", "p1\r\np2"});
  ASSERT_EQ(al->Radky().size(), 2u);
  EXPECT_EQ(al->Radky()[0].Texty[1], "x | y | z");
  EXPECT_EQ(al->Radky()[1].Texty[1], "x | y | z");
  EXPECT_EQ(al->Radky()[1].Texty[2], "p2");
}

TEST_F(AkceList, ReadingTheLastEntry) {
  auto al = make();
  EXPECT_EQ(al->GetStavLastRadek(), TAkceList::StNic);
  EXPECT_FALSE(al->IsRuning());
  EXPECT_FALSE(al->IsRuningOrWarning());
  al->AddRadek(TAkceList::StRuning, {"FV1", "a\r\n\r\nb"});
  EXPECT_TRUE(al->IsRuning());
  EXPECT_EQ(al->GetDataLastRadek(1), "a\rb");  // blank rows left out
  al->AddRadek(TAkceList::StWarning, {"FV2", "w"});
  EXPECT_FALSE(al->IsRuning());
  EXPECT_TRUE(al->IsRuningOrWarning());
  EXPECT_TRUE(al->IsOKOrWarning());
  al->AddRadek(TAkceList::StError, {"FV3", "e"});
  EXPECT_FALSE(al->IsOKOrWarning());
  EXPECT_EQ(al->GetTypChyby(ESqlServerError(99993, "x")), TAkceList::StOk);
  EXPECT_EQ(al->GetTypChyby(ESqlServerError(99997, "x")), TAkceList::StWarning);
  EXPECT_EQ(al->GetTypChyby(ESqlServerError(99998, "x")), TAkceList::StError);
  EXPECT_EQ(al->GetTypChyby(std::runtime_error("x")), TAkceList::StError);
}

TEST_F(AkceList, EditingReplacesARunningEntryAndFollowsAFinishedOne) {
  auto al = make();
  al->AddRadek(TAkceList::StRuning, {"FV1", "běží\r\ndál"});
  al->EditLastRadek(TAkceList::StOk, {1}, {"hotovo"});
  ASSERT_EQ(al->Radky().size(), 1u);  // running entry replaced, caption kept
  EXPECT_EQ(texts(al->Radky()[0]), (std::vector<std::string>{"FV1", "hotovo"}));
  EXPECT_EQ(al->GetStatistiku(TAkceList::StOk), 1);

  al->EditLastRadek(TAkceList::StWarning, {1}, {"znovu"});
  ASSERT_EQ(al->Radky().size(), 2u);  // finished entry: a new one after it, other columns empty
  EXPECT_EQ(texts(al->Radky()[1]), (std::vector<std::string>{"", "znovu"}));
  EXPECT_EQ(al->Radky()[0].Stav, TAkceList::StOk);
}

TEST_F(AkceList, ProgressIsClampedToTheRange) {
  auto al = make();
  al->Progres(150);
  EXPECT_EQ(al->ProgresPosition(), 100);
  al->ProgresPlus();
  EXPECT_EQ(al->ProgresPosition(), 100);
  al->Progres(-5);
  EXPECT_EQ(al->ProgresPosition(), 0);
  al->ProgresPlus();
  EXPECT_EQ(al->ProgresPosition(), 1);
}

TEST_F(AkceList, InterruptingSetsTheFlagAndExtendsTheCaption) {
  bool stop = false;
  auto al = make({"Doklad", 100, "Popis", 500}, &stop);
  al->AddRadek(TAkceList::StRuning, {"FV1", "běží"});
  al->Prerusit(-1, "_");
  EXPECT_TRUE(stop);
  EXPECT_TRUE(al->Paused());
  EXPECT_EQ(al->Caption(), "Export EDI faktur  Přerušeno uživatelem");
  EXPECT_EQ(al->Radky()[0].Texty[1], "běží");

  bool stop2 = false;
  auto al2 = make({"Doklad", 100, "Popis", 500}, &stop2);
  al2->AddRadek(TAkceList::StRuning, {"FV1", "běží"});
  static_cast<RecordingView*>(al2->View())->interrupt = true;
  al2->ButtonOKClick();
  EXPECT_TRUE(stop2);
  al2->Prerusit(1, "Konec");
  EXPECT_EQ(al2->Radky()[0].Texty[1], "Přerušeno uživatelem");
}

TEST_F(AkceList, FinishingWaitsForTheUserUnlessAllWentWell) {
  struct Case {
    bool goWhenAllOk;
    int state;
    int waits;
  } cases[] = {{true, TAkceList::StOk, 0}, {true, TAkceList::StWarning, 1}, {false, TAkceList::StOk, 1}};
  for (const auto& c : cases) {
    waits = 0;
    auto al = make();
    al->AddRadek(c.state, {"FV1", "x"});
    EXPECT_FALSE(al->FormCloseQuery());
    TAkceList::setModalAndKill(al, c.goWhenAllOk);
    EXPECT_EQ(al, nullptr);
    EXPECT_EQ(waits, c.waits) << c.goWhenAllOk << " " << c.state;
  }
  std::unique_ptr<TAkceList> none;
  TAkceList::setModalAndKill(none, false);  // nothing to finish
  auto al = make();
  TAkceList::Kill(al);
  EXPECT_EQ(al, nullptr);
  EXPECT_EQ(waits, 1);
}

TEST_F(AkceList, SavedListHasFixedWidthColumnsAndTheChosenStates) {
  auto al = make({"Doklad", 100, "Data", "Popis", 500});
  al->AddRadek(TAkceList::StOk, {"FV1", "d", "Exportováno"});
  al->AddRadek(TAkceList::StError, {"FV22", "d", "Chyba\r\ndruhý řádek"});
  al->AddRadek(TAkceList::StWarning, {"FV3", "d", "Pozor"});
  auto P = TAkceList::PopisStavu();
  EXPECT_EQ(al->ListViewLines({TAkceList::StError}, P),
            (std::vector<std::string>{"     Doklad  Popis        ",  //
                                      "Err  FV22    Chyba        ",  //
                                      "             druhý řádek  "}));
  EXPECT_EQ(al->ListViewLines({}, P).size(), 5u);
  EXPECT_EQ(al->ListViewLines({TAkceList::StError, TAkceList::StWarning}, P).size(), 4u);
  EXPECT_EQ(al->ListViewLines({TAkceList::StOk}, P)[1], "OK  FV1     Exportováno  ");

  auto dir = std::filesystem::temp_directory_path() / ("akcelist_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string file = (dir / "chyby.txt").string();
  al->UlozitChyby(file);
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // Windows-1250: "ý" is 0xFD, "ř" 0xF8; every line ends with CR LF
  EXPECT_EQ(bytes, "     Doklad  Popis        \r\nErr  FV22    Chyba        \r\n"
                   "             druh\xFD \xF8\xE1" "dek  \r\n");
  std::filesystem::remove_all(dir);

  auto hiddenOnly = make({"Data"});
  hiddenOnly->AddRadek(TAkceList::StOk, {"x"});
  EXPECT_TRUE(hiddenOnly->ListViewLines({}, P).empty());
}

TEST(AkceListConsole, PrintsOneLinePerEntryAndASummary) {
  std::ostringstream out;
  auto al = ExportResultList(MakeAkceListConsoleView(out));
  al->AddRadek(TAkceList::StOk, {"FV1", "Exportováno"});
  al->AddRadek(TAkceList::StError, {"FV2", "Chyba\r\nSoubor:x"});
  al->AddRadek(TAkceList::StNic, {"", "poznámka"});
  al->AddRadek(TAkceList::StRuning, {"FV3", "běží"});
  al->AddRadek(TAkceList::StWarning, {"FV4"});
  ::setenv("VODOVI_HEADLESS", "1", 1);
  ::unsetenv("VODOVI_SAVE_LOG");
  TAkceList::setModalAndKill(al, false);  // headless: returns at once
  EXPECT_EQ(out.str(),
            "OK\tFV1\tExportováno\nERR\tFV2\tChyba | Soubor:x\n-\t\tpoznámka\nRUN\tFV3\tběží\nWARN\tFV4\t\n"
            "OK 1  WARN 1  ERR 1\n");
}

// A tab or line break in a value (a folder's name) must not add fields to the line.
TEST(AkceListConsole, AValueWithTabsOrLineBreaksKeepsTheLinesFields) {
  std::ostringstream out;
  auto al = ExportResultList(MakeAkceListConsoleView(out));
  al->AddRadek(TAkceList::StError, {"FV\t1", "Adresář neexistuje: /tmp/a\tb\nc\rd"});
  ::setenv("VODOVI_HEADLESS", "1", 1);
  ::unsetenv("VODOVI_SAVE_LOG");
  TAkceList::setModalAndKill(al, false);
  EXPECT_EQ(out.str(), "ERR\tFV\\t1\tAdresář neexistuje: /tmp/a\\tb | c | d\nOK 0  WARN 0  ERR 1\n");
}

TEST(AkceListConsole, HeadlessSaveFollowsTheEnvironment) {
  auto dir = std::filesystem::temp_directory_path() / ("akcelist_env_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string file = (dir / "log.txt").string();
  ::setenv("VODOVI_HEADLESS", "1", 1);
  ::setenv("VODOVI_SAVE_LOG", file.c_str(), 1);
  ::setenv("VODOVI_SAVE_STATES", "ok", 1);
  std::ostringstream out;
  auto al = std::make_unique<TAkceList>("X", std::vector<Variant>{"Doklad", 100, "Popis", 500}, 0, 100, nullptr,
                                        MakeAkceListConsoleView(out));
  al->AddRadek(TAkceList::StOk, {"FV1", "a"});
  al->AddRadek(TAkceList::StError, {"FV2", "b"});
  TAkceList::setModalAndKill(al, false);
  ::unsetenv("VODOVI_SAVE_LOG");
  ::unsetenv("VODOVI_SAVE_STATES");
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(bytes, "    Doklad  Popis  \r\nOK  FV1     a      \r\n");
  std::filesystem::remove_all(dir);
}

}  // namespace
