// Base classes of every EDI invoice exporter and the common export frame: one
// document by ID, re-export question, directory and party checks, message
// counter, file name, writing, stamping the document, one result line.
// Claiming the number and stamping are one database transaction per document;
// its file is staged before the commit and gets its final name after it, and
// whoever claims the buyer's next number first settles what a killed run left.
#pragma once

#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "export/ExportStaging.h"
#include "export/PomFunk.h"
#include "export/PomFunkPlg.h"
#include "export/frAkceList.h"
#include "host/Vodovi.h"

// One export run over the marked documents, while it lasts the current one:
// when it started, and the export directories it has cleared of temporary
// files that earlier, interrupted runs left there.
class TExportRun {
 public:
  TExportRun();
  ~TExportRun();
  TExportRun(const TExportRun&) = delete;
  TExportRun& operator=(const TExportRun&) = delete;
  static TExportRun* Current();
  // The first time in this run: removes this plug-in's temporary files in
  // `dir` older than the run.
  void ClearStaleTempFiles(const std::string& dir);
  // A preview claims nothing, yet numbers a buyer's documents one after
  // another as the export would: the last number it gave the buyer, if any.
  std::optional<long long> PreviewNumber(long long idOrg) const;
  void SetPreviewNumber(long long idOrg, long long numMsg) { previewNumbers_[idOrg] = numMsg; }

 private:
  timespec start_{};
  std::set<std::string> cleared_;
  std::map<long long, long long> previewNumbers_;
  TExportRun* previous_;
};

// One document row going through the frame. The format builds its message into
// `lines`; the frame fills the rest step by step.
struct TExportDocument {
  explicit TExportDocument(const HeQuery& query) : q(query) {}
  const HeQuery& q;                 // document cursor, positioned on the row
  std::vector<std::string> lines;  // message lines
  std::string dir;                 // export directory, ends with "/" (F3)
  int NumMsg = 0;                  // this message's number (F5)
  std::string Pz;                  // document number for the log, from the moment the row is read
  std::string FileName;            // full file name (F6; empty before)
  long long StoredNumMsg = 0;      // the buyer's counter as read under its lock
  bool InTransaction = false;      // the document's transaction is open
  bool SettleTried = false;        // the buyer's staged files were taken up under its lock
  std::vector<TExportFile> Files;  // files staged for the document, published after the commit
  std::string FileLeft;            // a file that a failure could not take back
  bool FileLeftRecorded = false;   // FileLeft is committed and waits to be published
  DateTime DatumAkt;               // the database's current time (F6)
  bool OdstranitCRLF = false;      // F7
  bool PridatPozKNazvuZbozi = false;  // F7, for formats that read it
  std::vector<std::string> Warnings;  // checks that failed; the document goes out with a WARN line
  std::vector<std::string> Written;   // full paths of the files written for the document
};

// How the run treats what it builds, as the host asks (VODOVI_EXPORT_PREVIEW,
// VODOVI_EXPORT_CHECKS, VODOVI_EXPORT_STRICT).
struct TExportMode {
  // A preview builds every message and writes it under its would-be name into
  // this folder ("-": standard output); it claims no number and stamps nothing.
  std::string previewTarget;
  bool preview() const { return !previewTarget.empty(); }
  // The totals and the interchange's syntax are checked before a file is written.
  bool checks = false;
  // A failed check fails the document instead of warning.
  bool strict = false;
  static TExportMode FromEnvironment();
};

