// INVOIC D96A for Faurecia: the whole interchange of a euro invoice at syntax
// level A, order references with and without position numbers, the item query
// it builds, and that a credit note produces nothing.
#include <gtest/gtest.h>

#include "export/EdifactChecker.h"
#include "export/formats/pcuExportFVInvoiceD96.h"
#include "formats_edifact/EdifactExportFixture.h"
#include "testing/ExportClaimAnswer.h"

namespace {

class InvoiceD96Export : public EdifactExportTest {
 protected:
  void SetUp() override {
    EdifactExportTest::SetUp();
    host->ExternalActionIDValue = 55;
  }

  void ActionParameter(const Variant& parametry) {
    host->answer(ScriptedVodovi::containing("SELECT Parametry FROM TabExtKom WHERE ID=55"),
                 {{"Parametry"}, {{parametry}}});
  }

  std::vector<Column> Invoice() const {
    return With(FrameColumns(),
                {{"PridatPozKNazvuZbozi", 0},
                 {"IDDoklad", 601},
                 {"OdetteIDOdb", "FAURECIA:CZ"},
                 {"OdetteIDDod", "O0013005123"},
                 {"ParovaciZnak", "FV2600124"},
                 {"DatumAkt", Variant(DateTime{2026, 12, 14, 8, 5, 0})},
                 {"DatumVystaveniFaktury", Day(2026, 12, 10)},
                 {"DocumentNameCode", 380},
                 {"OdbIdentifikator", 3001},
                 {"OdbIdentifikatorDleDod", "9001234"},
                 {"OdbJmeno", "Faurecia Interior Systems Písek"},
                 {"OdbUlice", "Ke Kožlí 2470"},
                 {"OdbMesto", "Písek"},
                 {"OdbDIC", "CZ26030578"},
                 {"zemeOdb", "CZ"},
                 {"zemeDod", "CZ"},
                 {"DodIdentifikator", "12345"},
                 {"DodJmeno", "Šťastný a syn s.r.o."},
                 {"DodDIC", "CZ25698741"},
                 {"DodIBAN", "CZ6508000000192000145399"},
                 {"Mena", "EUR"},
                 {"DatumKurzu", Day(2026, 12, 9)},
                 {"Splatnost", Day(2027, 1, 9)},
                 {"NavaznaObjednavka", "obj. 77/26"},
                 {"CenaCelkemSDPHValutyPoZao", D("759.80")},
                 {"SumaValBezDPH", D("680.00")},
                 {"ValutyDPH", D("79.80")},
                 {"SlevaCelkemVal", D("24.20")},
                 {"ESazbaDPH", D("0")},
                 {"ZSazbaDPH", D("0")},
                 {"LSazbaDPH", Variant::null()},
                 {"SSazbaDPH", D("21")},
                 {"ECenaBezDPHValuty", D("50")},
                 {"ZCenaBezDPHValuty", D("250")},
                 {"LCenaBezDPHValuty", Variant::null()},
                 {"SCenaBezDPHValuty", D("380")},
                 {"ECastkaBezDPHValuty", D("0")},
                 {"ZCastkaBezDPHValuty", D("0")},
                 {"LCastkaBezDPHValuty", Variant::null()},
                 {"SCastkaBezDPHValuty", D("79.80")},
                 {"Poznamka", "Dodávka dle obj. 77/26: díly + montáž?"},
                 {"Poznamka2", ""}});
  }

  static ScriptedVodovi::Table Items() {
    return {{"Poradi", "CisloZbozi", "Nazev1", "Mnozstvi", "CistaCastkaBezDPHASlev", "CenaZaSpotrebitelskouJednotku",
             "JCbezDaniVal", "DodaciList", "DodaciListDatum", "SazbaDPH", "MJ"},
            {
                {1, "96.123.45", "Panel poz. 10, poz.12a, poz. x", D("4"), D("380"), D("95"), D("100"), "DL26000457",
                 Day(2026, 12, 8), D("21"), "PCE"},
                // a name of 48 characters, no delivery note, no VAT rate, a unit ASCII cannot hold
                {2, "96.123.46", "Těsnění dveří přední levé + pravé; balení: 10 ks", D("10"), D("250"), D("25"), D("25"),
                 Variant::null(), Variant::null(), D("-1"), "M²"},
                // text item at the zero rate
                {3, "Balné", "Balné a doprava", D("1"), D("50"), D("50"), D("50"), Variant::null(), Variant::null(),
                 D("0"), "C62"},
            }};
  }

