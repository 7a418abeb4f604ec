// The maker's layout of the record editor: taller tool bar with wider buttons
// and the OK and Storno buttons higher in the bottom panel. No code of its own
// beyond the layout.
#pragma once

#include "framework/qt/plgEdit.h"

class TfrmPlgEditor_Korvel : public TfrmPlgEditor {
 public:
  TfrmPlgEditor_Korvel(QWidget* AOwner, const ::Vodovi& AVodovi, TplgZdrojEditace& AAkcePrehledu,
                       TplgEditovanyZaznam& ADataSource);
  std::string NazevTridy() const override { return "TfrmPlgEditor_Korvel"; }

 protected:
  void RozmistiPanel(int sirka) override;
};
