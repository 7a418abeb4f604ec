// Porsche D07A invoices exported through vodovi-sim from a fresh database:
// both shapes of the host's call-off link and the variant of own company
// 70264518, in euros, with a goods item from a delivery note, one without VAT
// rate or delivery note and a text item.
#include "EdifactOnHostFixture.h"

namespace {

// One run of the parameterized invoice test: the first three members shape the host and its data,
// the last three are the values expected in the file for that shape. Segments that do not depend
// on the case are fixed in ExpectedPorsche.
struct PorscheCase {
  // Becomes the suffix of the test's name, so it has to be unique among the cases and free of
  // spaces and punctuation.
  const char* name;
  bool callOffColumn;    // TabPohybyZbozi_EXT._IDTermOdvolavky exists
  const char* ownIco;    // 70264518 selects the variant
  const char* sender;    // UNB sender
  const char* supplier;  // NAD+SE / NAD+SF
  // With the call-off link this is the contract's external number, K-5500123; without it, the
  // invoice's own NavaznaObjednavka, OBJ-4711.
  const char* order;     // RFF+ON
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PorscheCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const PorscheCase& c, std::ostream* os) { *os << c.name; }

// The third case differs from the first in the company number and the shortened identifiers:
// O0013004711 becomes O0013 and SB47102 becomes SB471. The variant is run without the call-off
// column.
const PorscheCase kCases[] = {
    {"WithoutCallOffLink", false, "26871319", "O0013004711", "SB47102", "OBJ-4711"},
    {"WithCallOffLink", true, "26871319", "O0013004711", "SB47102", "K-5500123"},
    {"Variant70264518", false, "70264518", "O0013", "SB471", "OBJ-4711"},
};

// A buyer of format 6 with message counter 7, a delivery note for the first
// item, a contract with the customer's article number and a call-off term;
// a CZK credit note without order number or note.
const char* kPorscheData = R"SQL(
DECLARE @org INT, @dl INT, @dlp INT, @fa INT, @p1 INT, @k INT, @o INT
INSERT TabCisOrg(CisloOrg, Nazev, DruhyNazev, UliceSCisly, Misto, PSC, IdZeme, DIC)
  VALUES(107, N'Porsche', N'Dr. Ing. h.c. F. Porsche AG', N'Porscheplatz 1', N'Stuttgart-Zuffenhausen', N'704 35', N'DE', N'DE147794196')
SET @org = SCOPE_IDENTITY()
INSERT TabCisOrg_EXT(ID, _formatExportInvoice, _EDIOdetteID, _EDIFV_DirectoryMsg, _EDIFV_NumMsg) VALUES(@org, 6, N'O0013000107', N'@EDI', 7)
INSERT TabParKontr(CisloOrg, CisloKontraktu, ExtCisloKontraktu) VALUES(107, N'K26-01', N'K-5500123')
SET @k = SCOPE_IDENTITY()
INSERT TabParPolKontr(IDKontrakt, IDKmenZbo, RegCis, ExtCisloZbozi) VALUES(@k, 1, N'KRY-3310', N'9A1.505.311')
INSERT TabOdvolavky(IDKontrakt, CisloOdvolavky) VALUES(@k, N'LAB-0042')
SET @o = SCOPE_IDENTITY()
INSERT TabTermOdvolavky(IDOdvolavky, PlanDodaniDo) VALUES(@o, '2026-12-20')
INSERT TabDokladyZbozi(DruhPohybuZbo, RadaDokladu, PoradoveCislo, ParovaciZnak, CisloOrg, DatPorizeni, Mena)
  VALUES(4, N'400', 77, N'DL2600077', 107, '2026-12-03T14:20:00', N'EUR')
SET @dl = SCOPE_IDENTITY()
INSERT TabPohybyZbozi(IDDoklad, DruhPohybuZbo, Poradi, IDZboSklad, Nazev1, MJ, Mnozstvi) VALUES(@dl, 4, 1, 1, N'Kryt převodovky', N'ks', 4)
SET @dlp = SCOPE_IDENTITY()
INSERT TabDokladyZbozi(DruhPohybuZbo, RadaDokladu, PoradoveCislo, ParovaciZnak, CisloOrg, IDBankSpoj, DatPorizeni, DUZP,
  Mena, Kurz, JednotkaMeny, DatumKurzu, NavaznaObjednavka, SazbaDPH, SumaValBezDPH, SumaVal, SumaValPoZao, SumaValPoZaoDPoh, Poznamka)
  VALUES(13, N'100', 123, N'FE2600123', 107, 1, '2026-12-10T08:15:00', '2026-12-10', N'EUR', 25.125, 1, '2026-12-09',
  N'OBJ-4711', 21, 160, 172.6, 172.6, 172.6, N'Zboží: 2 palety + 1 karton, "křehké"')
SET @fa = SCOPE_IDENTITY()
INSERT TabDokladyZbozi_EXT(ID, _FV_GEI_TypZbozi) VALUES(@fa, N'PM')
INSERT TabPohybyZbozi(IDDoklad, DruhPohybuZbo, Poradi, IDZboSklad, IDOldPolozka, Nazev1, MJ, Mnozstvi, SazbaDPH,
  JCbezDaniValPoS, JCsDPHVal, CCbezDaniVal, CCbezDaniValPoS)
  VALUES(@fa, 13, 1, 1, @dlp, N'Kryt převodovky L+P: typ ''B''?', N'ks', 4, 21, 12.5, 15.125, 50, 50)
SET @p1 = SCOPE_IDENTITY()
INSERT TabPohybyZbozi(IDDoklad, DruhPohybuZbo, Poradi, IDZboSklad, Nazev1, MJ, Mnozstvi, SazbaDPH,
  JCbezDaniValPoS, JCsDPHVal, CCbezDaniVal, CCbezDaniValPoS)
  VALUES(@fa, 13, 2, 2, N'Hřídel ø20 mm', N'kg', 2.5, NULL, 40, 40, 100, 100)
INSERT TabOZTxtPol(IDDoklad, Poradi, Popis, Poznamka, Mnozstvi, SazbaDPH, JCbezDaniValPoS, JCsDPHVal, CCbezDaniVal)
  VALUES(@fa, 3, N'Balné', N'Balné a doprava: paleta?', 1, 21, 10, 12.1, 10)
INSERT TabOZSumaceCen(IDDoklad, Poradi, SazbaDPH, CbezDPHValOZ, CDPHValOZ, CsDPHValOZ) VALUES(@fa, 1, 21, 60, 12.6, 72.6)
INSERT TabOZSumaceCen(IDDoklad, Poradi, SazbaDPH, CbezDPHValOZ, CDPHValOZ, CsDPHValOZ) VALUES(@fa, 2, NULL, 100, 0, 100)
INSERT TabDokladyZbozi(DruhPohybuZbo, RadaDokladu, PoradoveCislo, ParovaciZnak, CisloOrg, IDBankSpoj, DatPorizeni, DUZP,
  Mena, NavaznaObjednavka, NavaznyDobropis, SazbaDPH, SumaValBezDPH, SumaVal, SumaValPoZao, SumaValPoZaoDPoh)
  VALUES(14, N'110', 11, N'DB2600011', 107, 1, '2026-12-15T10:20:00', '2026-12-15', N'CZK', NULL, @fa, 21, 314, 379.94, 379.94, 379.94)
SET @fa = SCOPE_IDENTITY()
INSERT TabPohybyZbozi(IDDoklad, DruhPohybuZbo, Poradi, IDZboSklad, Nazev1, MJ, Mnozstvi, SazbaDPH,
  JCbezDaniValPoS, JCsDPHVal, CCbezDaniVal, CCbezDaniValPoS)
  VALUES(@fa, 14, 1, 1, N'Kryt převodovky - reklamace', N'ks', 1, 21, 314, 379.94, 314, 314)
INSERT TabOZSumaceCen(IDDoklad, Poradi, SazbaDPH, CbezDPHValOZ, CDPHValOZ, CsDPHValOZ) VALUES(@fa, 1, 21, 314, 65.94, 379.94)
)SQL";

