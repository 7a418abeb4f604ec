// INVOIC D.01B (EAN010): whole interchanges of a euro invoice and a CZK credit
// note, the VAT total of a foreign-currency document, and the error line.
#include <gtest/gtest.h>

#include "export/EdifactChecker.h"
#include "export/formats/pcuExportFVInvoicD01B_TR.h"
#include "formats_edifact/EdifactExportFixture.h"

namespace {

// The item rows are filled by position, so a column added or moved here has to be added or moved
// in the rows of Items() and of the credit note test as well. The order also makes index 2 the
// Poradi column, which the item failure test overwrites by number.
const std::vector<std::string> kItemColumns = {
    "ID",       "Typ",         "Poradi",    "EAN",          "CisloZbozi",
    "Nazev1",   "Mnozstvi",    "CistaCastkaBezDPHASlev",    "CastkaSlevy",
    "CenaZaSpotrebitelskouJednotku", "DodaciList", "DodaciListDatum", "SazbaDPH", "CastkaDPH", "MJ"};

// Holds one euro invoice with its items and delivery notes. The tests vary it through With or by
// editing the returned table; the data is built anew on each call, so a change made in one test
// cannot reach another.
class InvoiceD01BExport : public EdifactExportTest {
 protected:
  // The total less the base is 680.80 - 580.00 = 100.80, while CastkaDPH of the items adds up to
  // 94.50. That gap shows which of the two MOA+124 is taken from, so keep it when changing
  // amounts. Among the Tax7VAT columns a zero still gives a TAX segment, the one with category E,
  // whereas the null in LTax7VAT gives none.
  std::vector<Column> Invoice() const {
    return With(FrameColumns(), {{"IDDoklad", 701},
                                 {"DodIBAN", "CZ6508000000192000145399"},
                                 {"OdetteIDOdb", "8591234567890"},
                                 {"OdetteIDDod", "8590000000007"},
                                 {"ParovaciZnak", "FV2600125"},
                                 {"Zeme", "CZ"},
                                 {"DatumAkt", Variant(DateTime{2026, 12, 14, 8, 5, 0})},
                                 {"DatumVystaveniFaktury", Day(2026, 12, 10)},
                                 {"DUZP", Day(2026, 12, 9)},
                                 {"DocumentNameCode", 380},
                                 {"OdbIdentifikator", 4001},
                                 {"OdbIdentifikator2", "8591234567890"},
                                 {"DodIdentifikator", "8590000000007"},
                                 {"Mena", "EUR"},
                                 {"Splatnost", Day(2027, 1, 9)},
                                 {"NavaznaObjednavka", "OBJ-2026/77"},
                                 {"CenaCelkemSDPHValutyPoZao", D("680.80")},
                                 {"CenaCelkemSDPHKCPoZao", D("17105.10")},
                                 {"SumaValBezDPH", D("580.00")},
                                 {"ETax7VAT", D("0")},
                                 {"LTax7VAT", Variant::null()},
                                 {"STax7VAT", D("21")},
                                 {"ESazbaDPH", D("0")},
                                 {"LSazbaDPH", Variant::null()},
                                 {"SSazbaDPH", D("21")}});
  }

  // The net amounts add up to the base of the document: 450 + 100 + 30 = 580. The first name
  // carries a colon, a plus sign and apostrophes, which must go out behind the release character
  // ?, and accented letters, which must go out as plain ASCII.
  static ScriptedVodovi::Table Items() {
    return {kItemColumns,
            {
                {21, 0, 1, "8595001234567", "KV-1001", "Rukavice zimní: vel. L+XL 'Šťastný'", D("10"), D("450"),
                 D("50"), D("45"), "DL26000457", Day(2026, 12, 8), D("21"), D("94.50"), "PCE"},
                // no bar code, no delivery note, no VAT rate, no discount
                {22, 0, 2, "", "KV-2002", "Čepice", D("5"), D("100"), D("0.000000"), D("20"), Variant::null(),
                 Variant::null(), D("-1"), D("0"), "PCE"},
                // text item
                {7, 1, 3, "", "Doprava", "Doprava a balné", D("1"), D("30"), D("0"), D("30"), Variant::null(),
                 Variant::null(), D("0"), D("0"), "C62"},
            }};
  }

