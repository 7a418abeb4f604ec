// The export run: question, optional format choice, result list, marked keys,
// the dispatch query and one exporter per document.
#include "export/ExportEdiInvoices.h"

#include <climits>
#include <set>

#include "export/ExportFormats.h"
#include "export/PomFunk.h"
#include "export/frAkceList.h"
#include "export/pcuExportFVBase.h"
#include "export/pfrVyberFormatuPredExportem.h"
#include "host/PlgError.h"

namespace {

// Marked document keys are loaded into a temporary table, and two queries joined to it decide what
// happens to each document. Documents whose organisation exists go to the exporter chosen by that
// organisation's format and the own registration number; the rest get an error line.
// FillKeyTempTable must therefore run before either query. The dispatch query has no ORDER BY, so
// the order of export is not fixed. An exception that leaves an exporter ends the whole run, after
// the result list has been closed.
const char* const kDispatchQuery =
    "SELECT dz.ID, _formatExportInvoice=ISNULL(coe._formatExportInvoice,0) , dz.ParovaciZnak\r"
    "FROM TabDokladyZbozi dz INNER JOIN TabCisOrg co ON dz.CisloOrg = co.CisloOrg\r"
    "                        LEFT OUTER JOIN TabCisOrg_EXT coe ON co.ID = coe.ID\r"
    "                        INNER JOIN #OznaceneDoklady od ON dz.id = od.id";

// Marked documents the dispatch query cannot see: their buyer is no organisation.
const char* const kWithoutBuyerQuery =
    "SELECT dz.ID, dz.ParovaciZnak, dz.CisloOrg FROM TabDokladyZbozi dz INNER JOIN #OznaceneDoklady od ON dz.id = od.id\r"
    "WHERE NOT EXISTS (SELECT 1 FROM TabCisOrg co WHERE co.CisloOrg = dz.CisloOrg)";

// A key as decimal digits of an INT, or an error: keys go into SQL text.
std::string CheckedKey(const std::string& key) {
  std::string k = TrimText(key);
  size_t i = (!k.empty() && k[0] == '-') ? 1 : 0;
  // Ten digits are enough for any INT and keep std::stoll from overflowing. "2147483648" still
  // gets through here and is refused by the range test below.
  bool ok = i < k.size() && k.size() - i <= 10;
  for (size_t j = i; ok && j < k.size(); ++j) ok = k[j] >= '0' && k[j] <= '9';
  long long v = ok ? std::stoll(k) : 0;
  if (!ok || v < INT_MIN || v > INT_MAX) throw EPlgError("Neplatný klíč označeného dokladu: \"" + key + "\"");
  // Rewriting the number gives equal keys equal text: "007" and "7" both become "7", which the
  // duplicate test in FillKeyTempTable relies on.
  return std::to_string(v);
}

}  // namespace

