// The common export frame shared by every EDI invoice exporter.
#include "export/pcuExportFVBase.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "export/EdifactSyntax.h"
#include "export/PomFunkPlg.h"
#include "framework/plgHeadless.h"
#include "host/PlgError.h"

namespace {

TExportRun*& CurrentRun() {
  static TExportRun* run = nullptr;
  return run;
}

// TEST ONLY. VODOVI_TEST_KILL_AT=<point>[:<n>] kills the process (SIGKILL) the
// n-th time (default 1) a document reaches the named point of the frame, so
// that the crash tests can stop an export between any two of its steps.
// Points: claimed, staged, stamped, published, committed. Unset in every
// ordinary run.
void TestOnlyKillPoint(const char* point) {
  struct Target {
    std::string point;
    long n = 1;
    long reached = 0;
  };
  static std::optional<Target> target = []() -> std::optional<Target> {
    const char* env = std::getenv("VODOVI_TEST_KILL_AT");
    if (!env || !*env) return std::nullopt;
    Target t;
    std::string spec = env;
    auto colon = spec.find(':');
    t.point = spec.substr(0, colon);
    if (colon != std::string::npos) t.n = std::strtol(spec.c_str() + colon + 1, nullptr, 10);
    return t;
  }();
  if (target && target->point == point && ++target->reached == target->n) std::raise(SIGKILL);
}

bool SameValue(const Variant& a, const Variant& b) {
  if (IsNullOrEmpty(a) || IsNullOrEmpty(b)) return IsNullOrEmpty(a) == IsNullOrEmpty(b);
  return a.asText() == b.asText();
}

}  // namespace

TExportRun::TExportRun() : previous_(CurrentRun()) {
  clock_gettime(CLOCK_REALTIME, &start_);
  CurrentRun() = this;
}

TExportRun::~TExportRun() { CurrentRun() = previous_; }

TExportRun* TExportRun::Current() { return CurrentRun(); }

std::optional<long long> TExportRun::PreviewNumber(long long idOrg) const {
  const auto it = previewNumbers_.find(idOrg);
  if (it == previewNumbers_.end()) return std::nullopt;
  return it->second;
}

void TExportRun::ClearStaleTempFiles(const std::string& dir) {
  if (!cleared_.insert(dir).second) return;
  RemoveStaleTempFiles(dir, start_.tv_sec, start_.tv_nsec);
}

TExportEDI::TExportEDI(const ::Vodovi& aVodovi, TAkceList* aAl) : Vodovi(aVodovi), al(aAl) {}

TExportEDI::~TExportEDI() = default;

void TExportEDI::ActionExportEdi(std::int32_t id) { RunExportFrame(id); }

std::string TExportEDI::CodePage() const { return kDefaultExportCodePage; }

std::string TExportEDI::NotExportedText(int druhPohybuZbo) const {
  if (druhPohybuZbo == 13 || druhPohybuZbo == 14) return "Doklad se ve formátu odběratele neexportuje.";
  return "Doklad není vydaná faktura ani dobropis, neexportuje se.";
}

std::string TExportEDI::SuccessText(const TExportDocument& d) const {
  return "Exportováno jako soubor '" + d.FileName + "'.";
}

void TExportEDI::WriteMessage(TExportDocument& d) { WriteExportFile(d); }

void TExportEDI::RunExportFrame(std::int32_t id) {
  // An exporter called on its own is a run of its own.
  std::optional<TExportRun> ownRun;
  if (!TExportRun::Current()) ownRun.emplace();
  PrepareExport();
  std::string sql = DocumentQuery(id);
  if (sql.empty()) return;
  HeQuery q = Vodovi.OpenQuery(sql);
  if (q.AtEnd()) {
    // A marked document always gets its line, also one the format leaves out.
    HeQuery doc = Vodovi.OpenQuery("SELECT ParovaciZnak, DruhPohybuZbo FROM TabDokladyZbozi WHERE ID=" +
                                   std::to_string(id));
    if (doc.AtEnd()) return;
    const std::string why =
        NotExportedText(static_cast<int>(ValueOrDefault(doc.FieldValue("DruhPohybuZbo"), 0).asInt()));
    RecordDocumentOutcome(id, TAkceList::StWarning, 0, why);
    if (al) al->AddRadek(TAkceList::StWarning, {ValueOrDefault(doc.FieldValue("ParovaciZnak"), "").asText(), why});
    return;
  }
  while (!q.AtEnd()) {
    TExportDocument d(q);
    try {
      ExportDocumentRow(d);
    } catch (const std::exception& e) {
      AbandonExport(d);
      std::string message = e.what();
      if (!d.SettleTried) {
        try {
          SettleAfterFailure(d);
        } catch (const std::exception& settle) {
          AbandonExport(d);
          message += " " + std::string(settle.what());
        }
      }
      ReportDocumentError(d, message);
    } catch (...) {
      AbandonExport(d);  // the caller gets the error, the database no open transaction
      throw;
    }
    q.Next();
  }
}

