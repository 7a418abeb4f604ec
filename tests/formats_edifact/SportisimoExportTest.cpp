// INVOIC D.01B for Sportisimo (EAN011): whole interchanges of a euro invoice and
// a CZK credit note in ISO 8859-2, item count and the three VAT groups.
#include <gtest/gtest.h>

#include "export/EdifactChecker.h"
#include "export/formats/pcuExportFVInvoicD01B_Sportisimo.h"
#include "formats_edifact/EdifactExportFixture.h"
#include "testing/SegmentLines.h"

namespace {

// Names for the item rows, which carry their values by position: the three rows of Items() and the
// credit note row each list 16 values in this order. A column added, dropped or moved here needs
// the same change in all four rows, or values end up under the wrong name.
const std::vector<std::string> kItemColumns = {"ID",
                                               "Typ",
                                               "Poradi",
                                               "EAN",
                                               "CisloZbozi",
                                               "Nazev1",
                                               "Mnozstvi",
                                               "CistaCastkaBezDPHASlev",
                                               "CastkaSlevy",
                                               "CenaZaSpotrebitelskouJednotku",
                                               "CenaZaSpotrebitelskouJednotkuBezSlev",
                                               "DodaciList",
                                               "DodaciListDatum",
                                               "SazbaDPH",
                                               "CastkaDPH",
                                               "MJ"};

// Holds the canned euro invoice that the tests share. A test hands the document row, the item rows
// and a delivery note table to AnswerDocument, runs the exporter, then compares the written file
// and the result list. The credit note and the failure case are the same invoice with a few
// columns replaced through With, so a value changed here can alter the expected text of several
// tests.
class SportisimoExport : public EdifactExportTest {
 protected:
  std::vector<Column> Invoice() const {
    // The amounts fit together and should be changed together: 430.00 net plus 69.30 VAT gives
    // 499.30. The net sum is 300 + 100 + 30 from the three items, but only 330 of it lies in the
    // 21 % group, because the second item has no rate; 21 % of 330 is 69.30. By the expected
    // segments SCastkaBezDPHValuty carries the tax (MOA+124) and SCenaBezDPHValuty the base
    // (MOA+125), whatever the names suggest.
    return With(FrameColumns(), {{"IDDoklad", 801},
                                 {"DodIBAN", "CZ6508000000192000145399"},
                                 {"OdetteIDOdb", "8591111111116"},
                                 {"OdetteIDDod", "8590000000007"},
                                 {"ParovaciZnak", "FV2600126"},
                                 {"Zeme", "CZ"},
                                 {"DatumAkt", Variant(DateTime{2026, 12, 14, 8, 5, 0})},
                                 {"DatumVystaveniFaktury", Day(2026, 12, 10)},
                                 {"DocumentNameCode", 380},
                                 {"OdbIdentifikator", 5001},
                                 {"OdbJmeno", "SPORTISIMO s.r.o."},
                                 {"OdbUlice", "Ke Zličínu 1153"},
                                 {"OdbMesto", "Praha 5 - Zličín"},
                                 {"OdbPSC", "155 00"},
                                 {"OdbICO", "26175291"},
                                 {"OdbDIC", "CZ26175291"},
                                 {"DodIdentifikator", "8590000000007"},
                                 {"DodJmeno", "Šťastný a syn s.r.o."},
                                 {"DodUlice", "Průmyslová 12/3"},
                                 {"DodMesto", "Hradec Králové"},
                                 {"DodPSC", "500 02"},
                                 {"DodICO", "25698741"},
                                 {"DodDIC", "CZ25698741"},
                                 {"Mena", "EUR"},
                                 {"Kurz", D("25.5")},
                                 {"DatumKurzu", Day(2026, 12, 9)},
                                 {"Splatnost", Day(2027, 1, 8)},
                                 {"NavaznaObjednavka", "Obj. č. 55"},
                                 {"CenaCelkemSDPHValutyPoZao", D("499.30")},
                                 {"SumaValBezDPH", D("430.00")},
                                 {"ValutyDPH", D("69.30")},
                                 {"ESazbaDPH", D("0")},
                                 {"LSazbaDPH", Variant::null()},
                                 {"SSazbaDPH", D("21")},
                                 {"ECastkaBezDPHValuty", Variant::null()},
                                 {"ECenaBezDPHValuty", Variant::null()},
                                 {"LCastkaBezDPHValuty", Variant::null()},
                                 {"LCenaBezDPHValuty", Variant::null()},
                                 {"SCastkaBezDPHValuty", D("69.30")},
                                 {"SCenaBezDPHValuty", D("330.00")},
                                 {"Poznamka", "Zboží převzal: p. Novák + razítko"},
                                 {"Poznamka2", ""}});
  }

