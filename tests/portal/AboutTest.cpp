// The About window's rows and marks against the running host, its pages,
// shortcuts, clipboard text and module folder; and command -2 of browse 871
// printing the rows headless.
#include <gtest/gtest.h>

#include <filesystem>

#include "SimProcess.h"
#include "framework/plgAbout.h"

namespace testportal {
namespace {

// The tests build a TfrmAboutModel from one common set of data and compare its rows, marks, page
// captions and clipboard text as plain values. Cases that need another host, database version or
// history text change their own copy of the data before building the model, so nothing carries
// over between cases. The last test gets the same rows from a separate process and compares its
// whole standard output.
TplgAboutUdaje Udaje() {
  TplgAboutUdaje u;
  u.VerejneJmeno = "Export faktur";
  u.SystemoveJmeno = "PlugKorvelFakturyExp";
  u.ClassName = "go";
  u.ClassID = "{5A1E9445-6FF7-40F1-9635-607C3B738027}";
  u.CopyrightVyrobce = "Copyright (c) Korvel";
  u.PartnerIdentification = "Copyright (c) Korvel";
  u.CestaModulu = "/opt/vodovi/plugins/PlugKorvelFakturyExp.so";
  u.VerzePluginu = 0x10020260226;
  u.MinimalniVerzeVodoviu = 0x10020080601;
  u.MinimalniVerzeSQLServeru = 0x0A0009E3;
  u.NazevMinimalniVerzeSQLServeru = "MS SQL Server 2008 SP1";
  u.HostVersion = 0x30020260101;
  u.SQLServerVersion = 0x0C000000;
  return u;
}

// at() throws for an index past the last row, so a list that became shorter fails the test instead
// of being read out of bounds.
const TplgAboutRadek& Radek(const TfrmAboutModel& m, std::size_t i) { return m.Radky().at(i); }

// Row positions of the list.
constexpr std::size_t kMinVodovi = 3, kMinSql = 4, kInstalovana = 5, kUmisteni = 16, kMinVodoviJadra = 20;

TEST(About, RowsOfAFittingHost) {
  const TfrmAboutModel m(Udaje());
  // Versions are packed as hexadecimal digits that read like decimal ones: 0x10020260226 splits
  // into 1, 00, 2026 and 0226 and is shown as 1.0.2026.0226. VerzeVDB is left unset in the data,
  // which gives the row for a plug-in that is not installed.
  const std::vector<TplgAboutRadek> ocekavane = {
      {"PLUGIN", "", zrHlavicka},
      {"Název", "Export faktur", zrObycejny},
      {"Verze", "1.0.2026.0226 - UNICODE 12.0 (beta)", zrObycejny},
      {"Min. verze Vodovi", "1.0.2008.0601", zrObycejny},
      {"Min. verze SQL Serveru", "MS SQL Server 2008 SP1", zrObycejny},
      {"Instalovaná verze", "<neinstalováno>", zrObycejny},
      {"", "", zrObycejny},
      {"VÝROBCE", "", zrHlavicka},
      {"Výrobce", "Copyright (c) Korvel", zrObycejny},
      {"Identifikace výrobce", "Copyright (c) Korvel", zrObycejny},
      {"", "", zrObycejny},
      {"PLUGIN (SYS)", "", zrHlavicka},
      {"ClassID", "{5A1E9445-6FF7-40F1-9635-607C3B738027}", zrObycejny},
      {"SysName", "PlugKorvelFakturyExp", zrObycejny},
      {"ClassName", "go", zrObycejny},
      {"Identifikátor", "<nepoužito>", zrObycejny},
      {"Umístění", "/opt/vodovi/plugins/PlugKorvelFakturyExp.so", zrUmisteni},
      {"", "", zrObycejny},
      {"JÁDRO", "", zrHlavicka},
      {"Verze", "2.0.2025.0523 - UNICODE 12.0 / DUvEdured3 / 36.0", zrObycejny},
      {"Min. verze Vodovi", "2.0.2015.0300", zrObycejny},
      {"Podpora tiché instalace pluginů", "Ano", zrObycejny},
  };
  // This must be an ASSERT: the loop below indexes both lists up to the expected size, so a
  // different length has to end the test here.
  ASSERT_EQ(m.Radky().size(), ocekavane.size());
  for (std::size_t i = 0; i < ocekavane.size(); ++i) {
    EXPECT_EQ(m.Radky()[i].Nazev, ocekavane[i].Nazev) << i;
    EXPECT_EQ(m.Radky()[i].Hodnota, ocekavane[i].Hodnota) << i;
    EXPECT_EQ(m.Radky()[i].Znacka, ocekavane[i].Znacka) << i;
  }
  EXPECT_EQ(m.Titulek(), "O pluginu... [Export faktur]");
}

TEST(About, RequirementsComparedWithTheHost) {
  struct Pripad {
    const char* nazev;
    std::uint64_t host;
    std::int32_t sql;
    TplgZnackaRadku plugin, sqlRadek, jadro;
  };
  // The marks are independent. 0x10020100101 lies above the plug-in's minimum 0x10020080601 but
  // below the framework's 2.0.2015.0300, so the framework row alone warns; 0x10020080600 is one
  // below the plug-in's minimum and fails both. The third case equals the framework's and the SQL
  // Server minimum, and equality passes.
  const std::vector<Pripad> pripady = {
      {"old host of major version 1", 0x10020100101, 0x0C000000, zrObycejny, zrObycejny, zrVarovani},
      {"host below the plug-in's minimum", 0x10020080600, 0x0C000000, zrVarovani, zrObycejny, zrVarovani},
      {"exactly the framework's minimum", 0x20020150300, 0x0A0009E3, zrObycejny, zrObycejny, zrObycejny},
      {"SQL Server 2008 without service pack", 0x30020260101, 0x0A000000, zrObycejny, zrVarovani, zrObycejny},
  };
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(p.nazev);
    TplgAboutUdaje u = Udaje();
    u.HostVersion = p.host;
    u.SQLServerVersion = p.sql;
    const TfrmAboutModel m(u);
    EXPECT_EQ(m.Radky()[kMinVodovi].Znacka, p.plugin);
    EXPECT_EQ(m.Radky()[kMinSql].Znacka, p.sqlRadek);
    EXPECT_EQ(m.Radky()[kMinVodoviJadra].Znacka, p.jadro);
  }
}

TEST(About, InstalledVersion) {
  struct Pripad {
    std::string vdb;
    bool zmenyOK;
    std::string hodnota;
    TplgZnackaRadku znacka;
  };
  // The stored version has twelve characters, split 2, 2, 4 and 4. Each of the first two pairs
  // counts up to its first character that is no decimal digit, so 1a0b gives 1.0, while 1209 gives
  // 12.9. All zeros mean not installed and bring no warning, although zmenyOK is false there.
  const std::vector<Pripad> pripady = {
      {"000000000000", false, "<neinstalováno>", zrObycejny},
      {"010020260226", true, "1.0.2026.0226 (OK)", zrObycejny},
      {"010020260226", false, "1.0.2026.0226 (ERROR)", zrVarovani},
      {"1a0b20260226", true, "1.0.2026.0226 (OK)", zrObycejny},
      {"120920260226", true, "12.9.2026.0226 (OK)", zrObycejny},
  };
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(p.vdb + (p.zmenyOK ? " OK" : " incomplete"));
    TplgAboutUdaje u = Udaje();
    u.VerzeVDB = p.vdb;
    u.ZmenyOK = p.zmenyOK;
    const TfrmAboutModel m(u);
    EXPECT_EQ(Radek(m, kInstalovana).Hodnota, p.hodnota);
    EXPECT_EQ(Radek(m, kInstalovana).Znacka, p.znacka);
  }
}

