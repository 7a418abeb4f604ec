// INVOIC D01B for Sportisimo exported through vodovi-sim from a fresh
// database: a euro invoice and a CZK credit note to the exact ISO 8859-2
// interchanges (Czech letters of values written as stored keep their bytes).
#include "EdifactOnHostFixture.h"
#include "InvoiceD01BData.h"
#include "testing/SegmentLines.h"

namespace {

const std::string kBuyer = "NAD+BY+401::91++SPORTISIMO s.r.o.+Ke Kopanine 421+Tuchomerice++252 67'";
const std::vector<std::string> kParties = {
    kBuyer,
    "RFF+VA:CZ26871320'",
    "RFF+GN:26871320'",
    "NAD+DP+SB47102::9'",
    "NAD+IV+SB47102::9'",
    "NAD+SU+SB47102::92++Kovarna Stastny - vykovky s.r.o.+Prumyslova 1234/7+Uhersky Brod++688 01'",
    "RFF+VA:CZ26871319'",
    "RFF+GN:26871319'",
};

// Invoice FE2600125: the order number as stored, its č as ISO 8859-2 byte E8,
// its en dash in its ASCII form "-"; typographic quotes as ,, and ".
const std::vector<std::string> kSportisimoInvoice = Concat({
    {"UNA:+.? '",
     "UNB+UNOD:3+O0013004711:14+8590000000401:14+270104:0705+FE2600125'",
     "UNH+FE2600125+INVOIC:D:01B:UN:EAN011'",
     "BGM+380+FE2600125+9'",
     "DTM+137:20261211:102'",
     "DTM+325:20261211:102'",
     "ALI+CZ'",
     "FTX+AAI+++Dodavka ,,na sklad\"?: paleta 1/2; fakturujeme 100 %'",
     "FTX+ZZZ+++Prevzal?: Jan Novak'",
     "RFF+ON:OBJ/2026-\xE8.88:'",
     "RFF+DQ:DL2600079:'",
     "DTM+171:20261205:102'"},
    kParties,
    {"CUX+2:EUR:4:2+3:CZK:10E+25.125'",
     "DTM+134:20261209:102'",
     "PAT+3'",
     "DTM+13:20270110:102'",
     // goods item with the buyer's own bar code
     "LIN+1++8594000000301:SRV'",
     "PIA+1++KRY-3310:SA'",
     "IMD+F+ANM+::9:Kryt prevodovky 3?:1 ,,Sport\" ?+ tesne'",
     "QTY+47:10.000'",
     "MOA+203:90.00'",
     "PRI+AAB:10.00'",
     "PRI+AAA:9.00'",
     "TAX+7+VAT+++:::21.00'",
     "MOA+124:18.90'",
     // goods item without bar code, VAT rate or delivery note
     "LIN+2++:SRV'",
     "PIA+1++HRD-0815:SA'",
     "IMD+F+ANM+::9:Hridel o20 mm'",
     "QTY+47:2.500'",
     "MOA+203:100.00'",
     "PRI+AAB:40.00'",
     "PRI+AAA:40.00'",
     // text item
     "LIN+3++:SRV'",
     "PIA+1++Montaz:SA'",
     "IMD+F+ANM+::9:Montaz na miste (2 h)'",
     "QTY+47:2.000'",
     "MOA+203:40.00'",
     "PRI+AAB:20.00'",
     "PRI+AAA:20.00'",
     "TAX+7+VAT+++:::21.00'",
     "MOA+124:8.40'",
     "UNS+S'",
     "CNT+2:3'",
     "MOA+86:257.30'",
     "MOA+79:230.00'",
     "MOA+125:230.00'",
     "MOA+176:27.30'",
     "MOA+9:257.30'",
     // zero and reduced rate absent, standard rate present
     "TAX+7+VAT+++0:::0.00'",
     "MOA+124:0.00'",
     "MOA+125:0.00'",
     "TAX+7+VAT+++1:::0.00'",
     "MOA+124:0.00'",
     "MOA+125:0.00'",
     "TAX+7+VAT+++2:::21.00'",
     "MOA+124:27.30'",
     "MOA+125:130.00'",
     "UNT+64+FE2600125'",
     "UNZ+1+FE2600125'"},
});

// Credit note DB2600010 in CZK: empty note texts still written, no order or delivery note.
const std::vector<std::string> kSportisimoCreditNote = Concat({
    {"UNA:+.? '",
     "UNB+UNOD:3+O0013004711:14+8590000000401:14+270104:0705+DB2600010'",
     "UNH+DB2600010+INVOIC:D:01B:UN:EAN011'",
     "BGM+381+DB2600010+9'",
     "DTM+137:20261212:102'",
     "DTM+325:20261212:102'",
     "ALI+CZ'",
     "FTX+AAI+++'",
     "FTX+ZZZ+++'"},
    kParties,
    {"CUX+2:CZK:4'",
     "LIN+1++8594000000301:SRV'",
     "PIA+1++KRY-3310:SA'",
     "IMD+F+ANM+::9:Kryt prevodovky - vraceni'",
     "QTY+47:1.000'",
     "MOA+203:250.00'",
     "PRI+AAB:250.00'",
     "PRI+AAA:250.00'",
     "TAX+7+VAT+++:::21.00'",
     "MOA+124:52.50'",
     "UNS+S'",
     "CNT+2:1'",
     "MOA+86:302.50'",
     "MOA+79:250.00'",
     "MOA+125:250.00'",
     "MOA+176:52.50'",
     "MOA+9:302.50'",
     "TAX+7+VAT+++0:::0.00'",
     "MOA+124:0.00'",
     "MOA+125:0.00'",
     "TAX+7+VAT+++1:::0.00'",
     "MOA+124:0.00'",
     "MOA+125:0.00'",
     "TAX+7+VAT+++2:::21.00'",
     "MOA+124:52.50'",
     "MOA+125:250.00'",
     "UNT+42+DB2600010'",
     "UNZ+1+DB2600010'"},
});

}  // namespace

TEST_F(EdifactOnHost, SportisimoExportsInvoiceAndCreditNote) {
  Sql(InvoiceD01BData(401, 4));

  ExpectExportedOneByOne(401, {{"FE2600125", "401_00042_FE2600125.GlobInvoice", kSportisimoInvoice, "42"},
                              {"DB2600010", "401_00043_DB2600010.GlobInvoice", kSportisimoCreditNote, "43"}});
  EXPECT_EQ(FilesWritten().size(), 2u);
}

TEST_F(EdifactOnHost, SportisimoWritesOneLineWhenTheBuyerAsksForIt) {
  Sql(InvoiceD01BData(401, 4));
  Sql("UPDATE e SET _OdstranitCRLF=1 FROM TabCisOrg_EXT e INNER JOIN TabCisOrg o ON o.ID=e.ID WHERE o.CisloOrg=401");

  ASSERT_EQ(Export({"DB2600010"}).exitCode, 0);
  std::string oneLine;
  for (const auto& segment : kSportisimoCreditNote) oneLine += segment;
  const std::string bytes = Bytes(edi_ / "401_00042_DB2600010.GlobInvoice");
  EXPECT_EQ(bytes, oneLine);
  EXPECT_TRUE(EdifactValid(bytes));
}
