// VDA 4938 invoice interchange exported through the scripted host: the exact
// bytes of a CZK invoice (UNT 68) and a EUR credit note, the error line with
// the last built segment, and one-line output.
#include <gtest/gtest.h>

#include "ExportTestHost.h"
#include "export/EdifactChecker.h"
#include "Vda4938TestData.h"
#include "export/formats/pcuExportFVDA_4938.h"

namespace {

class Vda4938Export : public ExportTestHost {
 protected:
  void Export(int id) {
    TExportFVDA_4938 exporter(vodovi, al.get());
    exporter.ActionExportEdi(id);
  }
};

TEST_F(Vda4938Export, CzkInvoiceWithThreeRatedItems) {
  AnswerDocument(42, Vda4938InvoiceRow(dir), Vda4938InvoiceItems());
  Export(42);

  const std::vector<std::string> expected = Concat({
      Vda4938InvoiceHeader(),
      {
          "LIN+1++5E0-853-601:IN'",
          "PIA+1+5E0-853-601:SA'",
          "IMD+++:::Lista dveri predni'",
          "QTY+47:10.000:PCE'",
          "ALI+CZ'",
          "MOA+203:1500.00:CZK'",
          "MOA+38:1500.00:CZK'",
          "PRI+AAA:150.00:::1:PCE'",
          "PRI+AAB:160.00:::1:PCE'",
          "RFF+AAU:FV2600042'",
          "DTM+171:20261210:102'",
          "TAX+7+VAT+++:::21.00'",
          kVda4938NadSt,
          // The part number is cut to 35 characters.
          "LIN+2++ABCDEFGHIJ0123456789ABCDEFGHIJ01234:IN'",
          "PIA+1+ABCDEFGHIJ0123456789ABCDEFGHIJ01234:SA'",
          "IMD+++:::Sroub M8?:20 ?+ podlozka'",
          "QTY+47:2.500:KGM'",
          "ALI+CZ'",
          "MOA+203:1234.50:CZK'",
          "MOA+38:1234.50:CZK'",
          "PRI+AAA:493.80:::1:KGM'",
          "PRI+AAB:500.00:::1:KGM'",
          "RFF+AAU:FV2600042'",
          "DTM+171:20261210:102'",
          "TAX+7+VAT+++:::21.00'",
          kVda4938NadSt,
          "LIN+0++Doprava:IN'",
          "PIA+1+Doprava:SA'",
          "IMD+++:::Doprava zbozi'",
          "QTY+47:1.000:C62'",
          "ALI+CZ'",
          "MOA+203:300.00:CZK'",
          "MOA+38:300.00:CZK'",
          "PRI+AAA:300.00:::1:C62'",
          "PRI+AAB:300.00:::1:C62'",
          "RFF+AAU:FV2600042'",
          "DTM+171:20261210:102'",
          "TAX+7+VAT+++:::21.00'",
          kVda4938NadSt,
      },
      {
          "UNS+S'",
          "CNT+2:3'",
          "MOA+77:3672.00:CZK'",
          "MOA+125:3034.50:CZK'",
          "MOA+176:637.25:CZK'",
          "MOA+79:3034.50:CZK'",
          // The zero-rate and reduced-rate groups are written although missing.
          "TAX+7+VAT+++:::0.00'",
          "MOA+124:0.00:CZK'",
          "MOA+125:0.00:CZK'",
          "TAX+7+VAT+++:::0.00'",
          "MOA+124:0.00:CZK'",
          "MOA+125:0.00:CZK'",
          "TAX+7+VAT+++2:::21.00'",
          "MOA+124:637.25:CZK'",
          "MOA+125:3034.50:CZK'",
          // 13 segments UNH to FII, 13 per item, 15 UNS to the last MOA, and UNT.
          "UNT+68+FV2600042'",
          "UNZ+1+FV2600042'",
      },
  });
  const std::string bytes = OnlyFileBytes();
  EXPECT_EQ(bytes, JoinCrLf(expected));
  ExpectCannedColumnsSelected();
  EXPECT_TRUE(EdifactValid(bytes));
  const std::string file = dir + "/VDA_1234_00007_FV2600042.edi";
  EXPECT_EQ(ExportedFiles().at(0), file);

  ASSERT_EQ(host->runSqlLog().size(), 2u);  // the stamp, then the commit
  EXPECT_NE(host->runSqlLog()[0].find("SELECT @IDOrg=501, @NumMsg=7, @IDDoklad=42 "), std::string::npos);
  const auto entries = Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].stav, TAkceList::StOk);
  EXPECT_EQ(entries[0].doklad, "FV2600042");
  EXPECT_EQ(entries[0].popis, "Exportováno jako soubor '" + file + "'.");
}