// Names go out as stored, fitted into ISO 8859-1: á and ý stay, Š and ť lose
// their marks, the en dash that the code page lacks takes its ASCII form "-".
std::string Seller(const std::string& supplier) {
  // The accented letters are single bytes, because the file is compared byte for byte. A hex
  // escape takes in all hex digits that follow it; here it ends in time because r, k and the space
  // are none. Before editing the name, check that no letter from a to f or digit comes directly
  // after an escape.
  return supplier + "::92++Kov\xE1rna Stastn\xFD - v\xFDkovky s.r.o.+Prumyslova 1234/7+Uhersky Brod++68801+CZ'";
}
// Starts after the party qualifier, so that the same text serves NAD+BY and NAD+ST. The name comes
// from DruhyNazev, not Nazev, and the postcode stored as "704 35" goes out without its space.
const std::string kBuyer = "107::91++Dr. Ing. h.c. F. Porsche AG+Porscheplatz 1+Stuttgart-Zuffenhausen++70435+DE'";
// Both documents of the data carry IDBankSpoj 1, so the invoice and the credit note share this
// segment.
const std::string kBank =
    "FII+RH+CZ6503000000000123456789:Kov\xE1rna Stastn\xFD - v\xFDkovky s.r.o.+::CEKOCZPP:17::::Ceskoslovenska obchodni banka, a. s.'";

