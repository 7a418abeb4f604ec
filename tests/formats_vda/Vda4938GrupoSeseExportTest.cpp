// VDA 4938 interchange for Grupo Sese exported through the scripted host: four
// decimals, one VAT group, no PRI+AAA and no FTX+TXD; the CZK invoice carries
// UNT 59. The documents are those of the general form's tests.
#include <gtest/gtest.h>

#include <type_traits>

#include "ExportTestHost.h"
#include "Vda4938TestData.h"
#include "export/EdifactChecker.h"
#include "export/formats/pcuExportFVDA_4938.h"
#include "export/formats/pcuExportFVDA_4938_GrupoSese.h"

namespace {

static_assert(!std::is_base_of_v<TExportFVDA_4938, TExportFVDA_4938_GrupoSese>,
              "the Grupo Sese form is a class of its own");

class Vda4938GrupoSeseExport : public ExportTestHost {
 protected:
  void Export(int id) {
    TExportFVDA_4938_GrupoSese exporter(vodovi, al.get());
    exporter.ActionExportEdi(id);
  }
};

TEST_F(Vda4938GrupoSeseExport, CzkInvoiceWithThreeRatedItems) {
  AnswerDocument(42, Vda4938InvoiceRow(dir), Vda4938InvoiceItems(false));
  Export(42);

  const std::vector<std::string> expected = Concat({
      Vda4938InvoiceHeader(),
      {
          "LIN+1++5E0-853-601:IN'",
          "PIA+1+5E0-853-601:SA'",
          "IMD+++:::Lista dveri predni'",
          "QTY+47:10.000:PCE'",  // the quantity keeps three decimals
          "ALI+CZ'",
          "MOA+203:1500.0000:CZK'",
          "MOA+38:1500.0000:CZK'",
          "PRI+AAB:160.0000:::1:PCE'",
          "RFF+AAU:FV2600042'",
          "DTM+171:20261210:102'",
          "TAX+7+VAT+++:::21.0000'",
          kVda4938NadSt,
          "LIN+2++ABCDEFGHIJ0123456789ABCDEFGHIJ01234:IN'",
          "PIA+1+ABCDEFGHIJ0123456789ABCDEFGHIJ01234:SA'",
          "IMD+++:::Sroub M8?:20 ?+ podlozka'",
          "QTY+47:2.500:KGM'",
          "ALI+CZ'",
          "MOA+203:1234.5000:CZK'",
          "MOA+38:1234.5000:CZK'",
          "PRI+AAB:500.0000:::1:KGM'",
          "RFF+AAU:FV2600042'",
          "DTM+171:20261210:102'",
          "TAX+7+VAT+++:::21.0000'",
          kVda4938NadSt,
          "LIN+0++Doprava:IN'",
          "PIA+1+Doprava:SA'",
          "IMD+++:::Doprava zbozi'",
          "QTY+47:1.000:C62'",
          "ALI+CZ'",
          "MOA+203:300.0000:CZK'",
          "MOA+38:300.0000:CZK'",
          "PRI+AAB:300.0000:::1:C62'",
          "RFF+AAU:FV2600042'",
          "DTM+171:20261210:102'",
          "TAX+7+VAT+++:::21.0000'",
          kVda4938NadSt,
      },
      {
          "UNS+S'",
          "CNT+2:3'",
          "MOA+77:3672.0000:CZK'",
          "MOA+125:3034.5000:CZK'",
          "MOA+176:637.2500:CZK'",
          "MOA+79:3034.5000:CZK'",
          // The single VAT group, from the zero-rate columns.
          "TAX+7+VAT+++:::0.0000'",
          "MOA+124:0.0000:CZK'",
          "MOA+125:0.0000:CZK'",
          // 13 segments UNH to FII, 12 per item, 9 UNS to the last MOA, and UNT.
          "UNT+59+FV2600042'",
          "UNZ+1+FV2600042'",
      },
  });
  const std::string bytes = OnlyFileBytes();
  EXPECT_EQ(bytes, JoinCrLf(expected));
  ExpectCannedColumnsSelected();
  EXPECT_TRUE(EdifactValid(bytes));
  const std::string file = dir + "/VDA_1234_00007_FV2600042.edi";
  EXPECT_EQ(ExportedFiles().at(0), file);
  ASSERT_EQ(Entries().size(), 1u);
  EXPECT_EQ(Entries()[0].stav, TAkceList::StOk);
  EXPECT_EQ(Entries()[0].popis, "Exportováno jako soubor '" + file + "'.");
  ASSERT_EQ(host->runSqlLog().size(), 2u);  // the stamp, then the commit
  EXPECT_NE(host->runSqlLog()[0].find("SELECT @IDOrg=501, @NumMsg=7, @IDDoklad=42 "), std::string::npos);
}

TEST_F(Vda4938GrupoSeseExport, EurCreditNoteWithZeroRateItemItemWithoutRateAndTextItem) {
  AnswerDocument(43, Vda4938CreditNoteRow(dir), Vda4938CreditNoteItems(false));
  Export(43);

  const std::vector<std::string> expected = Concat({
      Vda4938CreditNoteHeader(),
      {
          // Rate 0 writes no FTX+TXD here, whatever the note.
          "LIN+10++4711-A:IN'",
          "PIA+1+4711-A:SA'",
          "IMD+++:::Vratka obalu'",
          "QTY+47:-2.000:PCE'",
          "ALI+CZ'",
          "MOA+203:-200.0000:EUR'",
          "MOA+38:-200.0000:EUR'",
          "PRI+AAB:100.0000:::1:PCE'",
          "RFF+AAU:DV2600007'",
          "DTM+171:20261211:102'",
          "RFF+ON:PO 4711:'",
          "TAX+7+VAT+++:::0.0000'",
          kVda4938NadSt,
          "LIN+20++4711-B:IN'",
          "PIA+1+4711-B:SA'",
          "IMD+++:::Sleva za kvalitu'",
          "QTY+47:-1.000:C62'",
          "ALI+CZ'",
          "MOA+203:-100.0000:EUR'",
          "MOA+38:-100.0000:EUR'",
          "PRI+AAB:100.0000:::1:C62'",
          "RFF+AAU:DV2600007'",
          "DTM+171:20261211:102'",
          "RFF+ON:PO 4711:'",
          kVda4938NadSt,
          "LIN+0++Poplatek:IN'",
          "PIA+1+Poplatek:SA'",
          "IMD+++:::'",
          "QTY+47:1.000:C62'",
          "ALI+CZ'",
          "MOA+203:-20.5000:EUR'",
          "MOA+38:-20.5000:EUR'",
          "PRI+AAB:-20.5000:::1:C62'",
          "RFF+AAU:DV2600007'",
          "DTM+171:20261211:102'",
          "RFF+ON:PO 4711:'",
          "TAX+7+VAT+++:::0.0000'",
          kVda4938NadSt,
      },
      {
          "UNS+S'",
          "CNT+2:3'",
          "MOA+77:-320.5000:EUR'",
          "MOA+125:-320.5000:EUR'",
          "MOA+176:0.0000:EUR'",
          "MOA+79:-320.5000:EUR'",
          "TAX+7+VAT+++:::0.0000'",
          "MOA+124:0.0000:EUR'",
          "MOA+125:-220.5000:EUR'",
          // 15 segments UNH to FII, 13 + 12 + 13 item segments, 9 summary, UNT.
          "UNT+63+DV2600007'",
          "UNZ+1+DV2600007'",
      },
  });
  const std::string bytes = OnlyFileBytes();
  EXPECT_EQ(bytes, JoinCrLf(expected));
  ExpectCannedColumnsSelected();
  EXPECT_TRUE(EdifactValid(bytes));
  EXPECT_EQ(ExportedFiles().at(0), dir + "/1234_00001_DV2600007.GlobInvoice");
}

TEST_F(Vda4938GrupoSeseExport, AFailureReportsTheLastBuiltSegment) {
  TRow row = Vda4938InvoiceRow(dir);
  SetColumn(row, "DatumVystaveniFaktury", "není datum");
  AnswerDocument(42, row, Vda4938InvoiceItems(false));
  Export(42);

  EXPECT_TRUE(ExportedFiles().empty());
  EXPECT_EQ(host->runSqlLog(), std::vector<std::string>{"IF @@TRANCOUNT > 0 ROLLBACK TRAN"});
  ASSERT_EQ(Entries().size(), 1u);
  EXPECT_EQ(Entries()[0].stav, TAkceList::StError);
  EXPECT_EQ(Entries()[0].popis,
            "Hodnotu sloupce DatumVystaveniFaktury ('není datum') nelze převést na datum. "
            "Poslední řádek :BGM+380+FV2600042+9'");
}

TEST_F(Vda4938GrupoSeseExport, ItemQueryHasNoItemNoteColumn) {
  AnswerDocument(42, Vda4938InvoiceRow(dir), Vda4938InvoiceItems(false));
  Export(42);
  const auto queries = ReadQueries();
  ASSERT_EQ(queries.size(), 2u);
  EXPECT_EQ(queries[1].find("FtxTxt"), std::string::npos);
  EXPECT_NE(queries[1].find("UNION ALL"), std::string::npos);
}

}  // namespace
