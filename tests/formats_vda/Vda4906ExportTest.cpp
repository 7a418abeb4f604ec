// VDA 4906 invoice file exported through the scripted host: the exact bytes of
// an invoice and a credit note, the transmission numbers, one-line output and
// the error path.
#include <gtest/gtest.h>

#include "ExportTestHost.h"
#include "export/formats/pcuExportFVVDA4906.h"

namespace {

std::string Sp(int n) { return std::string(n, ' '); }

// Expected records are written field by field from the record layouts; each
// must come to 128 characters (bytes: Windows-1250 has one byte per character).
std::string Record(std::initializer_list<std::string> fields) {
  std::string r;
  for (const auto& f : fields) r += f;
  EXPECT_EQ(r.size(), 128u) << r;
  return r;
}

TRow InvoiceRow(const std::string& dir) {
  return {
      {"ParovaciZnak", "FV2600123"},
      {"DatumAkt", DateTime{2026, 12, 14, 10, 5}},
      {"OdbId", 501},
      {"OdbIdentifikator", 1234},
      {"IDDoklad", 42},
      {"PrefixSouboru", ""},
      {"PriponaSouboru", "vda"},
      {"NumMsg", 0},
      {"OdstranitCRLF", 0},
      {"Directory", dir},
      {"_DatumExpEDI", Variant::null()},
      {"_OznacZboziZdroj", 4},
      {"PridatPozKNazvuZbozi", 1},
      {"Customer", "K1234"},
      {"Supplier", "D-77"},
      {"OdbDIC", "DE123456789"},
      {"DodDIC", "CZ12345678"},
      {"DatumVystaveniFaktury", DateTime{2026, 12, 10}},
      {"CenaCelkemSDPHValutyPoZao", Decimal::parseOrThrow("1512.50")},
      {"SumaValBezDPH", Decimal::parseOrThrow("1250.00")},
      {"ISO4217Num", "978"},
      {"SazbaDPH", Decimal::parseOrThrow("21.00")},
      {"VDA4906Plant", "WERK-MB01"},
      {"DodList", "DL2600456"},
      {"DodaciListDatum", DateTime{2026, 12, 8, 7, 30}},
      {"NavaznaObjednavka", "OBJ-Říjen-2026"},
  };
}

TRow Item(const char* regCis, const char* cisloZbozi, const char* mnozstvi, const char* jc, const char* cc) {
  return {{"RegCis", regCis},
          {"CisloZbozi", cisloZbozi},
          {"Mnozstvi", Decimal::parseOrThrow(mnozstvi)},
          {"CenaZaSpotrebitelskouJednotku", Decimal::parseOrThrow(jc)},
          {"CistaCastkaBezDPHASlev", Decimal::parseOrThrow(cc)}};
}

std::vector<TRow> InvoiceItems() {
  return {Item("REG-001", "A-100-200-300-400-500-600-XYZ", "10", "100", "1000"),
          Item("REG-002", "Čep ø12", "2.5", "100.123", "250.307"),
          Item("TXTPolozka", "Doprava a balné", "1", "0", "0")};
}

class Vda4906Export : public ExportTestHost {
 protected:
  void Export(int id) {
    TExportFVVDA4906 exporter(vodovi, al.get());
    exporter.ActionExportEdi(id);
  }
};

TEST_F(Vda4906Export, InvoiceInForeignCurrencyWithTextItem) {
  AnswerDocument(42, InvoiceRow(dir), InvoiceItems());
  Export(42);

  const std::string expected = JoinCrLf({
      Record({"81102", "K1234    ", "D-77     ", "     ", "00001", "261214", "DE123456789         ",
              "CZ12345678          ", Sp(49)}),
      Record({"81202", "V2600123", "261210", "0000000026250", "0000000151250", "978", Sp(10), "210", "B01",
              "0000000125000", Sp(51)}),
      // Ř and í in Windows-1250; the order number cut to 12 characters.
      Record({"81301", "L2600456", "261208", Sp(5), Sp(2), Sp(4), "OBJ-\xD8\xEDjen-20", "0000000000000",
              "0000000000000", Sp(60)}),
      Record({"81403", "A-100-200-300-400-500-", "REG-001" + Sp(15), "0000000001000", "01", "0000000010000",
              "0000000100000", Sp(3), "012", Sp(1), Sp(4), Sp(1), Sp(26)}),
      // Č in Windows-1250; ø is not in it: its ASCII form o.
      Record({"81403", "\xC8" "ep o12" + Sp(15), "REG-002" + Sp(15), "0000000000250", "01", "0000000010012",
              "0000000025030", Sp(3), "012", Sp(1), Sp(4), Sp(1), Sp(26)}),
      Record({"81403", "Doprava a baln\xE9" + Sp(7), "TXTPolozka" + Sp(12), "0000000000100", "01",
              "0000000000000", "0000000000000", Sp(3), "012", Sp(1), Sp(4), Sp(1), Sp(26)}),
      Record({"81902", "0000001", "0000001", "0000001", "0000003", "0000001", "0000000015125", "0000000125000",
              "0000000026250", "210", "1000000000000", "1000000000000", "100", Sp(17)}),
  });
  const std::string bytes = OnlyFileBytes();
  EXPECT_EQ(bytes, expected);
  ExpectCannedColumnsSelected();
  // 811, 812, 813, one 814 per item row (the text item included), 819.
  EXPECT_EQ(SplitCrLf(bytes).size(), 4u + 3u);
  EXPECT_EQ(ExportedFiles().at(0), dir + "/1234_00001_FV2600123.vda");

  // The item query serves this document with the buyer's part-number source.
  const auto queries = ReadQueries();
  ASSERT_EQ(queries.size(), 2u);
  EXPECT_NE(queries[1].find("CASE 4 "), std::string::npos);
  EXPECT_NE(queries[1].find("WHERE pz.IDDoklad=42"), std::string::npos);

  ASSERT_EQ(host->runSqlLog().size(), 2u);  // the stamp, then the commit
  EXPECT_NE(host->runSqlLog()[0].find("SELECT @IDOrg=501, @NumMsg=1, @IDDoklad=42 "), std::string::npos);
  const auto entries = Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].stav, TAkceList::StOk);
  EXPECT_EQ(entries[0].doklad, "FV2600123");
  EXPECT_EQ(entries[0].popis, "Exportováno");
}