// The interchange of invoice FE2600123 by the segment tables of the Porsche format.
std::string ExpectedPorsche(const PorscheCase& c) {
  // The values that vary by case. The seller's text is used twice, for NAD+SE and NAD+SF.
  const std::string s = c.sender, on = c.order, seller = Seller(c.supplier);
  std::vector<std::string> seg = {
      "UNA:+.? '",
      "UNB+UNOC:3+" + s + "+O0013000107+270104:0705+FE2600123'",
      "UNH+FE2600123+INVOIC:D:07A:UN:GAVA24'",
      "BGM+380+FE2600123+9'",
      "DTM+137:20261210:102'",
      "DTM+1:20261210:102'",
      "FTX+AAI+++Zbozi?: 2 palety ?+ 1 karton, \"krehke\"'",
      "GEI+PM+::272'",
      "NAD+BY+" + kBuyer,
      "RFF+VA:DE147794196'",
      "NAD+ST+" + kBuyer,
      "NAD+SE+" + seller,
      "RFF+VA:CZ26871319'",
      "NAD+SF+" + seller,
      "RFF+VA:CZ26871319'",
      "CUX+2:EUR:4+3:CZK:11+25.125'",
      "DTM+134:20261209:102'",
      "PYT+1'",
      kBank,
      // goods item from delivery note DL2600077: the customer's article number from the contract
      "LIN+1++9A1.505.311:IN'",
      "PIA+1+KRY-3310:SA'",
      "IMD+++:::Kryt prevodovky L?+P?: typ ?'B?'?\?'",
      "QTY+47:4.000:PCE'",
      "ALI+CZ'"};
  // The planned date of the linked call-off term, 2026-12-20. It belongs to the first item,
  // between its ALI and MOA, so it has to be added before the rest of that item.
  if (c.callOffColumn) seg.push_back("DTM+2:20261220:102'");
  // The vector type is spelled out because the list mixes literals with std::string sums, which a
  // bare braced list could not deduce. The delivery note DL2600077 is referenced without its
  // leading D, and 15.125 is rounded to 15.13. The order number is the same on all three items,
  // although just the first one is linked to a call-off. "paleta?" needs its question mark
  // released by another one; the source writes the pair as ?\? so that it cannot form a trigraph
  // with the apostrophe. MOA+403 is the 100.00 without VAT rate, and MOA+176 is 172.60 - 160.00 =
  // 12.60.
  for (const std::string& line : std::vector<std::string>{
           "MOA+203:50.00:EUR'", "PRI+AAA:12.50:::1:PCE'", "PRI+AAB:15.13:::1:PCE'", "RFF+AAU:L2600077'",
           "RFF+ON:" + on + ":'", "DTM+171:20261203:102'", "TAX+7+VAT+++:::21.00+AAC'", "NAD+ST+" + kBuyer,
           // goods item without VAT rate and delivery note: the host's day; unit without EDI code
           "LIN+2++HRD-0815:IN'", "PIA+1+HRD-0815:SA'", "IMD+++:::Hridel o20 mm'", "QTY+47:2.500:C62'", "ALI+CZ'",
           "MOA+203:100.00:EUR'", "PRI+AAA:40.00:::1:C62'", "PRI+AAB:40.00:::1:C62'", "RFF+AAU:'", "RFF+ON:" + on + ":'",
           "DTM+171:20270104:102'", "NAD+ST+" + kBuyer,
           // text item
           "LIN+3++Balne:IN'", "PIA+1+:SA'", "IMD+++:::Balne a doprava?: paleta?\?'", "QTY+47:1.000:C62'", "ALI+CZ'",
           "MOA+203:10.00:EUR'", "PRI+AAA:10.00:::1:C62'", "PRI+AAB:12.10:::1:C62'", "RFF+AAU:'", "RFF+ON:" + on + ":'",
           "DTM+171:20270104:102'", "TAX+7+VAT+++:::21.00+AAC'", "NAD+ST+" + kBuyer,
           // summary
           "UNS+S'", "CNT+2:3'", "MOA+77:172.60:EUR'", "MOA+125:160.00:EUR'", "MOA+176:12.60:EUR'",
           "MOA+79:160.00:EUR'", "MOA+403:100.00:EUR'", "TAX+7+VAT+++:::21.00+AAC'", "MOA+124:12.60:EUR'",
           "MOA+125:160.00:EUR'"})
    seg.push_back(line);
  // Counts the segments from UNH to UNT inclusive, leaving out UNA, UNB and UNZ: 22 up to the
  // first item's ALI, 33 for the rest of the items, 10 of summary and UNT itself make 66. The
  // call-off date adds one. Any segment added above changes both numbers.
  seg.push_back(c.callOffColumn ? "UNT+67+FE2600123'" : "UNT+66+FE2600123'");
  seg.push_back("UNZ+1+FE2600123'");
  return Lines(seg);
}