// Blanks and commas both separate, and an empty place between commas is kept as an empty item:
// 1,"2" 3 gives 1, 2 and 3, while 1,,2 gives 1, an empty text and 2.
std::vector<std::string> SplitKeyList(const std::string& keys) {
  std::vector<std::string> out;
  auto blank = [](char c) { return c >= 1 && c <= ' '; };
  size_t p = 0, n = keys.size();
  while (p < n && blank(keys[p])) ++p;
  while (p < n) {
    std::string s;
    if (keys[p] == '"') {
      ++p;
      while (p < n) {
        if (keys[p] == '"') {
          // Inside quotes a doubled quote stands for one quote character; a single one closes the
          // item.
          if (p + 1 < n && keys[p + 1] == '"') {
            s += '"';
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        s += keys[p++];
      }
    } else {
      size_t start = p;
      while (p < n && static_cast<unsigned char>(keys[p]) > ' ' && keys[p] != ',') ++p;
      s = keys.substr(start, p - start);
    }
    out.push_back(s);
    while (p < n && blank(keys[p])) ++p;
    if (p < n && keys[p] == ',') {
      // A comma as the very last character means one more, empty item. CheckedKey refuses it, so
      // the list "1,2," raises an error instead of exporting two documents.
      if (p + 1 == n) out.emplace_back();
      do ++p;
      while (p < n && blank(keys[p]));
    }
  }
  return out;
}

void FillKeyTempTable(const Vodovi& vodovi, const std::string& keys, const std::string& name) {
  // A key marked twice is one document: it is exported once.
  std::vector<std::string> checked;
  // Only tests for repeats; checked keeps the keys in the order of the list.
  std::set<std::string> seen;
  if (!TrimText(keys).empty())
    for (const auto& key : SplitKeyList(keys))
      if (std::string k = CheckedKey(key); seen.insert(k).second) checked.push_back(k);
  // A # table lives as long as its database session, so one from an earlier run may still exist
  // and has to be emptied.
  vodovi.RunSQL("IF OBJECT_ID('tempdb.." + name + "')IS NULL CREATE TABLE " + name +
                "(ID INT NOT NULL) ELSE TRUNCATE TABLE " + name);
  std::string batch;
  int inBatch = 0;
  for (const auto& key : checked) {
    batch += "INSERT " + name + "(ID) VALUES(" + key + ")\r";
    if (++inBatch == 25) {
      vodovi.RunSQL(batch);
      batch.clear();
      inBatch = 0;
    }
  }
  // Sends the remainder: 60 keys go out as 25, 25 and 10.
  if (!batch.empty()) vodovi.RunSQL(batch);
}

void ExportEdiInvoices(const Vodovi& vodovi) {
  Variant current = vodovi.CurrentRecordKey();
  if (current.isNullOrEmpty()) return;
  if (!vodovi.AskYesNo("Exportovat označené doklady?", true)) return;

  std::string ownIco;
  {
    HeQuery q = vodovi.OpenQuery("SELECT ICO FROM TabCisOrg WHERE CisloOrg=0");
    // Stays empty when organisation 0 is missing or has no ICO; then the format dialog is not
    // offered.
    if (!q.AtEnd()) ownIco = ValueOrDefault(q.FieldValue("ICO"), "").asText();
  }
  if (ownIco == kIcoVyberFormatu) {
    // A false result from the dialog leaves before the result list is created or the key table is
    // touched.
    if (!TfrmVyberFormatu::go(static_cast<std::int32_t>(WholeNumber(current)), vodovi)) return;
  }

  const TExportRun run;
  // Created outside the try block so that the handler can still close it; the exporters get only a
  // plain pointer to it.
  std::unique_ptr<TAkceList> al = TAkceList::CreateAkce("Export EDI faktur", {"Doklad", 100, "Popis", 500}, 0, 100,
                                                        nullptr);
  try {
    std::string keys = vodovi.MarkedRecordKeys();
    // With nothing marked, the current record is exported alone.
    if (keys.empty()) keys = current.asText();
    FillKeyTempTable(vodovi, keys, "#OznaceneDoklady");
    HeQuery q = vodovi.OpenQuery(kDispatchQuery);
    while (!q.AtEnd()) {
      int format = static_cast<int>(q.FieldValue("_formatExportInvoice").asInt());
      std::unique_ptr<TExportEDI> exporter = CreateExporter(format, ownIco, vodovi, al.get());
      if (exporter)
        exporter->ActionExportEdi(static_cast<std::int32_t>(q.FieldValue("ID").asInt()));
      else {
        // The same text goes to the recorded outcome and to the result list, and the loop carries
        // on with the next document.
        const char* const unknown = "Neúspěšné! Neznámý typ exportu na organizaci!";
        RecordDocumentOutcome(q.FieldValue("ID").asInt(), TAkceList::StError, 0, unknown);
        al->AddRadek(TAkceList::StError, {ValueOrDefault(q.FieldValue("ParovaciZnak"), "").asText(), unknown});
      }
      q.Next();
    }
    // every marked document gets its line, also one that no exporter saw
    for (HeQuery orphan = vodovi.OpenQuery(kWithoutBuyerQuery); !orphan.AtEnd(); orphan.Next()) {
      // A document with a NULL CisloOrg lands here too, since NULL matches no organisation; the
      // brackets in the message are then left without a number.
      const std::string why = "Odběratel dokladu (organizace " +
                              ValueOrDefault(orphan.FieldValue("CisloOrg"), "").asText() +
                              ") neexistuje, doklad nelze exportovat.";
      RecordDocumentOutcome(orphan.FieldValue("ID").asInt(), TAkceList::StError, 0, why);
      al->AddRadek(TAkceList::StError, {ValueOrDefault(orphan.FieldValue("ParovaciZnak"), "").asText(), why});
    }
  } catch (...) {
    // The list is closed on failure as well, and the exception then goes on to the caller.
    TAkceList::setModalAndKill(al, false);
    throw;
  }
  TAkceList::setModalAndKill(al, false);
}
