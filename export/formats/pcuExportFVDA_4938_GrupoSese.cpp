// TExportFVDA_4938_GrupoSese: the frame's hooks and the order of the message parts.
#include "export/formats/pcuExportFVDA_4938_GrupoSese.h"

#include "export/formats/pcuExportFVCodePageFit.h"
#include "export/formats/pcuExportFVDA_4938Queries.h"
#include "export/formats/pcuExportFVDA_4938Segments.h"

TExportFVDA_4938_GrupoSese::TExportFVDA_4938_GrupoSese(const ::Vodovi& aVodovi, TAkceList* aAl) : TexportEDIEdifact(aVodovi, aAl) {}

std::string TExportFVDA_4938_GrupoSese::DocumentQuery(std::int32_t id) { return vda4938::DocumentQuery(id); }

std::string TExportFVDA_4938_GrupoSese::CodePage() const { return vda4938::kCodePage; }

std::string TExportFVDA_4938_GrupoSese::ErrorSuffix(const TExportDocument& d) const { return vda4938::LastLineSuffix(d.lines); }

void TExportFVDA_4938_GrupoSese::BuildMessage(TExportDocument& d) {
  const HeQuery& doc = d.q;
  vda4938::AddHeaderSegments(d.lines, doc, KodovaniEDI);
  const int zdroj = static_cast<int>(ValueOrDefault(doc.FieldValue("_OznacZboziZdroj"), 0).asInt());
  HeQuery items = Vodovi.OpenQuery(vda4938::ItemQuery(static_cast<int>(doc.FieldValue("IDDoklad").asInt()), zdroj,
                                                      doc.FieldValue("OdbIdentifikator").asInt(), false));
  while (!items.AtEnd()) {
    vda4938::AddItemSegments(d.lines, doc, items, KodovaniEDI, vda4938::kTvarGrupoSese);
    items.Next();
  }
  vda4938::AddSummaryAndTrailer(d.lines, doc, items.RecordCount(), vda4938::kTvarGrupoSese);
  // Values written as stored may hold characters ISO 8859-1 lacks.
  for (std::string& line : d.lines) line = FitToCodePage(line, CodePage());
}