// Adds the case parameter to the host fixture. The tests that need a single host shape use
// EdifactOnHost directly and so are not repeated for each case.
class PorscheOnHost : public EdifactOnHost, public ::testing::WithParamInterface<PorscheCase> {
};

}  // namespace

TEST_P(PorscheOnHost, InvoiceExportsToTheExactInterchange) {
  const PorscheCase& c = GetParam();
  // One host shape gets the call-off column the way the host adds user attributes.
  if (c.callOffColumn) Sql("EXEC dbo.hp_ExterniTabulka N'TabPohybyZbozi', N'_IDTermOdvolavky', N'INT'");
  // Runs after the column is created and before the link is inserted, since the link selects an
  // invoice item from these rows.
  Sql(kPorscheData);
  // Movement kind 13 at position 1 matches the invoice's first item alone: the delivery note's
  // item has kind 4 and the credit note's has kind 14. The literal 1 is the ID of the script's
  // single call-off term and relies on a fresh database.
  if (c.callOffColumn)
    Sql("INSERT TabPohybyZbozi_EXT(ID, _IDTermOdvolavky) SELECT ID, 1 FROM TabPohybyZbozi WHERE DruhPohybuZbo=13 AND Poradi=1");
  // Own company is the row with CisloOrg 0. Its DIC is left alone, so RFF+VA stays CZ26871319 in
  // the variant too.
  Sql(std::string("UPDATE TabCisOrg SET ICO=N'") + c.ownIco + "' WHERE CisloOrg=0");

  const SimRun run = Export({"FE2600123"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Buyer number, message counter padded to five digits, document number. The data stores counter
  // 7 and the export takes the next one, hence 00008.
  const std::filesystem::path file = edi_ / "107_00008_FE2600123.GlobInvoice";
  EXPECT_NE(run.out.find("OK\tFE2600123\tExportováno jako soubor '" + file.string() + "'."), std::string::npos) << run.out;
  // Stops here if the file is missing or another one was written, before its bytes are read.
  ASSERT_EQ(FilesWritten(), std::vector<std::filesystem::path>{file});
  const std::string bytes = Bytes(file);
  EXPECT_EQ(bytes, ExpectedPorsche(c));
  EXPECT_TRUE(EdifactValid(bytes));
  // The counter keeps the number just used, the same 8 as in the file name.
  EXPECT_EQ(Value("SELECT e._EDIFV_NumMsg FROM TabCisOrg_EXT e INNER JOIN TabCisOrg o ON o.ID=e.ID WHERE o.CisloOrg=107"), "8");
  // Style 120 yields "yyyy-mm-dd hh:mi:ss", 19 characters. The stamp is the host's clock, the same
  // moment that UNB shows as 270104:0705.
  EXPECT_EQ(Value("SELECT CONVERT(VARCHAR(19), e._DatumExpEDI, 120) FROM TabDokladyZbozi_EXT e "
                  "INNER JOIN TabDokladyZbozi d ON d.ID=e.ID WHERE d.ParovaciZnak=N'FE2600123'"),
            "2027-01-04 07:05:00");
}

INSTANTIATE_TEST_SUITE_P(HostShapesAndVariant, PorscheOnHost, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The contrast to the invoice: without an order number RFF+ON is left out, without a note FTX is
// still written but empty, and in crowns CUX has no second currency, rate or rate date. The linked
// invoice's number does not appear in the file.
TEST_F(EdifactOnHost, PorscheCreditNoteInCrownsExportsToTheExactInterchange) {
  Sql(kPorscheData);

  const SimRun run = Export({"DB2600011"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Counter 8 again, because each test loads its own data with the counter at 7.
  const std::filesystem::path file = edi_ / "107_00008_DB2600011.GlobInvoice";
  EXPECT_NE(run.out.find("OK\tDB2600011\tExportováno jako soubor '" + file.string() + "'."), std::string::npos) << run.out;
  const std::string bytes = Bytes(file);
  EXPECT_EQ(bytes, Lines({"UNA:+.? '",
                          "UNB+UNOC:3+O0013004711+O0013000107+270104:0705+DB2600011'",
                          "UNH+DB2600011+INVOIC:D:07A:UN:GAVA24'",
                          "BGM+381+DB2600011+9'",
                          "DTM+137:20261215:102'",
                          "DTM+1:20261215:102'",
                          "FTX+AAI+++'",
                          "NAD+BY+" + kBuyer,
                          "RFF+VA:DE147794196'",
                          "NAD+ST+" + kBuyer,
                          "NAD+SE+" + Seller("SB47102"),
                          "RFF+VA:CZ26871319'",
                          "NAD+SF+" + Seller("SB47102"),
                          "RFF+VA:CZ26871319'",
                          "CUX+2:CZK:4'",
                          "PYT+1'",
                          kBank,
                          "LIN+1++9A1.505.311:IN'",
                          "PIA+1+KRY-3310:SA'",
                          "IMD+++:::Kryt prevodovky - reklamace'",
                          "QTY+47:1.000:PCE'",
                          "ALI+CZ'",
                          "MOA+203:314.00:CZK'",
                          "PRI+AAA:314.00:::1:PCE'",
                          "PRI+AAB:379.94:::1:PCE'",
                          "RFF+AAU:'",
                          "DTM+171:20270104:102'",
                          "TAX+7+VAT+++:::21.00+AAC'",
                          "NAD+ST+" + kBuyer,
                          "UNS+S'",
                          "CNT+2:1'",
                          "MOA+77:379.94:CZK'",
                          "MOA+125:314.00:CZK'",
                          "MOA+176:65.94:CZK'",
                          "MOA+79:314.00:CZK'",
                          "MOA+403:0.00:CZK'",
                          "TAX+7+VAT+++:::21.00+AAC'",
                          "MOA+124:65.94:CZK'",
                          "MOA+125:314.00:CZK'",
                          "UNT+38+DB2600011'",
                          "UNZ+1+DB2600011'"}));
  EXPECT_TRUE(EdifactValid(bytes));
  EXPECT_EQ(Value("SELECT e._EDIFV_NumMsg FROM TabCisOrg_EXT e INNER JOIN TabCisOrg o ON o.ID=e.ID WHERE o.CisloOrg=107"), "8");
}

// The tax point date feeds DTM+1, so the export breaks off right after DTM+137, and the message
// quotes that segment as the last one written.
TEST_F(EdifactOnHost, PorscheInvoiceWithoutTaxPointDateIsAnErrorLineWithTheLastSegment) {
  Sql(kPorscheData);
  Sql("UPDATE TabDokladyZbozi SET DUZP=NULL WHERE ParovaciZnak=N'FE2600123'");

  const SimRun run = Export({"FE2600123"});
  ASSERT_EQ(run.exitCode, 3) << run.err;
  const size_t line = run.out.find("ERR\tFE2600123\t");
  // Has to stop the test: with no match, the substr below would throw.
  ASSERT_NE(line, std::string::npos) << run.out;
  // Cuts out this document's line. If no newline follows, the length becomes huge and substr stops
  // at the end of the text.
  const std::string entry = run.out.substr(line, run.out.find('\n', line) - line);
  // no file is left, so none is named
  EXPECT_NE(entry.find(". Poslední řádek :DTM+137:20261210:102'"), std::string::npos) << entry;
  EXPECT_EQ(entry.find("Soubor:"), std::string::npos) << entry;
  EXPECT_TRUE(FilesWritten().empty());
  // A failed export uses up no number, so the counter still reads 7.
  EXPECT_EQ(Value("SELECT e._EDIFV_NumMsg FROM TabCisOrg_EXT e INNER JOIN TabCisOrg o ON o.ID=e.ID WHERE o.CisloOrg=107"), "7");
  // The invoice has a row in this table from the data script, so the test counts stamps and not
  // rows.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM TabDokladyZbozi_EXT WHERE _DatumExpEDI IS NOT NULL"), "0");
}
