// Installs the Qt views of the framework's About and translations models.
#include "framework/qt/plgOknaFrameworkuQt.h"

#include "framework/plgOknaSpravy.h"
#include "framework/qt/frmAbout.h"
#include "framework/qt/frmPreklady.h"

void plgPripojOknaFrameworkuQt() {
  SetAboutView(&AboutOknemNeboKonzoli);
  SetPrekladyView(&PrekladyOknemNeboKonzoli);
}
