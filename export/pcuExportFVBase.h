// Base classes of every EDI invoice exporter and the common export frame: one
// document by ID, re-export question, directory and party checks, message
// counter, file name, writing, stamping the document, one result line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/PomFunk.h"
#include "export/frAkceList.h"
#include "host/Vodovi.h"

// One document row going through the frame. The format builds its message into
// `lines`; the frame fills the rest step by step.
struct TExportDocument {
  explicit TExportDocument(const HeQuery& query) : q(query) {}
  const HeQuery& q;                 // document cursor, positioned on the row
  std::vector<std::string> lines;  // message lines
  std::string dir;                 // export directory, ends with "/" (F3)
  int NumMsg = 0;                  // this message's number (F5)
  std::string Pz;                  // document number for the log (F6; empty before)
  std::string FileName;            // full file name (F6; empty before)
  DateTime DatumAkt;               // the database's current time (F6)
  bool OdstranitCRLF = false;      // F7
  bool PridatPozKNazvuZbozi = false;  // F7, for formats that read it
};

class TExportEDI {
 public:
  TExportEDI(const ::Vodovi& aVodovi, TAkceList* aAl);
  virtual ~TExportEDI();
  TExportEDI(const TExportEDI&) = delete;
  TExportEDI& operator=(const TExportEDI&) = delete;

  // Exports one document. The base runs the common frame with the hooks below;
  // with no document query it does nothing.
  virtual void ActionExportEdi(std::int32_t id);

  static std::string StripDiacritics(const std::string& text) { return ::StripDiacritics(text); }
  void SaveMessageOrArchive(const std::vector<std::string>& lines, const std::string& fileName, bool withAttachment,
                            const DateTime& entryTime = DateTime{1980, 1, 1, 0, 0, 0, 0}) const {
    ::SaveMessageOrArchive(lines, fileName, withAttachment, entryTime);
  }

  ::Vodovi Vodovi;  // the host, held for the object's life
  TAkceList* al;    // the run's result list, not owned

 protected:
  // --- hooks of the frame -------------------------------------------------------
  // Once per call, before the document query (action parameters, attribute definitions).
  virtual void PrepareExport() {}
  // F1: the format's main query for the ID; empty = nothing to export.
  virtual std::string DocumentQuery(std::int32_t /*id*/) { return {}; }
  // F4 on or off, and its third message.
  virtual bool UsesPartyIdCheck() const { return true; }
  virtual std::string MissingIbanMessage() const {
    return "Nultá organizace nemá vyplněn IBAN v přednastaveném bankovním spojení.";
  }
  // F7: whether PridatPozKNazvuZbozi is read.
  virtual bool ReadsPridatPozKNazvuZbozi() const { return false; }
  // The format's own checks and settings after F7, before the message is built.
  virtual void BeforeBuildMessage(TExportDocument& /*d*/) {}
  // Builds the message into d.lines.
  virtual void BuildMessage(TExportDocument& /*d*/) {}
  // Writes the message; the default is F8 in CodePage().
  virtual void WriteMessage(TExportDocument& d);
  // iconv name of the file's 8-bit code page (F8).
  virtual std::string CodePage() const;
  // F10's text; the default is "Exportováno jako soubor '<file>'.".
  virtual std::string SuccessText(const TExportDocument& d) const;
  // F11: text appended after the message and " Soubor:<file>".
  virtual std::string ErrorSuffix(const TExportDocument& /*d*/) const { return {}; }

  // --- the frame ----------------------------------------------------------------
  // F1 with F2-F10 per row inside F11.
  void RunExportFrame(std::int32_t id);
  // F2-F10 for one row in the standard order.
  void ExportDocumentRow(TExportDocument& d);
  void ConfirmReexport(TExportDocument& d);         // F2
  void ResolveExportDirectory(TExportDocument& d);  // F3
  void CheckPartyIds(TExportDocument& d);           // F4
  void NextMessageNumber(TExportDocument& d);       // F5
  void BuildExportFileName(TExportDocument& d);     // F6
  void ReadOutputFlags(TExportDocument& d);         // F7
  void WriteExportFile(TExportDocument& d);         // F8
  void StampExported(TExportDocument& d);           // F9
  void ReportDocument(TExportDocument& d);          // F10
  // F11: the error line of a failed row.
  void ReportDocumentError(TExportDocument& d, const std::string& message);
  // The message text of F8 before encoding: CR LF after every line; no line
  // breaks at all with OdstranitCRLF.
  static std::string JoinMessage(const std::vector<std::string>& lines, bool odstranitCRLF);
};

class TexportEDIEdifact : public TExportEDI {
 public:
  TexportEDIEdifact(const ::Vodovi& aVodovi, TAkceList* aAl);

  std::string EdifactText(const Variant& value) const { return ::EdifactText(value, KodovaniEDI); }
  static std::string EdifactNumber(const Variant& value, int decimals) { return ::EdifactNumber(value, decimals); }

  TKodovaniEDI KodovaniEDI = keUNOB;
};