TRow CreditNoteRow(const std::string& dir) {
  TRow row = InvoiceRow(dir);
  SetColumn(row, "ParovaciZnak", "D");  // one character: no invoice number
  SetColumn(row, "IDDoklad", 43);
  SetColumn(row, "NumMsg", 1);
  SetColumn(row, "PriponaSouboru", "");
  SetColumn(row, "Customer", "");
  SetColumn(row, "Supplier", Variant::null());
  SetColumn(row, "OdbDIC", "");
  SetColumn(row, "DodDIC", "CZ699001234567890123456");  // the last 20 characters count
  SetColumn(row, "DatumVystaveniFaktury", DateTime{2026, 12, 11});
  SetColumn(row, "CenaCelkemSDPHValutyPoZao", Decimal::parseOrThrow("-121.00"));
  SetColumn(row, "SumaValBezDPH", Decimal::parseOrThrow("-100.00"));
  SetColumn(row, "ISO4217Num", "203");
  SetColumn(row, "VDA4906Plant", "");
  // No delivery note: the host hands over SQL Server's zero date.
  SetColumn(row, "DodList", "");
  SetColumn(row, "DodaciListDatum", DateTime{1900, 1, 1});
  SetColumn(row, "NavaznaObjednavka", "");
  return row;
}

TEST_F(Vda4906Export, CreditNoteWithoutDeliveryNoteWritesNegativeAmountsAndBlanks) {
  AnswerDocument(43, CreditNoteRow(dir), {Item("R-9", "SKP-77", "-1", "100", "-100")});
  Export(43);

  const std::string expected = JoinCrLf({
      Record({"81102", Sp(9), Sp(9), "00001", "00002", "261214", Sp(20), "99001234567890123456", Sp(49)}),
      Record({"81202", Sp(8), "261211", "00000000-2100", "0000000-12100", "203", Sp(10), "210", Sp(3),
              "0000000-10000", Sp(51)}),
      Record({"81301", Sp(8), Sp(6), Sp(11), Sp(12), "0000000000000", "0000000000000", Sp(60)}),
      Record({"81403", "SKP-77" + Sp(16), "R-9" + Sp(19), "000000000-100", "01", "0000000010000", "0000000-10000",
              Sp(3), "012", Sp(32)}),
      Record({"81902", "0000001", "0000001", "0000001", "0000001", "0000001", "00000000-1210", "0000000-10000",
              "00000000-2100", "210", "1000000000000", "1000000000000", "100", Sp(17)}),
  });
  EXPECT_EQ(OnlyFileBytes(), expected);
  ExpectCannedColumnsSelected();
  EXPECT_EQ(ExportedFiles().at(0), dir + "/1234_00002_D.GlobInvoice");
}

