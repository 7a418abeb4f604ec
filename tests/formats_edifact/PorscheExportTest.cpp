// Porsche D07A invoice: whole interchanges for an invoice and a credit note,
// both host shapes of the call-off link, the 70264518 variant, and the error line.
#include <gtest/gtest.h>

#include "export/EdifactChecker.h"
#include "export/ExportFormats.h"
#include "export/formats/pcuExportFVPorshe.h"
#include "export/formats/pcuZakUpr_ICO70264518_Tessaloft.h"
#include "formats_edifact/EdifactExportFixture.h"
#include "testing/ExportClaimAnswer.h"

namespace {

// Part of the query with which the exporter finds out whether the host has the call-off column;
// HostHasCallOffLink answers it by this text.
const char* kCallOffTest = "COL_LENGTH('TabPohybyZbozi_EXT','_IDTermOdvolavky')";

// The tests set the host shape with HostHasCallOffLink and then the data with AnswerDocument
// before they export. This AnswerDocument hides the one inherited from the base fixture, which
// takes delivery notes as well.
class PorscheExport : public EdifactExportTest {
 protected:
  // The host answers the call-off column test with a row when the column exists.
  void HostHasCallOffLink(bool exists) {
    // The presence of a row is the answer, so the column name and the value 1 carry no meaning.
    ScriptedVodovi::Table t{{"(none)"}, {}};
    if (exists) t.rows.push_back({1});
    host->answer(ScriptedVodovi::containing(kCallOffTest), t);
  }

  // A CZK invoice of a German buyer from a Czech supplier.
  std::vector<Column> Invoice() const {
    // The totals agree: 1855.00 + 368.55 = 2223.55. The base 1855 is the sum of quantity times
    // price, 1255 + 100 + 500, whereas the stored item amounts add up to 1900; the summary must
    // therefore show the document's own figure. The seconds in DatumAkt must disappear from the
    // UNB time, and the rate of 1 for CZK must not appear in CUX.
    return With(FrameColumns(),
                {{"OdetteIDOdb", "PORSCHEAG"},
                 {"OdetteIDDod", "O0013005123"},
                 {"ParovaciZnak", "FV2600123"},
                 {"Zeme", "CZ"},
                 {"ZemeOdb", "DE"},
                 {"DatumAkt", Variant(DateTime{2026, 12, 14, 8, 5, 31})},
                 {"DatumVystaveniFaktury", Day(2026, 12, 10)},
                 {"DUZP", Day(2026, 12, 9)},
                 {"DocumentNameCode", 380},
                 {"OdbIdentifikator", 1234},
                 {"OdbJmeno", "Porsche Leipzig GmbH"},
                 {"OdbDruhyNazev", "Porsche Leipzig GmbH"},
                 {"OdbUlice", "Porschestraße 1"},
                 {"OdbMesto", "Leipzig"},
                 {"OdbPSC", "04158"},
                 {"OdbDIC", "DE141498511"},
                 {"DodIdentifikator", "KOV4711"},
                 {"DodJmeno", "Šťastný a syn s.r.o."},
                 {"DodUlice", "Průmyslová 12/3"},
                 {"DodMesto", "Hradec Králové"},
                 {"DodPSC", "50002"},
                 {"DodDIC", "CZ25698741"},
                 {"DodIBAN", "CZ6508000000192000145399"},
                 {"DodSWIFTUstavu", "GIBACZPX"},
                 {"DodBankaNazevUstavu", "Česká spořitelna, a.s."},
                 {"Mena", "CZK"},
                 {"DatumKurzu", Day(2026, 12, 10)},
                 {"Kurz", D("1")},
                 {"IDDoklad", 501},
                 {"NavaznaObjednavka", "PO-4500123"},
                 {"CenaCelkemSDPHValutyPoZao", D("2223.55")},
                 {"SumaValBezDPH", D("1855.00")},
                 {"ValutyDPH", D("368.55")},
                 {"ECenaBezDPHValuty", Variant::null()},
                 {"ZCenaBezDPHValuty", D("100.00")},
                 {"SazbaDZ", D("21.00")},
                 {"SazbaDZDPH", D("368.55")},
                 {"Poznamka", "Dodávka dle obj. 4500123: díly + montáž"},
                 {"FV_GEI_TypZbozi", "PM"}});
  }

