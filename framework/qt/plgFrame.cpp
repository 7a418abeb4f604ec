// The editor frame base: read-only and enabled hooks, one-time opening, sizing.
#include "framework/qt/plgFrame.h"

TFramePLG::TFramePLG(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("FramePLG"));
  resize(320, 240);
  setFocusPolicy(Qt::NoFocus);
}

void TFramePLG::SetReadOnly(bool r) {
  FReadOnly = r;
  ZmenaReadOnly();
}

void TFramePLG::SetEnabled(bool e) {
  setEnabled(e);
  ZmenaEnabled();
}

void TFramePLG::OpenAllQueries() {
  if (FByloOpenAllQueries) return;
  FByloOpenAllQueries = true;
  ZmenaReadOnly();
  ZmenaEnabled();
  SetTabStop(FTabStop);
}

void TFramePLG::CheckAutoSize() {
  AutoSize = true;
  adjustSize();
  if (!KotvaVpravo && !KotvaDole) return;
  // Children stretched with the frame would grow it without end: it keeps the size it is given.
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (w->property("KotvaVpravo").toBool() || w->property("KotvaDole").toBool()) {
      AutoSize = false;
      return;
    }
}
