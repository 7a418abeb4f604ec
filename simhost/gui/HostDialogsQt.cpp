// Message boxes and questions of the window host.
#include "simhost/gui/HostDialogsQt.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace simhost {

QString HostTextToHtml(const std::string& text) {
  QString html;
  bool bold = false;
  const QString s = QString::fromStdString(text);
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s.at(i);
    if (c == QChar(1)) {
      bold = !bold;
      html += bold ? QStringLiteral("<b>") : QStringLiteral("</b>");
    } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      html += QStringLiteral("<br>");
      if (c == QLatin1Char('\r') && i + 1 < s.size() && s.at(i + 1) == QLatin1Char('\n')) ++i;
    } else {
      html += QString(c).toHtmlEscaped();
    }
  }
  if (bold) html += QStringLiteral("</b>");
  return html;
}

namespace {

QWidget* owner(QWidget* parent) {
  // A running result list disables the main window; the dialog belongs to
  // whichever window the user is looking at.
  if (QWidget* active = QApplication::activeWindow()) return active;
  return parent;
}

}  // namespace

void HostDialogsQt::Message(const std::string& heading, const std::string& text) {
  const bool error = heading == "Chyba";
  QMessageBox box(error ? QMessageBox::Critical : QMessageBox::Warning,
                  QStringLiteral("Vodovi - ") + QString::fromStdString(heading), HostTextToHtml(text), QMessageBox::Ok,
                  owner(parent_));
  box.setObjectName(QStringLiteral("HostMessage"));
  box.setTextFormat(Qt::RichText);
  box.exec();
}

HostDialogs::Answer HostDialogsQt::Ask(const std::string& question, Answer defaultAnswer, bool withCancel) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Vodovi - Dotaz"), HostTextToHtml(question), QMessageBox::NoButton,
                  owner(parent_));
  box.setObjectName(QStringLiteral("HostQuestion"));
  box.setTextFormat(Qt::RichText);
  QPushButton* yes = box.addButton(QStringLiteral("&Ano"), QMessageBox::YesRole);
  yes->setObjectName(QStringLiteral("Ano"));
  QPushButton* no = box.addButton(QStringLiteral("&Ne"), QMessageBox::NoRole);
  no->setObjectName(QStringLiteral("Ne"));
  QPushButton* cancel = nullptr;
  if (withCancel) {
    cancel = box.addButton(QStringLiteral("&Storno"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("Storno"));
  }
  box.setDefaultButton(defaultAnswer == Answer::Yes ? yes : defaultAnswer == Answer::No || !cancel ? no : cancel);
  box.setEscapeButton(cancel ? cancel : no);
  box.exec();
  if (box.clickedButton() == yes) return Answer::Yes;
  if (box.clickedButton() == no || !cancel) return Answer::No;
  return Answer::Cancel;
}

}  // namespace simhost
