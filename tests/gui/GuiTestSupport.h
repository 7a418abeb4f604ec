// Helpers of the window tests: answering a modal dialog from inside its own
// event loop, and waiting for the event loop to settle.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <functional>
#include <memory>

// Calls `answer` with the first modal widget that appears (polling the event
// loop for up to about ten seconds), once. The dialog is open while `answer` runs.
inline void WhenModal(std::function<void(QWidget*)> answer, int triesLeft = 1000) {
  QTimer::singleShot(10, [answer, triesLeft] {
    if (QWidget* m = QApplication::activeModalWidget()) {
      answer(m);
      return;
    }
    if (triesLeft > 0) WhenModal(answer, triesLeft - 1);
  });
}

// The button of a dialog by its text (accelerator marks included).
inline QAbstractButton* ButtonNamed(QWidget* dialog, const QString& text) {
  for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
    if (b->text() == text) return b;
  return nullptr;
}