void TExportEDI::ExportDocumentRow(TExportDocument& d) {
  d.Pz = ValueOrDefault(d.q.FieldValue("ParovaciZnak"), "").asText();
  ConfirmReexport(d);
  ResolveExportDirectory(d);
  if (UsesPartyIdCheck()) CheckPartyIds(d);
  if (Mode.preview()) {
    ReadCounterForPreview(d);
  } else {
    ClaimMessageNumber(d);
    TestOnlyKillPoint("claimed");
    SettleStagedFiles(d);
    if (TExportRun* run = TExportRun::Current()) run->ClearStaleTempFiles(d.dir);
  }
  NextMessageNumber(d);
  BuildExportFileName(d);
  ReadOutputFlags(d);
  BeforeBuildMessage(d);
  BuildMessage(d);
  CheckTotals(d);
  WriteMessage(d);
  if (Mode.preview()) {
    if (TExportRun* run = TExportRun::Current()) run->SetPreviewNumber(d.q.FieldValue("OdbId").asInt(), d.NumMsg);
    ReportDocument(d);
    return;
  }
  TestOnlyKillPoint("staged");
  StampExported(d);
  TestOnlyKillPoint("stamped");
  CommitExport(d);
  TestOnlyKillPoint("committed");
  PublishFiles(d);
  TestOnlyKillPoint("published");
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

HeQuery TExportEDI::LockCounter(TExportDocument& d) {
  char select[160];
  std::snprintf(select, sizeof select, "SELECT @IDOrg=%lld, @IDDoklad=%lld ",
                static_cast<long long>(d.q.FieldValue("OdbId").asInt()),
                static_cast<long long>(d.q.FieldValue("IDDoklad").asInt()));
  // UPDLOCK holds the buyer's counter (and the document's stamp) against other
  // exporters until this document's transaction ends; HOLDLOCK does the same
  // for an extension row that does not exist yet.
  std::string batch = "DECLARE @IDOrg int, @IDDoklad int \r";
  batch += select;
  batch += "\r";
  batch += "BEGIN TRAN \r";
  batch += "SELECT NumMsg=ISNULL((SELECT _EdiFV_NumMsg FROM TabCisOrg_Ext WITH (UPDLOCK, HOLDLOCK) WHERE ID=@IDOrg),0),\r";
  batch += " _DatumExpEDI=(SELECT _DatumExpEDI FROM TabDokladyZbozi_Ext WITH (UPDLOCK, HOLDLOCK) WHERE ID=@IDDoklad) \r";
  d.InTransaction = true;  // from here on a failure rolls back, whatever the batch got to
  HeQuery claim = Vodovi.OpenQuery(batch);
  if (claim.AtEnd()) throw EPlgError("Číslo zprávy odběratele nelze načíst.");
  d.StoredNumMsg = ValueOrDefault(claim.FieldValue("NumMsg"), 0).asInt();
  return claim;
}

void TExportEDI::ClaimMessageNumber(TExportDocument& d) {
  HeQuery claim = LockCounter(d);
  // Asked (or not) on the row as first read: exported by someone else since then,
  // it is not sent again under a new number.
  if (!SameValue(claim.FieldValue("_DatumExpEDI"), d.q.FieldValue("_DatumExpEDI")))
    throw EPlgError("Doklad byl již exportován.");
}

namespace {

// The number claimed after `stored`: 99999 is followed by 1.
long long FollowingNumber(long long stored) { return stored + 1 > 99999 ? 1 : stored + 1; }

}  // namespace

void TExportEDI::SettleStagedFiles(TExportDocument& d) {
  d.SettleTried = true;  // failing here, the document's error says why; no second try after it
  const long long idOrg = d.q.FieldValue("OdbId").asInt();
  for (const TStagedExport& s : ListStagedExports(d.dir, idOrg)) {
    // The counter read under the lock tells: nobody claims past a staged file,
    // so it stands at the file's number after that export's commit, and one
    // before it when the commit never came.
    const bool counterAtFile = d.StoredNumMsg == s.numMsg;
    const bool counterBefore = FollowingNumber(d.StoredNumMsg) == s.numMsg;
    bool stamped = false;
    if (counterAtFile) {
      HeQuery stamp = Vodovi.OpenQuery("SELECT _DatumExpEDI FROM TabDokladyZbozi_Ext WHERE ID=" +
                                       std::to_string(s.idDoklad));
      stamped = !stamp.AtEnd() && !IsNullOrEmpty(stamp.FieldValue("_DatumExpEDI"));
    }
    if (counterAtFile && stamped) {
      PublishStagedExport(s);
    } else if (counterBefore) {
      if (::unlink(s.stagedPath.c_str()) != 0 && errno != ENOENT)
        throw EPlgError("Soubor nedokončeného exportu nelze odstranit: " + s.stagedPath);
    } else {
      throw EPlgError("Soubor " + s.stagedPath + " zůstal z přerušeného exportu a číslo zprávy odběratele (" +
                      std::to_string(d.StoredNumMsg) +
                      ") neukazuje, zda byl zaznamenán. Odběratel se neexportuje, dokud soubor někdo neposoudí: "
                      "přejmenovat na " + s.finalPath + ", nebo odstranit.");
    }
    RemoveEmptyStagingDirectory(s.stagedPath);
  }
}

void TExportEDI::SettleAfterFailure(TExportDocument& d) {
  std::string dir = TrimText(ValueOrDefault(d.q.FieldValue("Directory"), "").asText());
  if (dir.empty()) return;
  dir = IncludeTrailingPathDelimiter(dir);
  if (!DirectoryExists(dir) || ListStagedExports(dir, d.q.FieldValue("OdbId").asInt()).empty()) return;
  d.dir = dir;
  LockCounter(d);
  SettleStagedFiles(d);
  Vodovi.RunSQL("COMMIT TRAN");
  d.InTransaction = false;
}

void TExportEDI::NextMessageNumber(TExportDocument& d) {
  if (d.StoredNumMsg < 0 || d.StoredNumMsg > 99999)
    throw EPlgError("Číslo zprávy odběratele (Edi FV NumMsg) je " + std::to_string(d.StoredNumMsg) +
                    ", platné je 0 až 99999.");
  long long n = d.StoredNumMsg + 1;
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
  // a run takes files with the temporary files' marker for leftovers and removes them
  if (prefix.rfind(kTempFilePrefix, 0) == 0)
    throw EPlgError("Název souboru nelze sestavit, prefix souboru začíná jako dočasné soubory exportu: " + prefix);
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
  size_t size = 0;
  for (const auto& line : lines) size += line.size() + 2;
  std::string text;
  text.reserve(size);
  for (const auto& line : lines) {
    if (!odstranitCRLF) {
      text += line;
      text += "\r\n";
      continue;
    }
    for (char c : line)
      if (c != '\r' && c != '\n') text += c;
  }
  return text;
}

void TExportEDI::WriteExportFile(TExportDocument& d) {
  StageFile(d, d.FileName, EncodeToCodePage(JoinMessage(d.lines, d.OdstranitCRLF), CodePage()));
}

void TExportEDI::StageFile(TExportDocument& d, const std::string& path, const std::string& bytes) {
  const bool archive = path.size() > 4 && path.compare(path.size() - 4, 4, ".zip") == 0;
  if (!archive) CheckInterchange(d, bytes);
  if (Mode.preview()) {
    d.Written.push_back(WritePreviewFile(Mode.previewTarget, d.dir, path, bytes));
    return;
  }
  d.Files.push_back(TExportFile::Stage(d.dir, d.q.FieldValue("OdbId").asInt(), d.NumMsg,
                                       d.q.FieldValue("IDDoklad").asInt(), path, bytes));
}

void TExportEDI::CommitExport(TExportDocument& d) {
  Vodovi.RunSQL("COMMIT TRAN");
  d.InTransaction = false;
  for (auto& file : d.Files) file.Keep();
}

void TExportEDI::PublishFiles(TExportDocument& d) {
  for (auto& file : d.Files) {
    file.Publish();
    d.Written.push_back(file.Path());
  }
  d.Files.clear();
}

void TExportEDI::AbandonExport(TExportDocument& d) {
  if (d.InTransaction) {
    d.InTransaction = false;
    try {
      Vodovi.RunSQL("IF @@TRANCOUNT > 0 ROLLBACK TRAN");
    } catch (const std::exception&) {
      // the connection failing too: the database drops an unfinished transaction itself
    }
  }
  for (auto& file : d.Files) {
    if (file.Kept() && !file.Published()) {
      d.FileLeft = file.StagedPath();  // recorded: the next run of the buyer publishes it
      d.FileLeftRecorded = true;
    } else if (!file.Discard())
      d.FileLeft = file.StagedPath();
  }
  d.Files.clear();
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
  std::string text = Mode.preview() ? std::string("Exportováno jako náhled.") : SuccessText(d);
  for (const auto& warning : d.Warnings) text += " " + warning;
  const int state = d.Warnings.empty() ? TAkceList::StOk : TAkceList::StWarning;
  RecordOutcome(d, state, text);
  if (al) al->AddRadek(state, {d.Pz, text});
}

void TExportEDI::ReportDocumentError(TExportDocument& d, const std::string& message) {
  std::string text = message;
  if (d.FileLeftRecorded)
    text += " Export je zaznamenán, soubor čeká na svůj název; další export odběratele ho dokončí.";
  if (!d.FileLeft.empty()) text += " Soubor:" + d.FileLeft;
  text += ErrorSuffix(d);
  RecordOutcome(d, TAkceList::StError, text);
  if (al) al->AddRadek(TAkceList::StError, {d.Pz, text});
}

void TExportEDI::RecordOutcome(const TExportDocument& d, int state, const std::string& text) const {
  const bool numbered = d.NumMsg > 0 && (state != TAkceList::StError || !d.Written.empty());
  RecordDocumentOutcome(d.q.FieldValue("IDDoklad").asInt(), state, numbered ? d.NumMsg : 0, text, d.Written);
}

void RecordDocumentOutcome(long long id, int state, int numMsg, const std::string& text,
                           const std::vector<std::string>& written) {
  std::vector<std::string> fields = {std::to_string(id),
                                     state == TAkceList::StOk ? "OK" : state == TAkceList::StWarning ? "WARN" : "ERR",
                                     numMsg > 0 ? std::to_string(numMsg) : std::string(), text};
  fields.insert(fields.end(), written.begin(), written.end());
  plgReportDocumentOutcome(fields);
}

TExportMode TExportMode::FromEnvironment() {
  TExportMode mode;
  if (const char* preview = std::getenv("VODOVI_EXPORT_PREVIEW")) mode.previewTarget = preview;
  const char* strict = std::getenv("VODOVI_EXPORT_STRICT");
  mode.strict = strict && std::string(strict) == "1";
  const char* checks = std::getenv("VODOVI_EXPORT_CHECKS");
  mode.checks = mode.strict || (checks && std::string(checks) == "1");
  return mode;
}

void TExportEDI::ReadCounterForPreview(TExportDocument& d) {
  HeQuery counter = Vodovi.OpenQuery("SELECT NumMsg=ISNULL((SELECT _EdiFV_NumMsg FROM TabCisOrg_Ext WHERE ID=" +
                                     std::to_string(d.q.FieldValue("OdbId").asInt()) + "),0)");
  d.StoredNumMsg = counter.AtEnd() ? 0 : ValueOrDefault(counter.FieldValue("NumMsg"), 0).asInt();
  if (const TExportRun* run = TExportRun::Current())
    if (const auto previewed = run->PreviewNumber(d.q.FieldValue("OdbId").asInt())) d.StoredNumMsg = *previewed;
}

void TExportEDI::CheckFailed(TExportDocument& d, const std::string& what) {
  if (Mode.strict) throw EPlgError(what);
  d.Warnings.push_back(what);
}

namespace {

Decimal AmountOf(const HeQuery& q, const char* field) {
  const Variant v = q.FieldValue(field);
  return IsNullOrEmpty(v) ? Decimal() : v.asDecimal();
}

std::string AmountText(const Decimal& amount) { return amount.toFixed(2); }

}  // namespace

void TExportEDI::CheckTotals(TExportDocument& d) {
  if (!Mode.checks) return;
  const std::string id = std::to_string(d.q.FieldValue("IDDoklad").asInt());
  // Items are goods and text items; a sum over no rows is no statement, so each
  // comparison is made only where the document has such rows.
  HeQuery q = Vodovi.OpenQuery(
      "SELECT dz.SumaValBezDPH, dz.SumaVal, dz.SumaValPoZao, dz.CastkaZaoVal,\r"
      " Polozek=(SELECT COUNT(*) FROM TabPohybyZbozi WHERE IDDoklad=dz.ID)+(SELECT COUNT(*) FROM TabOZTxtPol WHERE IDDoklad=dz.ID),\r"
      " Polozky=ISNULL((SELECT SUM(CCbezDaniValPoS) FROM TabPohybyZbozi WHERE IDDoklad=dz.ID),0)+"
      "ISNULL((SELECT SUM(CCbezDaniValPoS) FROM TabOZTxtPol WHERE IDDoklad=dz.ID),0),\r"
      " Sazeb=(SELECT COUNT(*) FROM TabOZSumaceCen WHERE IDDoklad=dz.ID),\r"
      " ZakladSazeb=(SELECT SUM(CbezDPHValOZ) FROM TabOZSumaceCen WHERE IDDoklad=dz.ID),\r"
      " DanSazeb=(SELECT SUM(CDPHValOZ) FROM TabOZSumaceCen WHERE IDDoklad=dz.ID),\r"
      " Nesouhlasi=(SELECT COUNT(*) FROM TabOZSumaceCen WHERE IDDoklad=dz.ID AND\r"
      "   ROUND(CbezDPHValOZ+CDPHValOZ-CsDPHValOZ,2)<>0)\r"
      "FROM TabDokladyZbozi dz WHERE dz.ID=" + id);
  if (q.AtEnd()) return;
  const Decimal net = AmountOf(q, "SumaValBezDPH"), total = AmountOf(q, "SumaVal"),
                rounded = AmountOf(q, "SumaValPoZao"), rounding = AmountOf(q, "CastkaZaoVal");
  auto differ = [](const Decimal& a, const Decimal& b) { return a.round(2) != b.round(2); };
  auto disagree = [&](const std::string& left, const Decimal& a, const std::string& right, const Decimal& b) {
    CheckFailed(d, "Součty dokladu nesouhlasí: " + left + " " + AmountText(a) + ", " + right + " " + AmountText(b) + ".");
  };
  if (ValueOrDefault(q.FieldValue("Polozek"), 0).asInt() > 0 && differ(net, AmountOf(q, "Polozky")))
    disagree("SumaValBezDPH", net, "součet položek (CCbezDaniValPoS)", AmountOf(q, "Polozky"));
  if (ValueOrDefault(q.FieldValue("Sazeb"), 0).asInt() > 0) {
    const Decimal base = AmountOf(q, "ZakladSazeb"), vat = AmountOf(q, "DanSazeb");
    if (differ(net, base)) disagree("SumaValBezDPH", net, "součet rekapitulace DPH (CbezDPHValOZ)", base);
    if (differ(total, net + vat)) disagree("SumaVal", total, "SumaValBezDPH + součet DPH rekapitulace (CDPHValOZ)", net + vat);
    if (ValueOrDefault(q.FieldValue("Nesouhlasi"), 0).asInt() > 0)
      CheckFailed(d, "Součty dokladu nesouhlasí: v rekapitulaci DPH není CbezDPHValOZ + CDPHValOZ = CsDPHValOZ.");
  }
  if (differ(rounded, total + rounding))
    disagree("SumaValPoZao", rounded, "SumaVal + CastkaZaoVal", total + rounding);
  // Rounding to whole units of the currency moves a total by at most half a unit.
  if (rounding.abs() > Decimal::parseOrThrow("0.5"))
    CheckFailed(d, "Zaokrouhlení dokladu (CastkaZaoVal) " + AmountText(rounding) +
                       " je větší než pravidlo zaokrouhlení dovoluje (nejvýše 0.50).");
}

void TExportEDI::CheckInterchange(TExportDocument& d, const std::string& bytes) {
  if (!Mode.checks || !WritesEdifact()) return;
  // Values written as stored keep their lower-case letters under level A, as the formats' rules ask.
  const std::vector<std::string> faults = CheckEdifact(bytes, {.lowerCaseUnderUnoa = true});
  if (faults.empty()) return;
  std::string text = "Zpráva EDIFACT není v pořádku:";
  for (size_t i = 0; i < faults.size() && i < 5; ++i) text += (i ? "; " : " ") + faults[i];
  if (faults.size() > 5) text += "; …";
  CheckFailed(d, text + ".");
}

TexportEDIEdifact::TexportEDIEdifact(const ::Vodovi& aVodovi, TAkceList* aAl) : TExportEDI(aVodovi, aAl) {
  KodovaniEDI = keUNOB;
}