struct TransmissionCase {
  Variant storedNumMsg;
  const char* previousAndNew;  // positions 24 to 33 of record 811
};

TEST_F(Vda4906Export, TransmissionNumbersFollowTheStoredCounter) {
  const TransmissionCase cases[] = {
      {Variant::null(), "     00001"},  // first message to the organisation
      {0, "     00001"},
      {1, "0000100002"},
      {41, "0004100042"},
      {99998, "9999899999"},
      {99999, "     00001"},  // the counter starts again: no previous transmission
  };
  for (const TransmissionCase& c : cases) {
    Reset();
    TRow row = InvoiceRow(dir);
    SetColumn(row, "NumMsg", c.storedNumMsg);
    AnswerDocument(42, row, InvoiceItems());
    Export(42);
    const auto lines = SplitCrLf(OnlyFileBytes());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].substr(23, 10), c.previousAndNew) << c.storedNumMsg.asText();
  }
}

TEST_F(Vda4906Export, WithoutLineBreaksTheRecordsFollowOneAnother) {
  TRow row = InvoiceRow(dir);
  SetColumn(row, "OdstranitCRLF", true);
  AnswerDocument(42, row, InvoiceItems());
  Export(42);
  const std::string bytes = OnlyFileBytes();
  EXPECT_EQ(bytes.size(), 128u * (4 + 3));
  EXPECT_EQ(bytes.find_first_of("\r\n"), std::string::npos);
  EXPECT_EQ(bytes.substr(0, 5), "81102");
  EXPECT_EQ(bytes.substr(128 * 6, 5), "81902");
}

TEST_F(Vda4906Export, AMissingAmountFailsTheDocumentWithoutStamp) {
  TRow row = InvoiceRow(dir);
  SetColumn(row, "SumaValBezDPH", Variant::null());
  AnswerDocument(42, row, InvoiceItems());
  Export(42);

  EXPECT_TRUE(ExportedFiles().empty());
  EXPECT_EQ(host->runSqlLog(), std::vector<std::string>{"IF @@TRANCOUNT > 0 ROLLBACK TRAN"});
  const auto entries = Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].stav, TAkceList::StError);
  EXPECT_EQ(entries[0].doklad, "FV2600123");
  // No last-line addition in this format; no file is left, so none is named.
  EXPECT_EQ(entries[0].popis, "Hodnotu sloupce SumaValBezDPH (NULL) nelze převést na číslo.");
}

TEST_F(Vda4906Export, NoPartyIdCheck) {
  TRow row = InvoiceRow(dir);
  SetColumn(row, "OdetteIDOdb", "");
  SetColumn(row, "OdetteIDDod", "");
  SetColumn(row, "DodIBAN", "");
  AnswerDocument(42, row, InvoiceItems());
  Export(42);
  ASSERT_EQ(Entries().size(), 1u);
  EXPECT_EQ(Entries()[0].stav, TAkceList::StOk);
}

}  // namespace