TEST(About, PagesShortcutsClipboardAndFolder) {
  TfrmAboutModel bezTextu(Udaje());
  EXPECT_EQ(bezTextu.TitulekStrany(TfrmAboutModel::stInfo), "1 - Základní informace");
  EXPECT_EQ(bezTextu.TitulekStrany(TfrmAboutModel::stHistorieVerzi), "4 - Historie verzí");
  // The argument is the number shown in the page caption. Numbers do not move up when a page is
  // hidden: the history keeps 4 and its shortcut gives -1 until there is a history text.
  EXPECT_EQ(bezTextu.StranaZkratky(1), TfrmAboutModel::stInfo);
  EXPECT_EQ(bezTextu.StranaZkratky(2), TfrmAboutModel::stLogo);
  EXPECT_EQ(bezTextu.StranaZkratky(3), -1) << "no technical description: its page is hidden";
  EXPECT_EQ(bezTextu.StranaZkratky(4), -1);
  TplgAboutUdaje u = Udaje();
  u.HistorieVerzi = "1.0 první verze";
  EXPECT_EQ(TfrmAboutModel(u).StranaZkratky(4), TfrmAboutModel::stHistorieVerzi);

  // The location row gives the module path without its file name; the row before it, which holds
  // no path, gives an empty string.
  EXPECT_EQ(bezTextu.SlozkaRadku(kUmisteni), "/opt/vodovi/plugins");
  EXPECT_EQ(bezTextu.SlozkaRadku(kUmisteni - 1), "");

  const std::string schranka = bezTextu.TextSchranky();
  // rfind with position 0 can match only at the very start, so this is a prefix test. A heading
  // keeps its tab although its value is empty.
  EXPECT_EQ(schranka.rfind("PLUGIN\t\r\nNázev\tExport faktur\r\n", 0), 0u);
  // CR LF stands between rows, not after the last one.
  EXPECT_TRUE(schranka.ends_with("\r\nPodpora tiché instalace pluginů\tAno")) << schranka;
  EXPECT_EQ(TfrmAboutModel(Udaje()).Radky().size(), 22u);
}

