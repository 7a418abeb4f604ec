// Installs the Qt views of the plug-in's models.
#include "export/qt/plgOknaQt.h"

#include "export/frAkceList.h"
#include "export/pfrVyberFormatuPredExportem.h"
#include "export/qt/frAkceListQt.h"
#include "export/qt/pfrVyberFormatuQt.h"
#include "framework/qt/plgAlterQt.h"
#include "framework/qt/plgOknaFrameworkuQt.h"
#include "plugin/plgInstalace.h"
#include "plugin/qt/plgInstalaceQt.h"

// Hands the models the functions that choose between a window and the console. Call it before a
// model needs its view, because it registers the functions and shows nothing itself.
void plgPripojOknaQt() {
  SetAkceListViewFactory(&MakeAkceListOknoNeboKonzole);
  SetVyberFormatuDialog(&VyberFormatuOknemNeboBez);
  plgPripojOknaFrameworkuQt();
  SetInstalaceViewFactory(&plgInstalaceOknoNeboKonzole);
  sqPripojOknaQt();
}
