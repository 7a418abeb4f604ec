// The window host's message box shows a long script whole: "Ukaž SQL skript..."
// of the SQL change window shows its batch through the host's warning, and an
// INSERT's column list is one line without spaces.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTextDocument>
#include <cstdio>

#include "gui/GuiTestSupport.h"
#include "simhost/gui/HostDialogsQt.h"

namespace {

TEST(HostMessage, ALongLineWithoutSpacesIsWrappedNotCut) {
  std::string columns;
  for (int i = 0; i < 60; ++i) columns += (i ? "," : "") + std::string("Sloupec") + std::to_string(i);
  const std::string script = "/* Ext.atribut TabCisOrg._A */\rINSERT INTO TabX(" + columns + ")VALUES(1)";
  simhost::HostDialogsQt dialogs(nullptr, {});
  QString shown;
  int labelWidth = 0, labelHeight = 0, needed = 0, boxWidth = 0;
  WhenModal([&](QWidget* m) {
    auto* box = qobject_cast<QMessageBox*>(m);
    ASSERT_NE(box, nullptr);
    boxWidth = box->width();
    for (QLabel* l : box->findChildren<QLabel*>()) {
      if (l->text() != box->text()) continue;
      QTextDocument doc;
      doc.setDefaultFont(l->font());
      doc.setHtml(l->text());
      shown = doc.toPlainText().remove(QChar(0x200B));
      // The text laid out in the label's width, broken anywhere a line must be:
      // the label has to be that tall, or it cuts the long line off.
      labelWidth = l->contentsRect().width();
      labelHeight = l->contentsRect().height();
      doc.setDocumentMargin(0);
      doc.setTextWidth(labelWidth);
      needed = static_cast<int>(doc.size().height());
    }
    box->accept();
  });
  dialogs.Message("Upozornění", script);
  EXPECT_EQ(shown, QString::fromStdString("/* Ext.atribut TabCisOrg._A */\nINSERT INTO TabX(" + columns + ")VALUES(1)"));
  EXPECT_GT(labelWidth, 0);
  EXPECT_GE(labelHeight, needed);
  EXPECT_LE(boxWidth, QGuiApplication::primaryScreen()->availableGeometry().width());
}

}  // namespace
