// The About window over its model: rows with their marks as drawn, hidden
// pages and their shortcuts, copying by button and by key, and the folder a
// double-click on the module's row asks to open.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>

#include "framework/qt/frmAbout.h"

namespace {

TplgAboutUdaje Udaje() {
  TplgAboutUdaje u;
  u.VerejneJmeno = "Export faktur";
  u.SystemoveJmeno = "PlugKorvelFakturyExp";
  u.ClassName = "go";
  u.ClassID = "{6F1C3F7A-0000-4000-8000-000000000001}";
  u.CestaModulu = "/opt/vodovi/plugins/PlugKorvelFakturyExp.so";
  u.VerzePluginu = 0x10020260226;
  u.MinimalniVerzeVodoviu = 0x10020080601;
  u.NazevMinimalniVerzeSQLServeru = "MS SQL Server 2008 SP1";
  u.MinimalniVerzeSQLServeru = 1;
  u.SQLServerVersion = 1;
  // Above the plug-in's minimum, below the framework's.
  u.HostVersion = 0x10020100101;
  return u;
}

int RadekSNazvem(const QTreeWidget& lv, const QString& nazev, int od = 0) {
  for (int i = od; i < lv.topLevelItemCount(); ++i)
    if (lv.topLevelItem(i)->text(0) == nazev) return i;
  return -1;
}

TEST(AboutOkno, RowsAreDrawnByTheirMarks) {
  const TfrmAboutModel model(Udaje());
  TfrmAbout okno(model);
  EXPECT_EQ(okno.windowTitle(), QStringLiteral("O pluginu... [Export faktur]"));
  QTreeWidget& lv = *okno.LV_Info;
  ASSERT_EQ(lv.topLevelItemCount(), static_cast<int>(model.Radky().size()));
  EXPECT_EQ(lv.headerItem()->text(0), QStringLiteral("Název"));
  EXPECT_EQ(lv.headerItem()->text(1), QStringLiteral("Hodnota"));
  EXPECT_EQ(okno.bCopy->text(), QStringLiteral("Kopírovat"));

  const QColor cerna = lv.palette().color(QPalette::Text);
  auto barva = [&](int i) {
    const QBrush b = lv.topLevelItem(i)->foreground(1);
    return b.style() == Qt::NoBrush ? cerna : b.color();
  };
  auto tucne = [&](int i) { return lv.topLevelItem(i)->font(0).bold(); };

  for (const char* hlavicka : {"PLUGIN", "VÝROBCE", "PLUGIN (SYS)", "JÁDRO"}) {
    const int i = RadekSNazvem(lv, QString::fromUtf8(hlavicka));
    ASSERT_GE(i, 0) << hlavicka;
    EXPECT_TRUE(tucne(i)) << hlavicka;
  }
  // The same caption in both sections: black for the plug-in, red for the framework.
  const int pluginMin = RadekSNazvem(lv, QStringLiteral("Min. verze Vodovi"));
  const int jadroMin = RadekSNazvem(lv, QStringLiteral("Min. verze Vodovi"), pluginMin + 1);
  ASSERT_GE(pluginMin, 0);
  ASSERT_GT(jadroMin, pluginMin);
  EXPECT_EQ(lv.topLevelItem(pluginMin)->text(1), QStringLiteral("1.0.2008.0601"));
  EXPECT_EQ(barva(pluginMin), cerna);
  EXPECT_FALSE(tucne(pluginMin));
  EXPECT_EQ(lv.topLevelItem(jadroMin)->text(1), QStringLiteral("2.0.2015.0300"));
  EXPECT_EQ(barva(jadroMin), QColor(Qt::red));
  const int instalovana = RadekSNazvem(lv, QStringLiteral("Instalovaná verze"));
  EXPECT_EQ(lv.topLevelItem(instalovana)->text(1), QStringLiteral("<neinstalováno>"));
  EXPECT_EQ(barva(instalovana), cerna);
}

// WCAG's contrast ratio of two colours (1 to 21).
double Kontrast(QColor a, QColor b) {
  auto jas = [](QColor c) {
    auto slozka = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * slozka(c.redF()) + 0.7152 * slozka(c.greenF()) + 0.0722 * slozka(c.blueF());
  };
  const double x = jas(a), y = jas(b);
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// A clicked row is drawn selected with its text readable on the selection.
TEST(AboutOkno, TheSelectedRowIsReadable) {
  const TfrmAboutModel model(Udaje());
  TfrmAbout okno(model);
  okno.show();
  QTreeWidget& lv = *okno.LV_Info;
  const int i = RadekSNazvem(lv, QStringLiteral("Instalovaná verze"));
  ASSERT_GE(i, 0);
  const QRect radek = lv.visualItemRect(lv.topLevelItem(i));
  QTest::mouseClick(lv.viewport(), Qt::LeftButton, {}, radek.center());
  ASSERT_TRUE(lv.topLevelItem(i)->isSelected());
  // The most frequent colour of the row is its background; its text is what
  // stands out from it most.
  const QImage obraz = lv.viewport()->grab(radek.adjusted(2, 2, -2, -2)).toImage();
  QHash<QRgb, int> pocty;
  for (int y = 0; y < obraz.height(); ++y)
    for (int x = 0; x < obraz.width(); ++x) ++pocty[obraz.pixel(x, y)];
  QRgb pozadi = 0;
  for (auto it = pocty.cbegin(); it != pocty.cend(); ++it)
    if (it.value() > pocty.value(pozadi)) pozadi = it.key();
  double nejvic = 1;
  for (auto it = pocty.cbegin(); it != pocty.cend(); ++it) nejvic = std::max(nejvic, Kontrast(pozadi, it.key()));
  EXPECT_NE(QColor(pozadi), lv.palette().color(QPalette::Base)) << "not drawn as selected";
  // The style's own selection (white on #308cc6) reaches 3.7.
  EXPECT_GE(nejvic, 3.0) << QColor(pozadi).name().toStdString();
}

TEST(AboutOkno, EmptyTextPagesAreHiddenAndTheirShortcutsDoNothing) {
  const TfrmAboutModel model(Udaje());
  TfrmAbout okno(model);
  QTabWidget& stranky = *okno.PageControlMain;
  EXPECT_EQ(stranky.tabText(0), QStringLiteral("1 - Základní informace"));
  EXPECT_EQ(stranky.tabText(1), QStringLiteral("2 - Logo"));
  EXPECT_TRUE(stranky.isTabVisible(0));
  EXPECT_TRUE(stranky.isTabVisible(1));
  EXPECT_FALSE(stranky.isTabVisible(2));
  EXPECT_FALSE(stranky.isTabVisible(3));
  EXPECT_EQ(okno.A_Zalozka[1]->shortcut(), QKeySequence(Qt::ALT | Qt::Key_2));

  okno.A_Zalozka[1]->trigger();
  EXPECT_EQ(stranky.currentWidget(), okno.tsLogo);
  okno.A_Zalozka[2]->trigger();
  okno.A_Zalozka[3]->trigger();
  EXPECT_EQ(stranky.currentWidget(), okno.tsLogo);
  okno.A_Zalozka[0]->trigger();
  EXPECT_EQ(stranky.currentWidget(), okno.tsInfo);

  TplgAboutUdaje u = Udaje();
  u.TechnickyPopis = "Popis";
  u.HistorieVerzi = "1.0 první verze";
  const TfrmAboutModel sTexty(u);
  TfrmAbout okno2(sTexty);
  EXPECT_TRUE(okno2.PageControlMain->isTabVisible(3));
  okno2.A_Zalozka[3]->trigger();
  EXPECT_EQ(okno2.PageControlMain->currentWidget(), okno2.tsHistorieVerzi);
  EXPECT_EQ(okno2.MemoHistorieVerzi->toPlainText(), QStringLiteral("1.0 první verze"));
  EXPECT_TRUE(okno2.MemoHistorieVerzi->isReadOnly());
}

TEST(AboutOkno, CopyPutsEveryRowOnTheClipboard) {
  const TfrmAboutModel model(Udaje());
  TfrmAbout okno(model);
  QClipboard& schranka = *QGuiApplication::clipboard();

  schranka.setText(QStringLiteral("-"));
  okno.bCopy->click();
  const QString text = schranka.text();
  EXPECT_TRUE(text.startsWith(QStringLiteral("PLUGIN\t\r\nNázev\tExport faktur\r\n"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("\r\nClassName\tgo\r\n")));
  EXPECT_TRUE(text.endsWith(QStringLiteral("Podpora tiché instalace pluginů\tAno"))) << text.toStdString();
  EXPECT_EQ(text.count(QStringLiteral("\r\n")), okno.LV_Info->topLevelItemCount() - 1);

  // Ctrl+C and Ctrl+Insert reach the window before the list, on the information page only.
  for (Qt::Key klavesa : {Qt::Key_C, Qt::Key_Insert}) {
    schranka.setText(QStringLiteral("-"));
    QKeyEvent stisk(QEvent::KeyPress, klavesa, Qt::ControlModifier);
    QApplication::sendEvent(okno.LV_Info, &stisk);
    EXPECT_EQ(schranka.text(), text) << klavesa;
  }
  okno.A_Zalozka[1]->trigger();
  schranka.setText(QStringLiteral("-"));
  QKeyEvent stisk(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
  QApplication::sendEvent(okno.tsLogo, &stisk);
  EXPECT_EQ(schranka.text(), QStringLiteral("-"));
}

TEST(AboutOkno, DoubleClickOnTheModuleRowAsksToOpenItsFolder) {
  const TfrmAboutModel model(Udaje());
  TfrmAbout okno(model);
  std::vector<QUrl> otevrene;
  okno.OtevriSlozku = [&](const QUrl& url) {
    otevrene.push_back(url);
    return true;
  };
  QTreeWidget& lv = *okno.LV_Info;
  const int umisteni = RadekSNazvem(lv, QStringLiteral("Umístění"));
  ASSERT_GE(umisteni, 0);

  lv.setCurrentItem(lv.topLevelItem(RadekSNazvem(lv, QStringLiteral("SysName"))));
  okno.LV_InfoDblClick();
  EXPECT_TRUE(otevrene.empty());

  lv.setCurrentItem(lv.topLevelItem(umisteni));
  emit lv.itemDoubleClicked(lv.topLevelItem(umisteni), 1);
  ASSERT_EQ(otevrene.size(), 1u);
  EXPECT_EQ(otevrene[0], QUrl::fromLocalFile(QStringLiteral("/opt/vodovi/plugins")));
}

}  // namespace