  // Each row covers a different shape of item group. The first has a discount: 3 pieces at 110 are
  // 330, less 30 gives 300, or 100 apiece, so PRI+AAB shows 110.00 and PRI+AAA 100.00. The second
  // has the rate -1, which stands for no rate and leaves out both TAX and MOA+124, and its empty
  // EAN leaves the LIN number blank. The third has Typ 1 and still gets a full group with tax. The
  // unit in MJ appears in no expected segment.
  static ScriptedVodovi::Table Items() {
    return {kItemColumns,
            {
                {31, 0, 1, "8595001234567", "KV-1001", "Lyžařské brýle 'Alpin'", D("3"), D("300"), D("30"), D("100"),
                 D("110"), "DL26000458", Day(2026, 12, 7), D("21"), D("63"), "PCE"},
                // no bar code, no delivery note, no VAT rate
                {32, 0, 2, "", "KV-2002", "Čepice", D("5"), D("100"), D("0"), D("20"), D("20"), Variant::null(),
                 Variant::null(), D("-1"), D("0"), "PCE"},
                // text item
                {8, 1, 3, "", "Doprava", "Doprava", D("1"), D("30"), D("0"), D("30"), D("30"), Variant::null(),
                 Variant::null(), D("21"), D("6.30"), "C62"},
            }};
  }
};

// The eight party segments are the same in both interchanges because the credit note leaves the
// buyer and supplier columns alone. Names and addresses lose their diacritics here (Zličín becomes
// Zlicin), unlike the order number, which keeps its letter. The supplier's number is expected
// three times, under DP and IV with code 9 and under SU with code 92.
const std::vector<std::string> kParties = {
    "NAD+BY+5001::91++SPORTISIMO s.r.o.+Ke Zlicinu 1153+Praha 5 - Zlicin++155 00'",
    "RFF+VA:CZ26175291'",
    "RFF+GN:26175291'",
    "NAD+DP+8590000000007::9'",
    "NAD+IV+8590000000007::9'",
    "NAD+SU+8590000000007::92++Stastny a syn s.r.o.+Prumyslova 12/3+Hradec Kralove++500 02'",
    "RFF+VA:CZ25698741'",
    "RFF+GN:25698741'",
};


TEST_F(SportisimoExport, EuroInvoiceGivesTheWholeInterchange) {
  // The answers have to be in place before the export runs its queries. The delivery note number
  // and date stand both in this last table and in the first item row, so RFF+DQ and DTM+171 expect
  // the same values from either; keep the two in step.
  AnswerDocument(801, Invoice(), Items(),
                 {{"ID", "ParovaciZnak", "DatPorizeni_X"}, {{401, "DL26000458", Day(2026, 12, 7)}}});

  TExportFVD01B_Sportisimo(vodovi, al.get()).ActionExportEdi(801);

  // Segments are listed in file order and CrLfLines turns them into the text of the file. The
  // separators named in UNA are released with a question mark inside values: the note's colon and
  // plus become ?: and ?+, and the quotes around Alpin become ?'. Numbers get fixed decimals, so
  // the rate 25.5 is written 25.500 and the quantity 3 as 3.000. The empty second note still gives
  // an FTX+ZZZ segment.
  const std::string expected = CrLfLines(Concat({
      {
          "UNA:+.? '",
          "UNB+UNOD:3+8590000000007:14+8591111111116:14+261214:0805+FV2600126'",
          "UNH+FV2600126+INVOIC:D:01B:UN:EAN011'",
          "BGM+380+FV2600126+9'",
          "DTM+137:20261210:102'",
          "DTM+325:20261210:102'",
          "ALI+CZ'",
          "FTX+AAI+++Zbozi prevzal?: p. Novak ?+ razitko'",
          "FTX+ZZZ+++'",
          // the order number as stored, "č" as the ISO 8859-2 byte E8
          "RFF+ON:Obj. \xE8. 55:'",
          "RFF+DQ:DL26000458:'",
          "DTM+171:20261207:102'",
      },
      kParties,
      {
          "CUX+2:EUR:4:2+3:CZK:10E+25.500'",
          "DTM+134:20261209:102'",
          "PAT+3'",
          "DTM+13:20270108:102'",
          "LIN+1++8595001234567:SRV'",
          "PIA+1++KV-1001:SA'",
          "IMD+F+ANM+::9:Lyzarske bryle ?'Alpin?''",
          "QTY+47:3.000'",
          "MOA+203:300.00'",
          "PRI+AAB:110.00'",
          "PRI+AAA:100.00'",
          "TAX+7+VAT+++:::21.00'",
          "MOA+124:63.00'",
          "LIN+2++:SRV'",
          "PIA+1++KV-2002:SA'",
          "IMD+F+ANM+::9:Cepice'",
          "QTY+47:5.000'",
          "MOA+203:100.00'",
          "PRI+AAB:20.00'",
          "PRI+AAA:20.00'",
          "LIN+3++:SRV'",
          "PIA+1++Doprava:SA'",
          "IMD+F+ANM+::9:Doprava'",
          "QTY+47:1.000'",
          "MOA+203:30.00'",
          "PRI+AAB:30.00'",
          "PRI+AAA:30.00'",
          "TAX+7+VAT+++:::21.00'",
          "MOA+124:6.30'",
          "UNS+S'",
          "CNT+2:3'",
          "MOA+86:499.30'",
          "MOA+79:430.00'",
          "MOA+125:430.00'",
          "MOA+176:69.30'",
          "MOA+9:499.30'",
          // groups the document lacks are written with zeros
          "TAX+7+VAT+++0:::0.00'",
          "MOA+124:0.00'",
          "MOA+125:0.00'",
          "TAX+7+VAT+++1:::0.00'",
          "MOA+124:0.00'",
          "MOA+125:0.00'",
          "TAX+7+VAT+++2:::21.00'",
          "MOA+124:69.30'",
          "MOA+125:330.00'",
          // 22 header + 9 + 7 + 9 item + 16 summary segments + UNT: UNA and UNB are not counted
          "UNT+64+FV2600126'",
          "UNZ+1+FV2600126'",
      },
  }));
  // The whole text is compared, so a moved segment, a changed line end or a different byte for a
  // letter fails here even when the interchange would still be valid EDIFACT.
  EXPECT_EQ(WrittenFile(), expected);
  EXPECT_TRUE(EdifactValid(WrittenFile()));
  // the canned rows hold only columns the real queries select
  EXPECT_TRUE(SelectsColumns(QueryContaining("AND dz.ID =801"), RowTable(Invoice()).columns));
  // UNION ALL picks out the item query, as the document ID does for the document query. Without
  // this check a column renamed in the SQL would go unnoticed, because the canned rows would still
  // deliver it under the old name.
  EXPECT_TRUE(SelectsColumns(QueryContaining("UNION ALL"), Items().columns));
  // The name starts with OdbIdentifikator (5001) and ends with the document number from
  // ParovaciZnak; the number between them is not among the columns set in Invoice().
  const std::string file = (dir / "5001_00042_FV2600126.GlobInvoice").string();
  // Comparing the complete list also proves that the export added no second entry, such as a
  // warning.
  EXPECT_EQ(ResultLines(), std::vector<std::string>{"FV2600126|Exportováno jako soubor '" + file + "'."});
  // The canned row returns 110 whatever expression the query uses, so the source of the price
  // before discount can be checked only in the query text.
  EXPECT_NE(QueryContaining("UNION ALL").find("CenaZaSpotrebitelskouJednotkuBezSlev=pz.JCbezDaniVal"),
            std::string::npos);
}

// Shows which segments vanish with their data. Without country, order number, delivery note and
// due date there is no ALI, RFF+ON, RFF+DQ, DTM+171, PAT or DTM+13. In CZK the CUX segment has no
// second currency and DTM+134 is gone, although DatumKurzu is still filled from Invoice(). Both
// FTX segments stay, even when empty.
TEST_F(SportisimoExport, CzkCreditNoteGivesTheWholeInterchange) {
  // Quantity, amounts and tax are negative while unit prices and the rate stay positive: -1 piece
  // at 100 gives -100, and 21 % of that is -21. The total is -121.
  AnswerDocument(802,
                 With(Invoice(), {{"IDDoklad", 802},
                                  {"ParovaciZnak", "DB2600009"},
                                  {"DocumentNameCode", 381},
                                  {"DatumVystaveniFaktury", Day(2026, 12, 11)},
                                  {"Zeme", Variant::null()},
                                  {"NavaznaObjednavka", ""},
                                  {"Splatnost", Variant::null()},
                                  {"Mena", "CZK"},
                                  {"Kurz", D("1")},
                                  {"Poznamka", ""},
                                  {"Poznamka2", "Vrácení zboží"},
                                  {"CenaCelkemSDPHValutyPoZao", D("-121")},
                                  {"SumaValBezDPH", D("-100")},
                                  {"ValutyDPH", D("-21")},
                                  {"SCastkaBezDPHValuty", D("-21")},
                                  {"SCenaBezDPHValuty", D("-100")}}),
                 {kItemColumns,
                  {{31, 0, 1, "8595001234567", "KV-1001", "Lyžařské brýle 'Alpin'", D("-1"), D("-100"), D("-10"),
                    D("100"), D("110"), Variant::null(), Variant::null(), D("21"), D("-21"), "PCE"}}},
                 {{"ID", "ParovaciZnak", "DatPorizeni_X"}, {}});

  TExportFVD01B_Sportisimo(vodovi, al.get()).ActionExportEdi(802);

  // UNT counts 41: 6 segments from UNH to FTX, 8 for the parties, CUX, 9 for the item, 16 in the
  // summary and UNT itself. A segment added to or dropped from the message changes this number
  // too.
  EXPECT_EQ(WrittenFile(), CrLfLines(Concat({
                               {
                                   "UNA:+.? '",
                                   "UNB+UNOD:3+8590000000007:14+8591111111116:14+261214:0805+DB2600009'",
                                   "UNH+DB2600009+INVOIC:D:01B:UN:EAN011'",
                                   "BGM+381+DB2600009+9'",
                                   "DTM+137:20261211:102'",
                                   "DTM+325:20261211:102'",
                                   "FTX+AAI+++'",
                                   "FTX+ZZZ+++Vraceni zbozi'",
                               },
                               kParties,
                               {
                                   "CUX+2:CZK:4'",
                                   "LIN+1++8595001234567:SRV'",
                                   "PIA+1++KV-1001:SA'",
                                   "IMD+F+ANM+::9:Lyzarske bryle ?'Alpin?''",
                                   "QTY+47:-1.000'",
                                   "MOA+203:-100.00'",
                                   "PRI+AAB:110.00'",
                                   "PRI+AAA:100.00'",
                                   "TAX+7+VAT+++:::21.00'",
                                   "MOA+124:-21.00'",
                                   "UNS+S'",
                                   "CNT+2:1'",
                                   "MOA+86:-121.00'",
                                   "MOA+79:-100.00'",
                                   "MOA+125:-100.00'",
                                   "MOA+176:-21.00'",
                                   "MOA+9:-121.00'",
                                   "TAX+7+VAT+++0:::0.00'",
                                   "MOA+124:0.00'",
                                   "MOA+125:0.00'",
                                   "TAX+7+VAT+++1:::0.00'",
                                   "MOA+124:0.00'",
                                   "MOA+125:0.00'",
                                   "TAX+7+VAT+++2:::21.00'",
                                   "MOA+124:-21.00'",
                                   "MOA+125:-100.00'",
                                   "UNT+41+DB2600009'",
                                   "UNZ+1+DB2600009'",
                               },
                           })));
  EXPECT_TRUE(EdifactValid(WrittenFile()));
}

TEST_F(SportisimoExport, FailureNamesTheLastSegmentBuilt) {
  // Only the rate date is spoilt, with a text that is no date, so the export gets through the
  // header and parties and stops at a known place, the DTM+134 segment right after CUX.
  AnswerDocument(801, With(Invoice(), {{"DatumKurzu", "nikdy"}}), Items(),
                 {{"ID", "ParovaciZnak", "DatPorizeni_X"}, {}});

  TExportFVD01B_Sportisimo(vodovi, al.get()).ActionExportEdi(801);

  // The message joins the conversion error with the last segment finished before it, here CUX with
  // its closing apostrophe. Reading the date before CUX is built would change the segment quoted.
  EXPECT_EQ(ResultLines(), std::vector<std::string>{"FV2600126|Hodnotu 'nikdy' nelze převést na datum. "
                                                    "Poslední řádek :CUX+2:EUR:4:2+3:CZK:10E+25.500'"});
  // Many segments were already built when the conversion failed, yet no partial file may remain in
  // the export directory.
  EXPECT_TRUE(WrittenFileNames().empty());
}

}  // namespace