  // In the first item the stored amount 1300 differs on purpose-relevant ground from 10 x 125.50 =
  // 1255, so MOA+203 can be seen to come from CCbezDaniVal. The price with VAT, 125.5 x 1.21 =
  // 151.855, has three decimals and tests rounding to 151.86. Rows are filled by position, so
  // columns and values must move together.
  static ScriptedVodovi::Table InvoiceItems() {
    return {{"ID", "Typ", "Poradi", "CisloZbozi", "Nazev1", "Mnozstvi", "CenaZaSpotrebitelskouJednotku", "JCsDPHVal",
             "CCbezDaniVal", "DodaciList", "DodaciListDatum", "SazbaDPH", "MJ", "PlanDodaniDo", "rc"},
            {
                // goods item with delivery note, VAT rate and call-off plan
                {11, 0, 1, "9A1.501.011", "Držák: levý+pravý 'A' ?", D("10"), D("125.5"), D("151.855"), D("1300"),
                 "DL26000457", Day(2026, 12, 8), D("21"), "PCE", Day(2026, 12, 15), "KV-1001"},
                // goods item without delivery note (date of the export day) and without VAT rate
                {12, 0, 2, "9A1.501.012", "Podložka", D("2.5"), D("40"), D("40"), D("100"), "",
                 Day(2026, 12, 14), D("-1"), "KGM", Variant::null(), "KV-2002"},
                // text item
                {5, 1, 3, "Doprava", "Doprava na místo určení", D("1"), D("500"), D("605"), D("500"),
                 Variant::null(), Day(2026, 12, 14), D("21"), "C62", Variant::null(), ""},
            }};
  }

