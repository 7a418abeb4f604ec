// The common export frame shared by every EDI invoice exporter.
#include "export/pcuExportFVBase.h"

#include <cstdio>

#include "export/PomFunkPlg.h"
#include "host/PlgError.h"

TExportEDI::TExportEDI(const ::Vodovi& aVodovi, TAkceList* aAl) : Vodovi(aVodovi), al(aAl) {}

TExportEDI::~TExportEDI() = default;

void TExportEDI::ActionExportEdi(std::int32_t id) { RunExportFrame(id); }

std::string TExportEDI::CodePage() const { return kDefaultExportCodePage; }

std::string TExportEDI::SuccessText(const TExportDocument& d) const {
  return "Exportováno jako soubor '" + d.FileName + "'.";
}

void TExportEDI::WriteMessage(TExportDocument& d) { WriteExportFile(d); }

void TExportEDI::RunExportFrame(std::int32_t id) {
  PrepareExport();
  std::string sql = DocumentQuery(id);
  if (sql.empty()) return;
  HeQuery q = Vodovi.OpenQuery(sql);
  while (!q.AtEnd()) {
    TExportDocument d(q);
    try {
      ExportDocumentRow(d);
    } catch (const std::exception& e) {
      ReportDocumentError(d, e.what());
    }
    q.Next();
  }
}

void TExportEDI::ExportDocumentRow(TExportDocument& d) {
  ConfirmReexport(d);
  ResolveExportDirectory(d);
  if (UsesPartyIdCheck()) CheckPartyIds(d);
  NextMessageNumber(d);
  BuildExportFileName(d);
  ReadOutputFlags(d);
  BeforeBuildMessage(d);
  BuildMessage(d);
  WriteMessage(d);
  StampExported(d);
  ReportDocument(d);
}

void TExportEDI::ConfirmReexport(TExportDocument& d) {
  d.lines.clear();
  if (!IsNullOrEmpty(d.q.FieldValue("_DatumExpEDI")) &&
      !Vodovi.AskYesNo("Export byl již proveden. Exportovat doklad?", true))
    throw EPlgError("Doklad byl již exportován.");
}

void TExportEDI::ResolveExportDirectory(TExportDocument& d) {
  std::string dir = TrimText(ValueOrDefault(d.q.FieldValue("Directory"), "").asText());
  if (dir.empty()) throw EPlgError("Organizace nemá nastaven adresář pro export faktur (Edi FV DirectoryMsg).");
  dir = IncludeTrailingPathDelimiter(dir);
  if (!DirectoryExists(dir)) throw EPlgError("Nenalezen adresář exportu : " + SqlUnicodeQuote(dir));
  d.dir = dir;
}

void TExportEDI::CheckPartyIds(TExportDocument& d) {
  if (ValueOrDefault(d.q.FieldValue("OdetteIDDod"), "").asText().empty())
    throw EPlgError("Nultá organizace nemá vyplněno Odette ID v ext. atributech.");
  if (ValueOrDefault(d.q.FieldValue("OdetteIDOdb"), "").asText().empty())
    throw EPlgError("Odběratel nemá vyplněno Odette ID v ext. atributech.");
  if (ValueOrDefault(d.q.FieldValue("DodIBAN"), "").asText().empty()) throw EPlgError(MissingIbanMessage());
}

void TExportEDI::NextMessageNumber(TExportDocument& d) {
  long long n = d.q.FieldValue("NumMsg").asInt() + 1;
  if (n > 99999) n = 1;
  d.NumMsg = static_cast<int>(n);
}

void TExportEDI::BuildExportFileName(TExportDocument& d) {
  std::string prefix = ValueOrDefault(d.q.FieldValue("PrefixSouboru"), "").asText();
  std::string ext = ValueOrDefault(d.q.FieldValue("PriponaSouboru"), "").asText();
  d.Pz = ValueOrDefault(d.q.FieldValue("ParovaciZnak"), "").asText();
  d.DatumAkt = d.q.FieldValue("DatumAkt").asDate();
  // The parts come from the database: none of them may lead out of the directory.
  CheckFileNamePart(prefix, "prefix souboru");
  CheckFileNamePart(d.Pz, "číslo dokladu");
  CheckFileNamePart(ext, "přípona souboru");
  std::string name = prefix + std::to_string(d.q.FieldValue("OdbIdentifikator").asInt()) + "_" +
                     PadLeft(std::to_string(d.NumMsg), 5, '0') + "_" + d.Pz + "." +
                     (ext.empty() ? std::string("GlobInvoice") : ext);
  d.FileName = d.dir + name;
}

void TExportEDI::ReadOutputFlags(TExportDocument& d) {
  d.OdstranitCRLF = ValueOrDefault(d.q.FieldValue("OdstranitCRLF"), false).asBool();
  if (ReadsPridatPozKNazvuZbozi())
    d.PridatPozKNazvuZbozi = ValueOrDefault(d.q.FieldValue("PridatPozKNazvuZbozi"), false).asBool();
}

std::string TExportEDI::JoinMessage(const std::vector<std::string>& lines, bool odstranitCRLF) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  if (!odstranitCRLF) return text;
  std::string one;
  one.reserve(text.size());
  for (char c : text)
    if (c != '\r' && c != '\n') one += c;
  return one;
}

void TExportEDI::WriteExportFile(TExportDocument& d) {
  WriteFileReplacing(d.FileName, EncodeToCodePage(JoinMessage(d.lines, d.OdstranitCRLF), CodePage()));
}

void TExportEDI::StampExported(TExportDocument& d) {
  char select[160];
  std::snprintf(select, sizeof select, "SELECT @IDOrg=%lld, @NumMsg=%d, @IDDoklad=%lld ",
                static_cast<long long>(d.q.FieldValue("OdbId").asInt()), d.NumMsg,
                static_cast<long long>(d.q.FieldValue("IDDoklad").asInt()));
  std::string batch = "DECLARE @IDOrg int, @NumMsg int, @IDDoklad int \r";
  batch += select;
  batch += "\r";
  batch += "UPDATE TabCisOrg_Ext SET _EdiFV_NumMsg=@NumMsg WHERE ID=@IDOrg \r";
  batch += "IF @@rowcount=0 INSERT INTO TabCisOrg_Ext(ID, _EdiFV_NumMsg) VALUES(@IDOrg, @NumMsg) \r";
  batch += "UPDATE TabDokladyZbozi_Ext SET _DatumExpEDI=GETDATE() WHERE ID=@IDDoklad \r";
  batch += "IF @@rowcount=0 INSERT INTO TabDokladyZbozi_Ext(ID, _DatumExpEDI) VALUES(@IDDoklad, GETDATE()) \r";
  Vodovi.RunSQL(batch);
}

void TExportEDI::ReportDocument(TExportDocument& d) {
  if (al) al->AddRadek(TAkceList::StOk, {d.Pz, SuccessText(d)});
}

void TExportEDI::ReportDocumentError(TExportDocument& d, const std::string& message) {
  std::string text = message;
  if (!d.FileName.empty()) text += " Soubor:" + d.FileName;
  text += ErrorSuffix(d);
  if (al) al->AddRadek(TAkceList::StError, {d.Pz, text});
}

TexportEDIEdifact::TexportEDIEdifact(const ::Vodovi& aVodovi, TAkceList* aAl) : TExportEDI(aVodovi, aAl) {
  KodovaniEDI = keUNOB;
}
