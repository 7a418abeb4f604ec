// VDA 4906 invoice file: the frame's hooks and the order of the records.
#include "export/formats/pcuExportFVVDA4906.h"

#include "export/formats/pcuExportFVVDA4906Fields.h"
#include "export/formats/pcuExportFVVDA4906Queries.h"
#include "export/formats/pcuExportFVVDA4906Records.h"

TExportFVVDA4906::TExportFVVDA4906(const ::Vodovi& aVodovi, TAkceList* aAl) : TExportEDI(aVodovi, aAl) {}

std::string TExportFVVDA4906::DocumentQuery(std::int32_t id) { return vda4906::DocumentQuery(id); }

std::string TExportFVVDA4906::CodePage() const { return vda4906::kCodePage; }

std::string TExportFVVDA4906::SuccessText(const TExportDocument&) const { return "Exportováno"; }

void TExportFVVDA4906::BuildMessage(TExportDocument& d) {
  const HeQuery& doc = d.q;
  d.lines.push_back(vda4906::Record811(doc, d.NumMsg, d.DatumAkt));
  d.lines.push_back(vda4906::Record812(doc));
  d.lines.push_back(vda4906::Record813(doc));

  const int zdroj = static_cast<int>(ValueOrDefault(doc.FieldValue("_OznacZboziZdroj"), 0).asInt());
  HeQuery items = Vodovi.OpenQuery(vda4906::ItemQuery(static_cast<int>(doc.FieldValue("IDDoklad").asInt()), zdroj,
                                                      doc.FieldValue("OdbIdentifikator").asInt()));
  while (!items.AtEnd()) {
    d.lines.push_back(vda4906::Record814(items));
    items.Next();
  }
  d.lines.push_back(vda4906::Record819(doc, items.RecordCount()));
}
