// The browse-action object of the host's issued-invoice browse (29): it
// registers the "Export faktury EDI..." action and runs the export.
#pragma once

#include "plugin/plgAkce.h"

class TdmPlgEATabDokladyZboziFakVyd : public TplgAkcePrehledu {
 public:
  TdmPlgEATabDokladyZboziFakVyd(const Vodovi& aVodovi, TplgBrowse aBrowse, TplgEditorClass aPlgEditorClass);
  const char* NazevTridy() const override { return "TdmPlgEATabDokladyZboziFakVyd"; }
  // The action's handler.
  void ExportEdiInvoices();
};

// The class as the table of browses with external actions names it.
extern const TplgAkceTrida TdmPlgEATabDokladyZboziFakVyd_Trida;

// GUID of the export action in TabExtKom.
inline constexpr const char* plgGUIDExportFaktur = "{EF9D55DF-94A6-41C8-A269-255D906C1606}";
