// The maker's layout of the record editor.
#include "framework/qt/plgEdit_Korvel.h"

#include <QToolButton>

TfrmPlgEditor_Korvel::TfrmPlgEditor_Korvel(QWidget* AOwner, const ::Vodovi& AVodovi,
                                           TplgZdrojEditace& AAkcePrehledu, TplgEditovanyZaznam& ADataSource)
    : TfrmPlgEditor(AOwner, AVodovi, AAkcePrehledu, ADataSource) {
  setObjectName(QStringLiteral("frmPlgEditor_Korvel"));
  setWindowTitle(QStringLiteral("frmPlgEditor_Korvel"));
  ToolBarEdit->setFixedHeight(27);
  for (QAction* a : {A_Prior, A_Next})
    if (QWidget* w = ToolBarEdit->widgetForAction(a)) w->setFixedSize(49, 21);
  tbAkce->setFixedHeight(21);
  EditProFocusPredButtonOK->setFixedHeight(23);
}

void TfrmPlgEditor_Korvel::RozmistiPanel(int sirka) {
  // Designed at 235,2 and 316,2 in a panel 398 wide, kept at the right edge.
  ButtonOK->setGeometry(sirka - (398 - 235), 2, 75, 25);
  ButtonStorno->setGeometry(sirka - (398 - 316), 2, 75, 25);
  EditProFocusPredButtonOK->setGeometry(sirka - (398 - 234), 2, 0, 23);
}
