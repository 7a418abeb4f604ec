// VDA 4938 and its Grupo Sese form from a fresh host database to the file: ISO 8859-1
// interchanges that pass the EDIFACT checker, the worked example's UNT counts (68 and
// 59) on a CZK invoice with three rated items, and EUR credit notes with an order
// number, goods type, an exempt item and an item without VAT rate.
#include <string>

#include "VdaHostFixture.h"
#include "export/EdifactChecker.h"

namespace {

// Names written as stored keep the Latin-1 letters (í, ý, é) and lose the others (Š, ť).
const std::string kSupplier = "Stroj\xEDrna Stastn\xFD s.r.o.";
const std::string kSeller = "NAD+SE+SB471::92++" + kSupplier + "+Prumyslova 1482/7+Uhersky Brod++688 01+CZ'";
const std::string kBrose = "302::91++Brose CZ spol. s r.o.+Prumyslova 2?'A+Koprivnice++742 21+CZ'";
// The street of 37 characters is cut to 35 before º becomes "??".
const std::string kSese = "303::91++Grupo Ses\xE9 S.A.+Poligono Industrial Malpica, C/E n??+Zaragoza++50016+ES'";
const std::string kFiiCzk = "FII+RH+107-4455660217/0100:" + kSupplier + "+:::::17:Komercni banka, a.s.'";
const std::string kFiiEur = "FII+RH+281547930/0300:" + kSupplier + "+:::::17:Ceskoslovenska obchodni banka, a. s.'";

std::vector<std::string> Header(const std::string& pz, const std::string& receiver, const std::string& buyer,
                                 const std::string& buyerVat, bool creditNote, const std::string& note) {
  std::vector<std::string> h = {
      "UNA:+.? '",
      "UNB+UNOC:3+O0013004711+" + receiver + "+261214:0930+" + pz + "'",
      "UNH+" + pz + "+INVOIC:D:07A:UN:GAVA10'",
      std::string("BGM+") + (creditNote ? "381" : "380") + "+" + pz + "+9'",
      std::string("DTM+137:") + (creditNote ? "20261212" : "20261211") + ":102'",
      "DTM+1:20261214:102'",
      "FTX+AAI+++" + note + "'",
  };
  if (creditNote) h.push_back("GEI+PM+::272'");
  h.insert(h.end(), {"NAD+BY+" + buyer, "RFF+VA:" + buyerVat + "'", "NAD+ST+" + buyer, kSeller, "RFF+VA:CZ25512345'"});
  if (creditNote)
    h.insert(h.end(), {"CUX+2:EUR:4+3:CZK:11+25.125'", "DTM+134:20261211:102'", "PYT+1'", kFiiEur});
  else
    h.insert(h.end(), {"CUX+2:CZK:4'", "PYT+1'", kFiiCzk});
  return h;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class Vda4938EndToEnd : public VdaHostTest {
 protected:
  std::string ExportOne(const std::string& pz, const std::string& folder, const std::string& file) {
    const SimRun r = Export({pz});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Exportováno jako soubor '" + (root / "out" / folder / file).string() + "'."),
              std::string::npos)
        << r.out;
    EXPECT_EQ(FileNames(folder), std::vector<std::string>{file});
    return FileBytes(folder, file);
  }
};

TEST_F(Vda4938EndToEnd, CzkInvoiceWithThreeRatedItemsCountsSixtyEight) {
  const std::string st = "NAD+ST+" + kBrose;
  const std::string expected = CrLf(
      Header("FV2600124", "O0013000106", kBrose, "CZ26813820", false,
             // The note's CR LF became a space; service characters released, # and ? alike.
             "Dodavka dle obj. c. 5?+6?: ?'expres?' ??") +
      std::vector<std::string>{
          // No part-number source: the registration number.
          "LIN+1++3Q0-807-221:IN'", "PIA+1+3Q0-807-221:SA'", "IMD+++:::Drzak narazniku predni'",
          "QTY+47:40.000:PCE'", "ALI+CZ'", "MOA+203:12152.00:CZK'", "MOA+38:12152.00:CZK'",
          "PRI+AAA:303.80:::1:PCE'", "PRI+AAB:310.00:::1:PCE'", "RFF+AAU:FV2600124'", "DTM+171:20261211:102'",
          "TAX+7+VAT+++:::21.00'", st,
          // A unit without EDI code is C62.
          "LIN+2++TES-4711:IN'", "PIA+1+TES-4711:SA'", "IMD+++:::Tesneni dveri \"Komfort\"'", "QTY+47:12.500:C62'",
          "ALI+CZ'", "MOA+203:1050.00:CZK'", "MOA+38:1050.00:CZK'", "PRI+AAA:84.00:::1:C62'",
          "PRI+AAB:84.00:::1:C62'", "RFF+AAU:FV2600124'", "DTM+171:20261211:102'", "TAX+7+VAT+++:::12.00'", st,
          // The text item: its description as part number, its note as name.
          "LIN+3++Montaz:IN'", "PIA+1+Montaz:SA'", "IMD+++:::Montaz u zakaznika'", "QTY+47:2.000:HUR'", "ALI+CZ'",
          "MOA+203:1300.00:CZK'", "MOA+38:1300.00:CZK'", "PRI+AAA:650.00:::1:HUR'", "PRI+AAB:650.00:::1:HUR'",
          "RFF+AAU:FV2600124'", "DTM+171:20261211:102'", "TAX+7+VAT+++:::21.00'", st,
          "UNS+S'", "CNT+2:3'", "MOA+77:17453.00:CZK'", "MOA+125:14502.00:CZK'", "MOA+176:2950.92:CZK'",
          "MOA+79:14502.00:CZK'",
          // The zero-rate group is missing from the document and written with zeros.
          "TAX+7+VAT+++:::0.00'", "MOA+124:0.00:CZK'", "MOA+125:0.00:CZK'",
          "TAX+7+VAT+++:::12.00'", "MOA+124:126.00:CZK'", "MOA+125:1050.00:CZK'",
          "TAX+7+VAT+++2:::21.00'", "MOA+124:2824.92:CZK'", "MOA+125:13452.00:CZK'",
          // 13 segments from UNH to FII, 13 per item, 15 in the summary and UNT itself.
          "UNT+68+FV2600124'", "UNZ+1+FV2600124'"});
  const std::string bytes = ExportOne("FV2600124", "vda4938", "302_00042_FV2600124.edi");
  EXPECT_EQ(bytes, expected);
  EXPECT_TRUE(EdifactValid(bytes));
  EXPECT_EQ(Ids("SELECT _EdiFV_NumMsg FROM TabCisOrg_EXT e JOIN TabCisOrg o ON o.ID = e.ID WHERE o.CisloOrg = 302"),
            "42\n");
  EXPECT_EQ(Ids("SELECT CONVERT(varchar(19), _DatumExpEDI, 120) FROM TabDokladyZbozi_EXT WHERE ID = " +
                DocumentId("FV2600124")),
            "2026-12-14 09:30:00\n");
}

TEST_F(Vda4938EndToEnd, EurCreditNoteWithOrderExemptItemAndItemWithoutRate) {
  const std::string st = "NAD+ST+" + kBrose;
  const std::string expected = CrLf(
      Header("DV2600010", "O0013000106", kBrose, "CZ26813820", true, "") +
      std::vector<std::string>{
          // The exempt item carries its note in FTX+TXD (§ is outside level B).
          "LIN+1++M8X20-ZN:IN'", "PIA+1+M8X20-ZN:SA'", "IMD+++:::Sroub M8?:20?+podlozka'", "QTY+47:2.500:C62'",
          "ALI+CZ'", "FTX+TXD+++Osvobozeno dle ?? 64'", "MOA+203:10.00:EUR'", "MOA+38:10.00:EUR'",
          "PRI+AAA:4.00:::1:C62'", "PRI+AAB:4.20:::1:C62'", "RFF+AAU:DV2600010'", "DTM+171:20261212:102'",
          "RFF+ON:PO-2026/4471:'", "TAX+7+VAT+++:::0.00'", st,
          // No rate: neither FTX+TXD nor TAX; no note: an empty name.
          "LIN+2++Vratny obal:IN'", "PIA+1+Vratny obal:SA'", "IMD+++:::'", "QTY+47:1.000:C62'", "ALI+CZ'",
          "MOA+203:5.50:EUR'", "MOA+38:5.50:EUR'", "PRI+AAA:5.50:::1:C62'", "PRI+AAB:5.50:::1:C62'",
          "RFF+AAU:DV2600010'", "DTM+171:20261212:102'", "RFF+ON:PO-2026/4471:'", st,
          "UNS+S'", "CNT+2:2'", "MOA+77:15.50:EUR'", "MOA+125:15.50:EUR'", "MOA+176:0.00:EUR'", "MOA+79:15.50:EUR'",
          "TAX+7+VAT+++:::0.00'", "MOA+124:0.00:EUR'", "MOA+125:10.00:EUR'",
          "TAX+7+VAT+++:::0.00'", "MOA+124:0.00:EUR'", "MOA+125:0.00:EUR'",
          "TAX+7+VAT+++2:::0.00'", "MOA+124:0.00:EUR'", "MOA+125:0.00:EUR'",
          "UNT+59+DV2600010'", "UNZ+1+DV2600010'"});
  const std::string bytes = ExportOne("DV2600010", "vda4938", "302_00042_DV2600010.edi");
  EXPECT_EQ(bytes, expected);
  EXPECT_TRUE(EdifactValid(bytes));
}

TEST_F(Vda4938EndToEnd, GrupoSeseCzkInvoiceWithThreeRatedItemsCountsFiftyNine) {
  const std::string st = "NAD+ST+" + kSese;
  const std::string expected = CrLf(
      Header("FV2600125", "O0013000303", kSese, "ESA50123456", false, "Objednavka c. 88/2026") +
      std::vector<std::string>{
          // Part numbers from SKP; four decimals, no PRI+AAA.
          "LIN+1++8708 10:IN'", "PIA+1+8708 10:SA'", "IMD+++:::Drzak narazniku predni'", "QTY+47:40.000:PCE'",
          "ALI+CZ'", "MOA+203:12152.0000:CZK'", "MOA+38:12152.0000:CZK'", "PRI+AAB:310.0000:::1:PCE'",
          "RFF+AAU:FV2600125'", "DTM+171:20261211:102'", "TAX+7+VAT+++:::21.0000'", st,
          "LIN+2++4016 93:IN'", "PIA+1+4016 93:SA'", "IMD+++:::Tesneni dveri \"Komfort\"'", "QTY+47:12.500:C62'",
          "ALI+CZ'", "MOA+203:1050.0000:CZK'", "MOA+38:1050.0000:CZK'", "PRI+AAB:84.0000:::1:C62'",
          "RFF+AAU:FV2600125'", "DTM+171:20261211:102'", "TAX+7+VAT+++:::12.0000'", st,
          "LIN+3++Montaz:IN'", "PIA+1+Montaz:SA'", "IMD+++:::Montaz u zakaznika'", "QTY+47:2.000:HUR'", "ALI+CZ'",
          "MOA+203:1300.0000:CZK'", "MOA+38:1300.0000:CZK'", "PRI+AAB:650.0000:::1:HUR'", "RFF+AAU:FV2600125'",
          "DTM+171:20261211:102'", "TAX+7+VAT+++:::21.0000'", st,
          "UNS+S'", "CNT+2:3'", "MOA+77:17453.0000:CZK'", "MOA+125:14502.0000:CZK'", "MOA+176:2950.9200:CZK'",
          "MOA+79:14502.0000:CZK'",
          // One VAT group only, from the zero-rate columns.
          "TAX+7+VAT+++:::0.0000'", "MOA+124:0.0000:CZK'", "MOA+125:0.0000:CZK'",
          // 13 segments from UNH to FII, 12 per item, 9 in the summary and UNT itself.
          "UNT+59+FV2600125'", "UNZ+1+FV2600125'"});
  // The counter stood at 99999: the message is number 1 and the extension the default one.
  const std::string bytes = ExportOne("FV2600125", "sese", "303_00001_FV2600125.GlobInvoice");
  EXPECT_EQ(bytes, expected);
  EXPECT_TRUE(EdifactValid(bytes));
  EXPECT_EQ(Ids("SELECT _EdiFV_NumMsg FROM TabCisOrg_EXT e JOIN TabCisOrg o ON o.ID = e.ID WHERE o.CisloOrg = 303"),
            "1\n");
}

TEST_F(Vda4938EndToEnd, GrupoSeseEurCreditNote) {
  const std::string st = "NAD+ST+" + kSese;
  const std::string expected = CrLf(
      Header("DV2600011", "O0013000303", kSese, "ESA50123456", true, "") +
      std::vector<std::string>{
          // An exempt item writes no FTX+TXD here; its rate still gets TAX.
          "LIN+1++7318 15:IN'", "PIA+1+7318 15:SA'", "IMD+++:::Sroub M8?:20?+podlozka'", "QTY+47:2.500:C62'",
          "ALI+CZ'", "MOA+203:10.0000:EUR'", "MOA+38:10.0000:EUR'", "PRI+AAB:4.2000:::1:C62'",
          "RFF+AAU:DV2600011'", "DTM+171:20261212:102'", "RFF+ON:PO-2026/4471:'", "TAX+7+VAT+++:::0.0000'", st,
          "LIN+2++Vratny obal:IN'", "PIA+1+Vratny obal:SA'", "IMD+++:::'", "QTY+47:1.000:C62'", "ALI+CZ'",
          "MOA+203:5.5000:EUR'", "MOA+38:5.5000:EUR'", "PRI+AAB:5.5000:::1:C62'", "RFF+AAU:DV2600011'",
          "DTM+171:20261212:102'", "RFF+ON:PO-2026/4471:'", st,
          "UNS+S'", "CNT+2:2'", "MOA+77:15.5000:EUR'", "MOA+125:15.5000:EUR'", "MOA+176:0.0000:EUR'",
          "MOA+79:15.5000:EUR'", "TAX+7+VAT+++:::0.0000'", "MOA+124:0.0000:EUR'", "MOA+125:10.0000:EUR'",
          "UNT+50+DV2600011'", "UNZ+1+DV2600011'"});
  const std::string bytes = ExportOne("DV2600011", "sese", "303_00001_DV2600011.GlobInvoice");
  EXPECT_EQ(bytes, expected);
  EXPECT_TRUE(EdifactValid(bytes));
}

}  // namespace