// Tells the host how one document went (state TAkceList::StOk, StWarning or
// StError; message number 0 when none was given; the files written).
void RecordDocumentOutcome(long long id, int state, int numMsg, const std::string& text,
                           const std::vector<std::string>& written = {});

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
  // Writes the message through StageFile; the default is F8 in CodePage().
  virtual void WriteMessage(TExportDocument& d);
  // iconv name of the file's 8-bit code page (F8).
  virtual std::string CodePage() const;
  // F10's text; the default is "Exportováno jako soubor '<file>'.".
  virtual std::string SuccessText(const TExportDocument& d) const;
  // F11: text appended after the message and " Soubor:<file>".
  virtual std::string ErrorSuffix(const TExportDocument& /*d*/) const { return {}; }
  // Why a document that the format's query does not select is not exported
  // (DruhPohybuZbo: 13 invoice, 14 credit note); it is reported as a warning.
  virtual std::string NotExportedText(int druhPohybuZbo) const;

  // --- the frame ----------------------------------------------------------------
  // F1 with F2-F10 per row inside F11.
  void RunExportFrame(std::int32_t id);
  // F2-F10 for one row in the standard order.
  void ExportDocumentRow(TExportDocument& d);
  void ConfirmReexport(TExportDocument& d);         // F2
  void ResolveExportDirectory(TExportDocument& d);  // F3
  void CheckPartyIds(TExportDocument& d);           // F4
  // Opens the document's transaction, locks the buyer's counter and the
  // document's stamp and reads both again: another exporter may have moved
  // them since the row was read. A document stamped meanwhile is not sent again.
  void ClaimMessageNumber(TExportDocument& d);
  // Opens the transaction and reads the buyer's counter under its lock; the
  // row also holds the document's stamp as locked.
  HeQuery LockCounter(TExportDocument& d);
  // Under the buyer's lock: publishes the staged files whose export the
  // database recorded, removes those it did not; a file that cannot be told
  // apart fails the document, so that no number is claimed past it.
  void SettleStagedFiles(TExportDocument& d);
  // After a document failed before its claim: settles the buyer's staged
  // files all the same, in a transaction of their own, when there are any.
  void SettleAfterFailure(TExportDocument& d);
  // F5; a stored counter outside 0-99999 fails the document.
  void NextMessageNumber(TExportDocument& d);
  void BuildExportFileName(TExportDocument& d);     // F6
  void ReadOutputFlags(TExportDocument& d);         // F7
  void WriteExportFile(TExportDocument& d);         // F8
  void StampExported(TExportDocument& d);           // F9
  // Commits the transaction; the staged files are the database's from then on.
  void CommitExport(TExportDocument& d);
  // Gives the committed files their final names.
  void PublishFiles(TExportDocument& d);
  // After a failure: rolls the transaction back and removes what it had staged;
  // a committed file stays staged for the next run to publish.
  void AbandonExport(TExportDocument& d);
  void ReportDocument(TExportDocument& d);          // F10
  // Writes one file of the document into the buyer's staging folder; it gets
  // its final name once the database has recorded the export. An existing
  // final name fails the document: an export file is never replaced.
  void StageFile(TExportDocument& d, const std::string& path, const std::string& bytes);
  // F11: the error line of a failed row; a file is named only when one is left.
  void ReportDocumentError(TExportDocument& d, const std::string& message);
  // Reads the buyer's counter as a preview does: no transaction, no lock, no claim.
  void ReadCounterForPreview(TExportDocument& d);
  // The document's totals against its VAT summaries and items, before anything is written.
  void CheckTotals(TExportDocument& d);
  // A check that failed: a warning, or with --strict the document's error.
  void CheckFailed(TExportDocument& d, const std::string& what);
  // Whether the format writes EDIFACT interchanges (their syntax is checked).
  virtual bool WritesEdifact() const { return false; }
  // The syntax of one interchange as written (file bytes); StageFile checks
  // every file but an archive, whose format checks the message it packs.
  void CheckInterchange(TExportDocument& d, const std::string& bytes);
  // One machine-read record of the document's outcome for the host.
  void RecordOutcome(const TExportDocument& d, int state, const std::string& text) const;

  TExportMode Mode = TExportMode::FromEnvironment();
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

 protected:
  bool WritesEdifact() const override { return true; }
};