  // The empty TabUzivAtr answer means that the host has no attribute definition for the delivery
  // note. As the first matching answer is used, a test that wants a definition must register it
  // before this call. The document pattern names both movement types, 13 and 14, and leaves the ID
  // open, so it serves invoices and credit notes alike.
  void AnswerDocument(const std::vector<Column>& row, const ScriptedVodovi::Table& items) {
    host->answer(ScriptedVodovi::containing("FROM TabUzivAtr"), {{"DefAtr"}, {}});
    host->answer(ScriptedVodovi::containing("UNION ALL"), items);
    host->answer(ScriptedVodovi::containing("WHERE dz.DruhPohybuZbo in (13,14) AND dz.ID ="), RowTable(row));
    AnswerExportClaimOf(host.get(), row);
  }

};

// The street is converted: ß takes its ASCII form.
const std::string kBuyer = "1234::91++Porsche Leipzig GmbH+Porschestrasse 1+Leipzig++04158+DE'";
// "Šťastný" as stored in ISO 8859-1: Š and ť lose their marks, ý is the byte FD.
const std::string kSupplier = "KOV4711::92++Stastn\xFD a syn s.r.o.+Prumyslova 12/3+Hradec Kralove++50002+CZ'";

TEST_F(PorscheExport, InvoiceInCzkGivesTheWholeInterchange) {
  // With the link present the query asks for a planned delivery date, and the first item's value
  // gives the DTM+2 that the other two items lack.
  HostHasCallOffLink(true);
  AnswerDocument(Invoice(), InvoiceItems());

  TExportFVPorshe(vodovi, al.get()).ActionExportEdi(501);

  const std::string expected = CrLfLines({
      "UNA:+.? '",
      "UNB+UNOC:3+O0013005123+PORSCHEAG+261214:0805+FV2600123'",
      "UNH+FV2600123+INVOIC:D:07A:UN:GAVA24'",
      "BGM+380+FV2600123+9'",
      "DTM+137:20261210:102'",
      "DTM+1:20261209:102'",
      "FTX+AAI+++Dodavka dle obj. 4500123?: dily ?+ montaz'",
      "GEI+PM+::272'",
      "NAD+BY+" + kBuyer,
      "RFF+VA:DE141498511'",
      "NAD+ST+" + kBuyer,
      "NAD+SE+" + kSupplier,
      "RFF+VA:CZ25698741'",
      "NAD+SF+" + kSupplier,
      "RFF+VA:CZ25698741'",
      "CUX+2:CZK:4'",
      "PYT+1'",
      "FII+RH+CZ6508000000192000145399:Stastn\xFD a syn s.r.o.+::GIBACZPX:17::::Ceska sporitelna, a.s.'",
      "LIN+1++9A1.501.011:IN'",
      "PIA+1+KV-1001:SA'",
      "IMD+++:::Drzak?: levy?+pravy ?'A?' ??" "'",
      "QTY+47:10.000:PCE'",
      "ALI+CZ'",
      "DTM+2:20261215:102'",
      "MOA+203:1300.00:CZK'",
      "PRI+AAA:125.50:::1:PCE'",
      "PRI+AAB:151.86:::1:PCE'",
      "RFF+AAU:L2600045'",
      "RFF+ON:PO-4500123:'",
      "DTM+171:20261208:102'",
      "TAX+7+VAT+++:::21.00+AAC'",
      "NAD+ST+" + kBuyer,
      "LIN+2++9A1.501.012:IN'",
      "PIA+1+KV-2002:SA'",
      "IMD+++:::Podlozka'",
      "QTY+47:2.500:KGM'",
      "ALI+CZ'",
      "MOA+203:100.00:CZK'",
      "PRI+AAA:40.00:::1:KGM'",
      "PRI+AAB:40.00:::1:KGM'",
      "RFF+AAU:'",
      "RFF+ON:PO-4500123:'",
      "DTM+171:20261214:102'",
      "NAD+ST+" + kBuyer,
      "LIN+3++Doprava:IN'",
      "PIA+1+:SA'",
      "IMD+++:::Doprava na misto urceni'",
      "QTY+47:1.000:C62'",
      "ALI+CZ'",
      "MOA+203:500.00:CZK'",
      "PRI+AAA:500.00:::1:C62'",
      "PRI+AAB:605.00:::1:C62'",
      "RFF+AAU:'",
      "RFF+ON:PO-4500123:'",
      "DTM+171:20261214:102'",
      "TAX+7+VAT+++:::21.00+AAC'",
      "NAD+ST+" + kBuyer,
      "UNS+S'",
      "CNT+2:3'",
      "MOA+77:2223.55:CZK'",
      "MOA+125:1855.00:CZK'",
      "MOA+176:368.55:CZK'",
      "MOA+79:1855.00:CZK'",
      "MOA+403:100.00:CZK'",
      "TAX+7+VAT+++:::21.00+AAC'",
      "MOA+124:368.55:CZK'",
      "MOA+125:1855.00:CZK'",
      // 16 header + 14 + 12 + 13 item + 10 summary segments + UNT: UNA and UNB are not counted
      "UNT+66+FV2600123'",
      "UNZ+1+FV2600123'",
  });
  EXPECT_EQ(WrittenFile(), expected);
  EXPECT_TRUE(EdifactValid(WrittenFile()));
  // the canned rows hold only columns the real queries select
  EXPECT_TRUE(SelectsColumns(QueryContaining("AND dz.ID =501"), RowTable(Invoice()).columns));
  EXPECT_TRUE(SelectsColumns(QueryContaining("UNION ALL"), InvoiceItems().columns));
  // The name starts with OdbIdentifikator, followed by the claimed number in five digits and the
  // document number.
  const std::string file = (dir / "1234_00042_FV2600123.GlobInvoice").string();
  EXPECT_EQ(ResultLines(), std::vector<std::string>{"FV2600123|Exportováno jako soubor '" + file + "'."});
  ASSERT_EQ(host->runSqlLog().size(), 2u);  // the stamp, then the commit
  // The number stamped for document 501 must be the 42 seen in the file name.
  EXPECT_NE(host->runSqlLog()[0].find("SELECT @IDOrg=17, @NumMsg=42, @IDDoklad=501"), std::string::npos);
}

TEST_F(PorscheExport, CreditNoteInEuroOnOneLine) {
  // Without the link there is no plan, and the item is sent without DTM+2.
  HostHasCallOffLink(false);
  // Switches the invoice to the opposite case in many places at once. The foreign currency adds
  // the rate 25.125 to CUX and a DTM+134 with the rate date. An empty FV_GEI_TypZbozi drops GEI,
  // and an empty order number drops RFF+ON, but an empty note still sends FTX. The untaxed base
  // now comes from the E column, with Z null, and MOA+403 is -251.00.
  AnswerDocument(With(Invoice(), {{"ParovaciZnak", "DB2600007"},
                                  {"OdetteIDOdb", "LODZMOT01"},
                                  {"DocumentNameCode", 381},
                                  {"OdbIdentifikator", 2001},
                                  {"OdbJmeno", "Łódź Motors Sp. z o.o."},
                                  {"OdbDruhyNazev", "Łódź Motors Sp. z o.o."},
                                  {"OdbUlice", "ul. Piotrkowska 100"},
                                  {"OdbMesto", "Łódź"},
                                  {"OdbPSC", "90-001"},
                                  {"ZemeOdb", "PL"},
                                  {"OdbDIC", "PL7251234567"},
                                  {"DatumVystaveniFaktury", Day(2026, 12, 3)},
                                  {"DUZP", Day(2026, 12, 2)},
                                  {"Mena", "EUR"},
                                  {"Kurz", D("25.125")},
                                  {"DatumKurzu", Day(2026, 12, 1)},
                                  {"NavaznaObjednavka", ""},
                                  {"Poznamka", ""},
                                  {"FV_GEI_TypZbozi", ""},
                                  {"CenaCelkemSDPHValutyPoZao", D("-251")},
                                  {"SumaValBezDPH", D("-251")},
                                  {"ValutyDPH", D("0")},
                                  {"ECenaBezDPHValuty", D("-251")},
                                  {"ZCenaBezDPHValuty", Variant::null()},
                                  {"SazbaDZ", D("0")},
                                  {"SazbaDZDPH", D("0")},
                                  {"OdstranitCRLF", 1}}),
                 {InvoiceItems().columns,
                  {{11, 0, 1, "9A1.501.011", "Vratka - reklamace", D("-2"), D("125.5"), D("151.855"), D("-251"), "D",
                    Day(2026, 11, 20), D("0"), "PCE", Variant::null(), "KV-1001"}}});

  TExportFVPorshe(vodovi, al.get()).ActionExportEdi(501);

  // The name as stored in ISO 8859-1: Ł and ź take their ASCII forms, ó is the byte F3;
  // the converted city is plain ASCII.
  const std::string buyer = "2001::91++L\xF3" "dz Motors Sp. z o.o.+ul. Piotrkowska 100+Lodz++90-001+PL'";
  // The segments are joined without line ends because OdstranitCRLF is 1. The loop runs over a
  // braced list, whose elements must share one type, so the plain literals are wrapped in
  // std::string to match the concatenated ones. The buyer literal is broken after \xF3 because a
  // hex escape swallows the hex digits that follow, and the d of "dz" is one.
  std::string expected;
  for (const std::string& line : {
           std::string("UNA:+.? '"),
           std::string("UNB+UNOC:3+O0013005123+LODZMOT01+261214:0805+DB2600007'"),
           std::string("UNH+DB2600007+INVOIC:D:07A:UN:GAVA24'"),
           std::string("BGM+381+DB2600007+9'"),
           std::string("DTM+137:20261203:102'"),
           std::string("DTM+1:20261202:102'"),
           std::string("FTX+AAI+++'"),
           "NAD+BY+" + buyer,
           std::string("RFF+VA:PL7251234567'"),
           "NAD+ST+" + buyer,
           "NAD+SE+" + kSupplier,
           std::string("RFF+VA:CZ25698741'"),
           "NAD+SF+" + kSupplier,
           std::string("RFF+VA:CZ25698741'"),
           std::string("CUX+2:EUR:4+3:CZK:11+25.125'"),
           std::string("DTM+134:20261201:102'"),
           std::string("PYT+1'"),
           std::string("FII+RH+CZ6508000000192000145399:Stastn\xFD a syn s.r.o.+::GIBACZPX:17::::Ceska sporitelna, a.s.'"),
           std::string("LIN+1++9A1.501.011:IN'"),
           std::string("PIA+1+KV-1001:SA'"),
           std::string("IMD+++:::Vratka - reklamace'"),
           std::string("QTY+47:-2.000:PCE'"),
           std::string("ALI+CZ'"),
           std::string("MOA+203:-251.00:EUR'"),
           std::string("PRI+AAA:125.50:::1:PCE'"),
           std::string("PRI+AAB:151.86:::1:PCE'"),
           std::string("RFF+AAU:'"),  // a one-character delivery note leaves nothing from character 2
           std::string("DTM+171:20261120:102'"),
           std::string("TAX+7+VAT+++:::0.00+AAC'"),
           "NAD+ST+" + buyer,
           std::string("UNS+S'"),
           std::string("CNT+2:1'"),
           std::string("MOA+77:-251.00:EUR'"),
           std::string("MOA+125:-251.00:EUR'"),
           std::string("MOA+176:0.00:EUR'"),
           std::string("MOA+79:-251.00:EUR'"),
           std::string("MOA+403:-251.00:EUR'"),
           std::string("TAX+7+VAT+++:::0.00+AAC'"),
           std::string("MOA+124:0.00:EUR'"),
           std::string("MOA+125:-251.00:EUR'"),
           std::string("UNT+39+DB2600007'"),
           std::string("UNZ+1+DB2600007'"),
       })
    expected += line;
  // UNT comes to 39 from 16 header, 12 item and 10 summary segments plus itself. The header keeps
  // its 16 because DTM+134 takes the place of the missing GEI. The zero rate gives the item a TAX
  // segment, unlike the rate of -1 in the invoice.
  EXPECT_EQ(WrittenFile(), expected);
  EXPECT_TRUE(EdifactValid(WrittenFile()));
}

// The order number and the planned delivery date come from the call-off link
// only where the host has it; the other host shape falls back to the document's
// order number and has no plan.
TEST_F(PorscheExport, QueriesFollowTheHostShape) {
  struct Case {
    bool callOffLink;
    std::string orderNumber;
    std::string plan;
  };
  // MAX reduces several linked contracts to one value, and COALESCE then goes on to the document's
  // number and finally to an empty text. On the other host the same columns are filled with NULL,
  // so both shapes return the same set of columns and the code that reads the rows need not
  // differ.
  const Case cases[] = {
      {true,
       "NavaznaObjednavka=COALESCE((SELECT MAX(pk0.ExtCisloKontraktu) FROM TabPohybyZbozi pz0 "
       "INNER JOIN TabPohybyZbozi_EXT pz0e ON pz0e.ID=pz0.ID "
       "INNER JOIN TabTermOdvolavky tto0 ON tto0.ID=pz0e._IDTermOdvolavky "
       "INNER JOIN TabOdvolavky od0 ON od0.ID=tto0.IDOdvolavky "
       "INNER JOIN TabParKontr pk0 ON pk0.ID=od0.IDKontrakt WHERE pz0.IDDoklad=dz.ID), dz.NavaznaObjednavka, '')",
       "PlanDodaniDo=(select max(TTO.PlanDodaniDo) from TAbTermOdvolavky TTO "
       "INNER JOIN TabPohybyZbozi_EXT TP ON TP._IDTermOdvolavky=TTO.ID WHERE TP.ID=pz.ID)"},
      {false, "NavaznaObjednavka=COALESCE(NULL, dz.NavaznaObjednavka, '')", "PlanDodaniDo=NULL, rc=kz.RegCis"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.callOffLink);
    // The answer about the column has to change, and the first one registered would keep winning
    // on the old host. vodovi points to the host and must be rebuilt with it.
    host = ScriptedVodovi::create();
    vodovi = Vodovi(host.get());
    HostHasCallOffLink(c.callOffLink);
    AnswerDocument(Invoice(), InvoiceItems());

    TExportFVPorshe(vodovi, al.get()).ActionExportEdi(501);

    EXPECT_NE(QueryContaining("AND dz.ID =501").find(c.orderNumber), std::string::npos);
    const std::string items = QueryContaining("UNION ALL");
    EXPECT_NE(items.find(c.plan), std::string::npos);
    // The delivery date of an item without delivery note is the server's day.
    EXPECT_NE(items.find("DodaciListDatum=ISNULL(dodList.DatPorizeni_X,GETDATE())"), std::string::npos);
    // Both cases export the same document under the same claimed number, so the file of the first
    // is cleared away before the second runs. The directory goes too and has to be made again.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
}

TEST_F(PorscheExport, DeliveryNoteAttributeDefinitionIsPastedIntoTheDocumentQuery) {
  HostHasCallOffLink(false);
  // Must come before AnswerDocument, which registers an empty result for the same query.
  host->answer(ScriptedVodovi::containing("FROM TabUzivAtr"), {{"DefAtr"}, {{"(SELECT N'DL-'+ParovaciZnak)"}}});
  AnswerDocument(Invoice(), InvoiceItems());

  TExportFVPorshe(vodovi, al.get()).ActionExportEdi(501);

  // The definition is SQL text and is inserted unchanged, its own parentheses inside those of the
  // exporter, hence the double pair. It is evaluated on the TabDokladyZbozi row of the exported
  // document, so ParovaciZnak in it refers to that row.
  EXPECT_NE(QueryContaining("AND dz.ID =501")
                .find("OUTER APPLY (SELECT dl = ((SELECT N'DL-'+ParovaciZnak))\rFROM TabDokladyZbozi WHERE ID = dz.ID) dlp"),
            std::string::npos);
}

TEST_F(PorscheExport, VariantFor70264518SendsFiveCharactersOfBothIdentifications) {
  // The variant is created through the dispatch, so the test covers both the choice by
  // registration number and the changed query. With one digit missing, 7026451 must give the
  // general exporter.
  auto exporter = CreateExporter(6, "70264518", vodovi, al.get());
  ASSERT_NE(dynamic_cast<TExportFVPorshe_70264518*>(exporter.get()), nullptr);
  EXPECT_EQ(dynamic_cast<TExportFVPorshe_70264518*>(CreateExporter(6, "7026451", vodovi, al.get()).get()), nullptr);
  HostHasCallOffLink(false);
  AnswerDocument(Invoice(), InvoiceItems());

  exporter->ActionExportEdi(501);

  // The cut to five characters is made by the database. The canned row still returns KOV4711 in
  // full, so the written file could not show it and the query text is checked instead.
  const std::string sql = QueryContaining("AND dz.ID =501");
  EXPECT_NE(sql.find("OdetteIDDod=left((coalesce(coDodE._EDIOdetteID, N'')), 5)"), std::string::npos);
  EXPECT_NE(sql.find("DodIdentifikator=left((isnull(coDodE._EDIIdentifikatorDodavatele,N'')), 5)"), std::string::npos);
}

TEST_F(PorscheExport, FailureNamesTheLastSegmentBuiltAndNoFile) {
  HostHasCallOffLink(false);
  // This format needs DUZP for DTM+1, so a null is an error here and not a reason to leave the
  // segment out. DTM+137 with the issue date is built just before it and is therefore the segment
  // named in the message.
  AnswerDocument(With(Invoice(), {{"DUZP", Variant::null()}}), InvoiceItems());

  TExportFVPorshe(vodovi, al.get()).ActionExportEdi(501);

  // The exception is caught within the export and turned into the result line of the document,
  // with the text of the failure first and the last segment after it.
  EXPECT_EQ(ResultLines(), std::vector<std::string>{"FV2600123|Prázdnou hodnotu nelze převést na datum. "
                                                    "Poslední řádek :DTM+137:20261210:102'"});
  EXPECT_TRUE(WrittenFileNames().empty());
  // The rollback alone is logged: the export failed before the stamp, and the transaction that
  // claimed the number is undone.
  EXPECT_EQ(host->runSqlLog(), std::vector<std::string>{"IF @@TRANCOUNT > 0 ROLLBACK TRAN"});
}

}  // namespace
