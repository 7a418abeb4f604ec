// The plain dialog base: placement, designed limits and minimising.
#include "framework/qt/plgForm.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QWindowStateChangeEvent>

namespace {

// The application's main window: the owner chain's top, else the first
// visible main window of the application.
QWidget* hlavniOkno(QWidget* dialog) {
  if (QWidget* p = dialog->parentWidget()) return p->window();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow*>(w) && w->isVisible()) return w;
  return nullptr;
}

}  // namespace

TfrmPlgPredek::TfrmPlgPredek(QWidget* aOwner) : QDialog(aOwner) {
  resize(312, 213);
  OdstranNavrhoveLimity();
}

void TfrmPlgPredek::OdstranNavrhoveLimity() {
  if (maximumHeight() == 600) setMaximumHeight(QWIDGETSIZE_MAX);
  if (maximumWidth() == 800) setMaximumWidth(QWIDGETSIZE_MAX);
}

void TfrmPlgPredek::FormShow() {
  QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!s) return;
  const QRect oblast = s->availableGeometry();
  const QSize velikost = frameGeometry().size().isValid() ? frameGeometry().size() : size();
  move(oblast.left() + (oblast.width() - velikost.width()) / 2, oblast.top() + (oblast.height() - velikost.height()) / 2);
}

void TfrmPlgPredek::showEvent(QShowEvent* event) {
  if (!vytvoreno_) {
    vytvoreno_ = true;
    OdstranNavrhoveLimity();
    FormCreate();
  }
  if (!isMaximized()) FormShow();
  PoZobrazeni();
  QDialog::showEvent(event);
}

void TfrmPlgPredek::changeEvent(QEvent* event) {
  if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized)) {
    // A dialog on its own in the task bar would leave the host unreachable.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    if (QWidget* hlavni = hlavniOkno(this); hlavni && hlavni != this) {
      hlavni->setEnabled(true);
      hlavni->showMinimized();
    }
    return;
  }
  QDialog::changeEvent(event);
}
