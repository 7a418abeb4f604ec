// Registration of the invoice-export action on the issued-invoice browse.
#include "export/pdmEATabDokladyZboziFaktury.h"

#include "export/ExportEdiInvoices.h"
#include "plugin/plgExtAkce.h"

TdmPlgEATabDokladyZboziFakVyd::TdmPlgEATabDokladyZboziFakVyd(const Vodovi& aVodovi, TplgBrowse aBrowse,
                                                             TplgEditorClass aPlgEditorClass)
    : TplgAkcePrehledu(aVodovi, aBrowse, aPlgEditorClass) {
  TplgAkctionContainer a;
  a.NazevSys = "ActionExportEdiFak";
  a.Nazev = "Export faktury EDI...";
  a.GUID = plgGUIDExportFaktur;
  a.NazevPodmenu = "EDI";
  a.HotKey = 0;
  a.KdyZapsatParametry = kzpNikdy;
  a.Parametry = "";
  a.Verejna = true;
  a.Akce = [this] { ExportEdiInvoices(); };
  AddAction(std::move(a));
}

void TdmPlgEATabDokladyZboziFakVyd::ExportEdiInvoices() { ::ExportEdiInvoices(FVodovi); }

const TplgAkceTrida TdmPlgEATabDokladyZboziFakVyd_Trida = {"TdmPlgEATabDokladyZboziFakVyd",
                                                           &plgCreateTab<TdmPlgEATabDokladyZboziFakVyd>};