TEST_F(Vda4938Export, EurCreditNoteWithZeroRateItemItemWithoutRateAndTextItem) {
  AnswerDocument(43, Vda4938CreditNoteRow(dir), Vda4938CreditNoteItems());
  Export(43);

  const std::vector<std::string> expected = Concat({
      Vda4938CreditNoteHeader(),
      {
          "LIN+10++4711-A:IN'",
          "PIA+1+4711-A:SA'",
          "IMD+++:::Vratka obalu'",
          "QTY+47:-2.000:PCE'",
          "ALI+CZ'",
          // Rate 0: the note as FTX+TXD; "§" is outside level B.
          "FTX+TXD+++Osvobozeno dle ??64'",
          "MOA+203:-200.00:EUR'",
          "MOA+38:-200.00:EUR'",
          "PRI+AAA:100.00:::1:PCE'",
          "PRI+AAB:100.00:::1:PCE'",
          "RFF+AAU:DV2600007'",
          "DTM+171:20261211:102'",
          "RFF+ON:PO 4711:'",
          "TAX+7+VAT+++:::0.00'",
          kVda4938NadSt,
          // No rate: neither FTX+TXD nor TAX.
          "LIN+20++4711-B:IN'",
          "PIA+1+4711-B:SA'",
          "IMD+++:::Sleva za kvalitu'",
          "QTY+47:-1.000:C62'",
          "ALI+CZ'",
          "MOA+203:-100.00:EUR'",
          "MOA+38:-100.00:EUR'",
          "PRI+AAA:100.00:::1:C62'",
          "PRI+AAB:100.00:::1:C62'",
          "RFF+AAU:DV2600007'",
          "DTM+171:20261211:102'",
          "RFF+ON:PO 4711:'",
          kVda4938NadSt,
          // A zero-rate text item without note still writes FTX+TXD.
          "LIN+0++Poplatek:IN'",
          "PIA+1+Poplatek:SA'",
          "IMD+++:::'",
          "QTY+47:1.000:C62'",
          "ALI+CZ'",
          "FTX+TXD+++'",
          "MOA+203:-20.50:EUR'",
          "MOA+38:-20.50:EUR'",
          "PRI+AAA:-20.50:::1:C62'",
          "PRI+AAB:-20.50:::1:C62'",
          "RFF+AAU:DV2600007'",
          "DTM+171:20261211:102'",
          "RFF+ON:PO 4711:'",
          "TAX+7+VAT+++:::0.00'",
          kVda4938NadSt,
      },
      {
          "UNS+S'",
          "CNT+2:3'",
          "MOA+77:-320.50:EUR'",
          "MOA+125:-320.50:EUR'",
          "MOA+176:0.00:EUR'",
          "MOA+79:-320.50:EUR'",
          "TAX+7+VAT+++:::0.00'",
          "MOA+124:0.00:EUR'",
          "MOA+125:-220.50:EUR'",
          "TAX+7+VAT+++:::0.00'",
          "MOA+124:0.00:EUR'",
          "MOA+125:0.00:EUR'",
          "TAX+7+VAT+++2:::0.00'",
          "MOA+124:0.00:EUR'",
          "MOA+125:0.00:EUR'",
          // 15 segments UNH to FII, 15 + 13 + 15 item segments, 15 summary, UNT.
          "UNT+74+DV2600007'",
          "UNZ+1+DV2600007'",
      },
  });
  const std::string bytes = OnlyFileBytes();
  EXPECT_EQ(bytes, JoinCrLf(expected));
  ExpectCannedColumnsSelected();
  EXPECT_TRUE(EdifactValid(bytes));
  // The counter 99999 starts again at 1.
  EXPECT_EQ(ExportedFiles().at(0), dir + "/1234_00001_DV2600007.GlobInvoice");
}

TEST_F(Vda4938Export, WithoutLineBreaksTheInterchangeIsOneLine) {
  TRow row = Vda4938InvoiceRow(dir);
  SetColumn(row, "OdstranitCRLF", 1);
  AnswerDocument(42, row, Vda4938InvoiceItems());
  Export(42);
  const std::string bytes = OnlyFileBytes();
  EXPECT_EQ(bytes.find_first_of("\r\n"), std::string::npos);
  EXPECT_TRUE(EdifactValid(bytes));
  EXPECT_EQ(bytes.substr(0, 18), "UNA:+.? 'UNB+UNOC:");
  EXPECT_EQ(bytes.substr(bytes.size() - 16), "UNZ+1+FV2600042'");
}

TEST_F(Vda4938Export, AFailureReportsTheLastBuiltSegment) {
  TRow row = Vda4938InvoiceRow(dir);
  SetColumn(row, "DatumVystaveniFaktury", Variant::null());
  AnswerDocument(42, row, Vda4938InvoiceItems());
  Export(42);

  EXPECT_TRUE(ExportedFiles().empty());
  EXPECT_EQ(host->runSqlLog(), std::vector<std::string>{"IF @@TRANCOUNT > 0 ROLLBACK TRAN"});
  const auto entries = Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].stav, TAkceList::StError);
  EXPECT_EQ(entries[0].popis, "Hodnotu sloupce DatumVystaveniFaktury ('') nelze převést na datum. "
                              "Poslední řádek :BGM+380+FV2600042+9'");
}

TEST_F(Vda4938Export, AFailureBeforeTheMessageHasNoLastSegment) {
  TRow row = Vda4938InvoiceRow(dir);
  SetColumn(row, "OdetteIDOdb", "");
  AnswerDocument(42, row, Vda4938InvoiceItems());
  Export(42);

  const auto entries = Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].stav, TAkceList::StError);
  EXPECT_EQ(entries[0].doklad, "FV2600042");  // named from the moment its row is read
  EXPECT_EQ(entries[0].popis, "Odběratel nemá vyplněno Odette ID v ext. atributech.");
}

}  // namespace