  void AnswerDocument(const std::vector<Column>& row) {
    host->answer(ScriptedVodovi::containing("UNION ALL"), Items());
    host->answer(ScriptedVodovi::containing("WHERE dz.DruhPohybuZbo in (13) AND dz.ID =601"), RowTable(row));
    AnswerExportClaimOf(host.get(), row);
  }

};

const std::string kConsignee = "3001::92+KE KOZLI 2470:PISEK+FAURECIA INTERIOR SYSTEMS PISEK'";

TEST_F(InvoiceD96Export, EuroInvoiceGivesTheWholeInterchangeInUpperCase) {
  ActionParameter("1");
  AnswerDocument(Invoice());

  TExportFVInvoiceD96(vodovi, al.get()).ActionExportEdi(601);

  const std::string expected = CrLfLines({
      "UNB+UNOA:3+O0013005123+FAURECIA?:CZ+261214:0805+FV2600124'",
      "UNH+FV2600124+INVOIC:D:96A:UN:A14051'",
      "BGM+380+FV2600124+9'",
      "DTM+137:20261210:102'",
      "FTX+AAI+++DODAVKA DLE OBJ. 77/26?: DILY ?+ MONTAZ??" "'",
      "NAD+BY+3001::92++FAURECIA INTERIOR SYSTEMS PISEK+++++CZ'",
      "RFF+VA:CZ26030578'",
      "NAD+SE+12345::92++STASTNY A SYN S.R.O.+++++CZ'",
      "RFF+ADE:9001234'",
      "RFF+VA:CZ25698741'",
      "NAD+FH+12345::92++STASTNY A SYN S.R.O.+++++CZ'",
      "NAD+IV+12345::92++STASTNY A SYN S.R.O.+++++CZ'",
      "CUX+2:EUR:4'",
      "DTM+134:20261209:102'",
      "PAT+1'",
      "DTM+140:20270109:102'",
      "LIN+1++96.123.45:IN'",
      "IMD+++:::PANEL POZ. 10, POZ.12A, POZ. X'",
      "QTY+47:4.000:PCE'",
      "MOA+203:380.00'",
      "PRI+AAA:95.00::AAA:100.00:PCE'",
      "RFF+AAK:DL26000457'",
      "DTM+171:20261208:102'",
      "RFF+ON:OBJ. 77/26:10'",
      "RFF+ON:OBJ. 77/26:12'",
      "TAX+7+VAT+++:::21.00+200'",
      "NAD+CN+" + kConsignee,
      "LIN+2++96.123.46:IN'",
      "IMD+++:::TESNENI DVERI PREDNI LEVE ?+ PRAVE?? :BALENI?: 10 KS'",
      "QTY+47:10.000:M??" "'",
      "MOA+203:250.00'",
      "PRI+AAA:25.00::AAA:25.00:M??" "'",
      "RFF+AAK:0'",
      "DTM+171:00000000:102'",
      "RFF+ON:OBJ. 77/26'",
      "NAD+CN+" + kConsignee,
      "LIN+3++BALNE:IN'",
      "IMD+++:::BALNE A DOPRAVA'",
      "QTY+47:1.000:C62'",
      "MOA+203:50.00'",
      "PRI+AAA:50.00::AAA:50.00:C62'",
      "RFF+AAK:0'",
      "DTM+171:00000000:102'",
      "RFF+ON:OBJ. 77/26'",
      "TAX+7+VAT+++:::0.00+061'",
      "NAD+CN+" + kConsignee,
      "UNS+S'",
      "MOA+79:680.00'",
      "MOA+77:759.80'",
      "MOA+125:680.00'",
      "MOA+176:79.80'",
      "MOA+109:24.20'",
      "TAX+7+VAT+++:::0.00+061'",
      "MOA+124:0.00'",
      "MOA+125:50.00'",
      "TAX+7+VAT+++:::0.00+061'",
      "MOA+124:0.00'",
      "MOA+125:250.00'",
      "TAX+7+VAT+++:::21.00+200'",
      "MOA+124:79.80'",
      "MOA+125:380.00'",
      // the list before UNT: UNB + 15 header + 11 + 9 + 10 item + 15 summary segments
      "UNT+61+FV2600124'",
      "UNZ+1+FV2600124'",
  });
  EXPECT_EQ(WrittenFile(), expected);
  EXPECT_TRUE(EdifactValid(WrittenFile()));
  // the canned rows hold only columns the real queries select
  EXPECT_TRUE(SelectsColumns(QueryContaining("AND dz.ID =601"), RowTable(Invoice()).columns));
  EXPECT_TRUE(SelectsColumns(QueryContaining("UNION ALL"), Items().columns));
  EXPECT_EQ(ResultLines(), std::vector<std::string>{"FV2600124|Exportováno"});
  ASSERT_EQ(host->runSqlLog().size(), 2u);  // the stamp, then the commit
  EXPECT_NE(host->runSqlLog()[0].find("SELECT @IDOrg=17, @NumMsg=42, @IDDoklad=601"), std::string::npos);
}

// Position numbers only when the action parameter begins with "1" (after trimming).
TEST_F(InvoiceD96Export, ActionParameterSwitchesPositionNumbers) {
  struct Case {
    Variant parametry;
    bool positions;
  };
  const Case cases[] = {{"1", true}, {" 1;ostatni", true}, {"", false}, {"2", false}, {Variant::null(), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parametry.asText());
    host = ScriptedVodovi::create();
    host->ExternalActionIDValue = 55;
    vodovi = Vodovi(host.get());
    ActionParameter(c.parametry);
    AnswerDocument(Invoice());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);

    TExportFVInvoiceD96(vodovi, al.get()).ActionExportEdi(601);

    const std::string file = WrittenFile();
    const std::string withPositions = "RFF+ON:OBJ. 77/26:10'\r\nRFF+ON:OBJ. 77/26:12'\r\nTAX+7+VAT+++:::21.00+200'";
    const std::string without = "DTM+171:20261208:102'\r\nRFF+ON:OBJ. 77/26'\r\nTAX+7+VAT+++:::21.00+200'";
    EXPECT_NE(file.find(c.positions ? withPositions : without), std::string::npos);
    EXPECT_TRUE(EdifactValid(file));
  }
}

