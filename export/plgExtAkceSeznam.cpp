// The entries of this plug-in's table of browses with external actions. The
// table's rules live with the framework of actions; its entries name the export's
// classes, so they are defined here, above both.
#include "export/pdmEATabDokladyZboziFaktury.h"
#include "plugin/plgExtAkce.h"

namespace {

TplgExtAkceDef ExportFaktur() {
  TplgExtAkceDef d;
  d.BrowseID = 29;  // issued invoices (TabDokladyZbozi)
  d.DMAkceClass = &TdmPlgEATabDokladyZboziFakVyd_Trida;
  return d;
}

const TplgExtAkceDef ExtAkce[] = {TplgExtAkceDef{}, ExportFaktur()};

}  // namespace

std::span<const TplgExtAkceDef> plgExtAkceDefinice() { return ExtAkce; }