TEST(About, HeadlessCommandPrintsTheRows) {
  SimSlozka sim;
  ASSERT_EQ(sim.Spust({"init", sim.db()}).status, 0);
  // This host version satisfies the plug-in's minimum but not the framework's, so exactly one line
  // of the expected output carries the (!) mark.
  const Beh b = sim.Spust({"plugin", sim.db(), "--command", "-2", "--host-version", "0x10020100101"});
  ASSERT_EQ(b.status, 0) << b.err;
  EXPECT_EQ(b.err, "");
  // The location row is expected to show the path with links and dot segments resolved; canonical
  // also throws if the module does not exist.
  const std::string modul = std::filesystem::canonical(std::string(TEST_BIN_DIR) + "/PlugKorvelFakturyExp.so");
  // The printed form differs from the clipboard text: a row without a value has no tab, lines end
  // with a bare newline, including the last, and a warning adds one more tab-separated field.
  const std::string ocekavano =
      "O pluginu... [Export faktur]\n"
      "PLUGIN\n"
      "Název\tExport faktur\n"
      "Verze\t1.0.2026.0226 - UNICODE 12.0 (beta)\n"
      "Min. verze Vodovi\t1.0.2008.0601\n"
      "Min. verze SQL Serveru\tMS SQL Server 2008 SP1\n"
      "Instalovaná verze\t<neinstalováno>\n"
      "\n"
      "VÝROBCE\n"
      "Výrobce\tCopyright (c) Korvel\n"
      "Identifikace výrobce\tCopyright (c) Korvel\n"
      "\n"
      "PLUGIN (SYS)\n"
      "ClassID\t{5A1E9445-6FF7-40F1-9635-607C3B738027}\n"
      "SysName\tPlugKorvelFakturyExp\n"
      "ClassName\tgo\n"
      "Identifikátor\t<nepoužito>\n"
      "Umístění\t" + modul + "\n"
      "\n"
      "JÁDRO\n"
      "Verze\t2.0.2025.0523 - UNICODE 12.0 / DUvEdured3 / 36.0\n"
      "Min. verze Vodovi\t2.0.2015.0300\t(!)\n"
      "Podpora tiché instalace pluginů\tAno\n";
  EXPECT_EQ(b.out, ocekavano);
}

}  // namespace
}  // namespace testportal