TEST_F(InvoiceD96Export, ItemQueryTakesNoteDesignationAndSourceFromTheBuyer) {
  ActionParameter("");
  AnswerDocument(With(Invoice(), {{"PridatPozKNazvuZbozi", 1}, {"_OznacZboziZdroj", 3}}));

  TExportFVInvoiceD96(vodovi, al.get()).ActionExportEdi(601);

  const std::string sql = QueryContaining("UNION ALL");
  EXPECT_NE(sql.find("CisloZbozi=ISNULL(CASE 3 WHEN 1 THEN kz.SKP WHEN 2 THEN kz.Nazev3 WHEN 3 THEN Oznaceni.Nazev3 "
                     "ELSE kz.RegCis END,'')"),
            std::string::npos);
  EXPECT_NE(sql.find("Nazev1=pz.Nazev1+N' '+ISNULL(SUBSTRING(REPLACE(SUBSTRING(pz.Poznamka,1,600),NCHAR(13)+NCHAR(10),"
                     "NCHAR(32)),1,600),'')"),
            std::string::npos);
  EXPECT_NE(sql.find("s.Nazev LIKE N'3001'"), std::string::npos);
  EXPECT_NE(sql.find("WHERE pz.IDDoklad=601"), std::string::npos);
}

// The item name goes out in at most two components of 35 characters.
TEST_F(InvoiceD96Export, LongItemNameIsCutAfterSeventyCharacters) {
  ActionParameter("");
  ScriptedVodovi::Table items = Items();
  items.rows.resize(1);
  items.rows[0][2] = "Držák nárazníku levý, lakovaný, balení po 10 kusech, dodávka dle výkresu 4711-A, revize C";
  host->answer(ScriptedVodovi::containing("UNION ALL"), items);
  AnswerDocument(Invoice());

  TExportFVInvoiceD96(vodovi, al.get()).ActionExportEdi(601);

  EXPECT_NE(WrittenFile().find("\r\nIMD+++:::DRZAK NARAZNIKU LEVY, LAKOVANY, BAL:ENI PO 10 KUSECH, DODAVKA DLE VYKRE'\r\n"),
            std::string::npos);
}

// Only issued invoices qualify: for a credit note the document query returns no
// row, and then nothing is written, counted or stamped; the result list says why.
TEST_F(InvoiceD96Export, ACreditNoteIsNotExportedAndGetsAWarningSayingWhy) {
  ActionParameter("");
  host->answer(ScriptedVodovi::containing("WHERE dz.DruhPohybuZbo in (13) AND dz.ID =602"),
               {RowTable(Invoice()).columns, {}});
  host->answer(ScriptedVodovi::exactly("SELECT ParovaciZnak, DruhPohybuZbo FROM TabDokladyZbozi WHERE ID=602"),
               {{"ParovaciZnak", "DruhPohybuZbo"}, {{"DB2600009", 14}}});

  TExportFVInvoiceD96(vodovi, al.get()).ActionExportEdi(602);

  ASSERT_EQ(host->openQueryLog().size(), 3u);
  EXPECT_NE(host->openQueryLog()[1].find("WHERE dz.DruhPohybuZbo in (13) AND dz.ID =602"), std::string::npos);
  EXPECT_TRUE(WrittenFileNames().empty());
  EXPECT_EQ(ResultLines(), std::vector<std::string>{"DB2600009|Dobropis se ve formátu INVOIC D96A neexportuje."});
  EXPECT_EQ(al->GetStatistiku(TAkceList::StWarning), 1);
  EXPECT_TRUE(host->runSqlLog().empty());
}

TEST_F(InvoiceD96Export, NoNotesNoDueDateAndOneLineFile) {
  ActionParameter("");
  AnswerDocument(With(Invoice(), {{"Poznamka", ""}, {"Splatnost", Variant::null()}, {"OdstranitCRLF", 1}}));

  TExportFVInvoiceD96(vodovi, al.get()).ActionExportEdi(601);

  const std::string file = WrittenFile();
  EXPECT_EQ(file.find('\r'), std::string::npos);
  EXPECT_EQ(file.find('\n'), std::string::npos);
  EXPECT_EQ(file.find("FTX+"), std::string::npos);
  EXPECT_EQ(file.find("PAT+"), std::string::npos);
  EXPECT_EQ(file.find("DTM+140"), std::string::npos);
  // the full invoice less FTX, PAT, DTM+140 and, without positions, one RFF+ON
  EXPECT_NE(file.find("UNT+57+FV2600124'UNZ+1+FV2600124'"), std::string::npos);
  EXPECT_TRUE(EdifactValid(file));
}

}  // namespace