  // Two notes are answered although the interchange has room for one: RFF+DQ and the DTM+171 after
  // it take the first row, and DL26000460 must not appear in the file.
  static ScriptedVodovi::Table DeliveryNotes() {
    return {{"ID", "ParovaciZnak", "DatPorizeni_X"},
            {{301, "DL26000457", Day(2026, 12, 8)}, {302, "DL26000460", Day(2026, 12, 9)}}};
  }
};

TEST_F(InvoiceD01BExport, EuroInvoiceGivesTheWholeInterchange) {
  AnswerDocument(701, Invoice(), Items(), DeliveryNotes());

  TExportFVD01B_TR(vodovi, al.get()).ActionExportEdi(701);

  // DTM+35 appears twice, first with the issue date of 10 December and then with DUZP, 9 December.
  // MOA+131 is CastkaSlevy with its sign turned, so a discount of 50 is sent as -50.00. An item
  // without a bar code keeps its LIN segment with the number left empty.
  const std::string expected = CrLfLines({
      "UNA:+.? '",
      "UNB+UNOC:3+8590000000007:14+8591234567890:14+261214:0805+FV2600125'",
      "UNH+FV2600125+INVOIC:D:01B:UN:EAN010'",
      "BGM+380+FV2600125+9'",
      "DTM+137:20261210:102'",
      "DTM+35:20261210:102'",
      "DTM+35:20261209:102'",
      "ALI+CZ'",
      "FTX+AAK++ST1++EN'",
      "RFF+DQ:DL26000457:'",
      "DTM+171:20261208:102'",
      "RFF+ON:OBJ-2026/77:'",
      "NAD+SE+8590000000007::9'",
      "NAD+BY+8591234567890::9'",
      "TAX+7+VAT+++:::0.00+E'",
      "TAX+7+VAT+++:::21.00'",
      "CUX+2:EUR:4'",
      "PAT+3'",
      "DTM+209:20270109:102'",
      "LIN+1++8595001234567:SRV'",
      "PIA+1++KV-1001:SA:91'",
      "IMD+C++IN::9'",
      "IMD+C++CU::9'",
      "IMD+A++:::Rukavice zimni?: vel. L?+XL ?'Stastny?''",
      "QTY+47:10.000:PCE'",
      "MOA+203:450.00'",
      "MOA+131:-50.00'",
      "PRI+AAB:45.00:::1:PCE'",
      "LIN+2++:SRV'",
      "PIA+2++KV-2002:SA:91'",
      "IMD+C++IN::9'",
      "IMD+C++CU::9'",
      "IMD+A++:::Cepice'",
      "QTY+47:5.000:PCE'",
      "MOA+203:100.00'",
      "MOA+131:0.00'",  // no discount: zero, never a negative zero
      "PRI+AAB:20.00:::1:PCE'",
      "LIN+3++:SRV'",
      "PIA+3++Doprava:SA:91'",
      "IMD+C++IN::9'",
      "IMD+C++CU::9'",
      "IMD+A++:::Doprava a balne'",
      "QTY+47:1.000:C62'",
      "MOA+203:30.00'",
      "MOA+131:0.00'",
      "PRI+AAB:30.00:::1:PCE'",
      "UNS+S'",
      "MOA+9:680.80'",
      "MOA+86:17105.10'",
      // VAT of a foreign-currency document in its own currency: 680.80 - 580.00
      "MOA+124:100.80'",
      "MOA+125:580.00'",
      // 17 header + 3 x 9 item + 5 summary segments + UNT: UNA and UNB are not counted
      "UNT+50+FV2600125'",
      "UNZ+1+FV2600125'",
  });
  EXPECT_EQ(WrittenFile(), expected);
  EXPECT_TRUE(EdifactValid(WrittenFile()));
  // the canned rows hold only columns the real queries select
  EXPECT_TRUE(SelectsColumns(QueryContaining("AND dz.ID =701"), RowTable(Invoice()).columns));
  EXPECT_TRUE(SelectsColumns(QueryContaining("UNION ALL"), Items().columns));
  // The file name joins OdbIdentifikator, the claimed number 42 padded to five digits, and the
  // document number.
  const std::string file = (dir / "4001_00042_FV2600125.GlobInvoice").string();
  EXPECT_EQ(ResultLines(), std::vector<std::string>{"FV2600125|Exportováno jako soubor '" + file + "'."});
  ASSERT_EQ(host->runSqlLog().size(), 2u);  // the stamp, then the commit
  // The stamp must record the same number 42 that went into the file name.
  EXPECT_NE(host->runSqlLog()[0].find("SELECT @IDOrg=17, @NumMsg=42, @IDDoklad=701"), std::string::npos);
}

TEST_F(InvoiceD01BExport, CzkCreditNoteGivesTheWholeInterchange) {
  // The nulls and empty texts each take segments away: DUZP the second DTM+35, Zeme the ALI,
  // NavaznaObjednavka the RFF+ON, Splatnost both PAT and DTM+209, ETax7VAT one TAX. The empty
  // delivery note table takes away RFF+DQ and DTM+171. That is eight segments less than the 17 of
  // the euro invoice header.
  AnswerDocument(702,
                 With(Invoice(), {{"IDDoklad", 702},
                                  {"ParovaciZnak", "DB2600008"},
                                  {"DocumentNameCode", 381},
                                  {"DatumVystaveniFaktury", Day(2026, 12, 11)},
                                  {"DUZP", Variant::null()},
                                  {"Zeme", Variant::null()},
                                  {"NavaznaObjednavka", ""},
                                  {"Splatnost", Variant::null()},
                                  {"Mena", "CZK"},
                                  {"CenaCelkemSDPHValutyPoZao", D("-108.90")},
                                  {"CenaCelkemSDPHKCPoZao", D("-108.90")},
                                  {"SumaValBezDPH", D("-90")},
                                  {"ETax7VAT", Variant::null()}}),
                 {kItemColumns,
                  {{21, 0, 1, "8595001234567", "KV-1001", "Rukavice zimní", D("-2"), D("-90"), D("-10"), D("45"),
                    Variant::null(), Variant::null(), D("21"), D("-18.90"), "PCE"}}},
                 {DeliveryNotes().columns, {}});

  TExportFVD01B_TR(vodovi, al.get()).ActionExportEdi(702);

  // A document in CZK has no MOA+86. Its VAT is -108.90 + 90 = -18.90, which here equals the
  // item's CastkaDPH. The negative discount of -10 turns into a positive MOA+131. UNT counts 9
  // header, 9 item and 4 summary segments plus itself, 23.
  EXPECT_EQ(WrittenFile(), CrLfLines({
                               "UNA:+.? '",
                               "UNB+UNOC:3+8590000000007:14+8591234567890:14+261214:0805+DB2600008'",
                               "UNH+DB2600008+INVOIC:D:01B:UN:EAN010'",
                               "BGM+381+DB2600008+9'",
                               "DTM+137:20261211:102'",
                               "DTM+35:20261211:102'",
                               "FTX+AAK++ST1++EN'",
                               "NAD+SE+8590000000007::9'",
                               "NAD+BY+8591234567890::9'",
                               "TAX+7+VAT+++:::21.00'",
                               "CUX+2:CZK:4'",
                               "LIN+1++8595001234567:SRV'",
                               "PIA+1++KV-1001:SA:91'",
                               "IMD+C++IN::9'",
                               "IMD+C++CU::9'",
                               "IMD+A++:::Rukavice zimni'",
                               "QTY+47:-2.000:PCE'",
                               "MOA+203:-90.00'",
                               "MOA+131:10.00'",
                               "PRI+AAB:45.00:::1:PCE'",
                               "UNS+S'",
                               "MOA+9:-108.90'",
                               "MOA+124:-18.90'",
                               "MOA+125:-90.00'",
                               "UNT+23+DB2600008'",
                               "UNZ+1+DB2600008'",
                           }));
  EXPECT_TRUE(EdifactValid(WrittenFile()));
}

TEST_F(InvoiceD01BExport, DeliveryNoteQueryReadsTheItemsPredecessors) {
  AnswerDocument(701, Invoice(), Items(), DeliveryNotes());

  TExportFVD01B_TR(vodovi, al.get()).ActionExportEdi(701);

  ASSERT_FALSE(host->openQueryLog().empty());
  // Index 0 also pins the order: delivery notes are read before the other queries. IDOldPolozka of
  // an invoice item points to the item it came from, and the document of that earlier item is the
  // delivery note. The text is compared whole, including the bare carriage returns between its
  // lines.
  EXPECT_EQ(host->openQueryLog()[0],
            "SELECT V.* FROM TabDokladyZbozi V\rINNER JOIN TabPohybyZbozi PV ON V.Id=PV.IdDoklad\r"
            "INNER JOIN TabPohybyZbozi PF ON PF.IDOldPolozka=PV.ID\rWHERE PF.IDDoklad=701");
}

TEST_F(InvoiceD01BExport, ItemFailureNamesTheLastSegmentBuilt) {
  ScriptedVodovi::Table items = Items();
  // This is Poradi of the second item. The first item has been built in full by then, so the error
  // line must end with that item's PRI segment.
  items.rows[1][2] = "2a";  // a line number that is no number
  AnswerDocument(701, Invoice(), items, DeliveryNotes());

  // The conversion error does not leave ActionExportEdi; it comes back as the result line of the
  // document.
  TExportFVD01B_TR(vodovi, al.get()).ActionExportEdi(701);

  // no file was written, so none is named; the claimed number is given back
  EXPECT_EQ(ResultLines(), std::vector<std::string>{"FV2600125|Hodnotu '2a' nelze převést na celé číslo. "
                                                    "Poslední řádek :PRI+AAB:45.00:::1:PCE'"});
  EXPECT_TRUE(WrittenFileNames().empty());
  // The rollback is the sole statement run, so neither the stamp nor a commit was reached.
  EXPECT_EQ(host->runSqlLog(), std::vector<std::string>{"IF @@TRANCOUNT > 0 ROLLBACK TRAN"});
}

}  // namespace
