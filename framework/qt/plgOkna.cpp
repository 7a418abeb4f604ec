// Window detection, the application title and disabling the other windows.
#include "framework/qt/plgOkna.h"

#include <QApplication>
#include <QMainWindow>

// Goes through the application's top-level widgets, to find a title in a main window and to switch
// the other windows off for a while. Zakaz and Povol work as a pair over okna_: the first fills
// the list, the second enables what is on it and empties it.
bool plgBeziOkenniAplikace() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

QString plgTitulekAplikace() {
  QString titulek = QApplication::applicationDisplayName().trimmed();
  if (!titulek.isEmpty()) return titulek;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow*>(w) && !w->windowTitle().trimmed().isEmpty()) return w->windowTitle().trimmed();
  return QApplication::applicationName().trimmed();
}

void TplgZakazanaOkna::Zakaz(const QWidget* krome) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    // A window found disabled is not recorded, so Povol leaves it disabled.
    if (w == krome || !w->isVisible() || !w->isEnabled()) continue;
    w->setEnabled(false);
    okna_.emplace_back(w);
  }
}

void TplgZakazanaOkna::Povol() {
  for (const QPointer<QWidget>& w : okna_)
    if (w) w->setEnabled(true);
  okna_.clear();
}
