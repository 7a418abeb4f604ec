// INVOIC D96A (Faurecia) exported through vodovi-sim from a fresh database:
// a euro invoice written at syntax level A to the exact interchange, and a
// credit note marked with it that the format leaves out without a trace.
#include "EdifactOnHostFixture.h"

namespace {

// A buyer of format 1 with a file prefix and extension and no message sent yet;
// an invoice with a goods item from a delivery note, a goods item without VAT
// rate or delivery note and a text item, and a credit note.
const char* kD96Data = R"SQL(
DECLARE @org INT, @dl INT, @dlp INT, @fa INT, @db INT
INSERT TabCisOrg(CisloOrg, Nazev, Firma, UliceSCisly, Misto, PSC, IdZeme, DIC)
  VALUES(201, N'Faurecia Písek', N'Faurecia Interiér Písek s.r.o.', N'Kollárova 2250', N'Písek', N'397 01', N'CZ', N'CZ25206401')
SET @org = SCOPE_IDENTITY()
INSERT TabCisOrg_EXT(ID, _formatExportInvoice, _EDIOdetteID, _EDIIdentifikatorOdberatele, _EDIIdentifikatorDodavatele,
  _EDIFV_DirectoryMsg, _EDIFV_PrefixSouboru, _EDIFV_PriponaSouboru)
  VALUES(@org, 1, N'O0013000201', N'50471', N'FAU-CZ-16', N'@EDI', N'FAU_', N'edi')
INSERT TabKmenZbozi(SkupZbo, RegCis, Nazev1) VALUES(N'200', N'DRZ-1001', N'Držák opěradla')
INSERT TabStavSkladu(IDSklad, IDKmenZbozi) VALUES(N'001', 3)
INSERT TabKmenZbozi(SkupZbo, RegCis, Nazev1) VALUES(N'200', N'PRV-2002', N'Pružina vratná')
INSERT TabStavSkladu(IDSklad, IDKmenZbozi) VALUES(N'001', 4)
INSERT TabDokladyZbozi(DruhPohybuZbo, RadaDokladu, PoradoveCislo, ParovaciZnak, CisloOrg, DatPorizeni, DatRealizace, Mena)
  VALUES(4, N'400', 78, N'DL2600078', 201, '2026-12-03T15:00:00', '2026-12-04T06:10:00', N'EUR')
SET @dl = SCOPE_IDENTITY()
INSERT TabPohybyZbozi(IDDoklad, DruhPohybuZbo, Poradi, IDZboSklad, Nazev1, MJ, Mnozstvi) VALUES(@dl, 4, 1, 3, N'Držák opěradla', N'ks', 10)
SET @dlp = SCOPE_IDENTITY()
INSERT TabDokladyZbozi(DruhPohybuZbo, RadaDokladu, PoradoveCislo, ParovaciZnak, CisloOrg, IDBankSpoj, DatPorizeni, DUZP, Splatnost,
  Mena, Kurz, JednotkaMeny, DatumKurzu, NavaznaObjednavka, SazbaDPH, SumaValBezDPH, SumaVal, SumaValPoZao, Poznamka, Text1)
  VALUES(13, N'100', 124, N'FE2600124', 201, 1, '2026-12-11T10:00:00', '2026-12-11', '2027-01-10',
  N'EUR', 25.125, 1, '2026-12-09', N'4500012345', 21, 130, 152.05, 152.05,
  N'Dodávka dle rámcové smlouvy č. 12/2026: díly + obaly', N'Splatnost 30 dní; zboží zůstává majetkem dodavatele')
SET @fa = SCOPE_IDENTITY()
INSERT TabPohybyZbozi(IDDoklad, DruhPohybuZbo, Poradi, IDZboSklad, IDOldPolozka, Nazev1, MJ, Mnozstvi, SazbaDPH,
  JCbezDaniVal, JCbezDaniValPoS, CCbezDaniVal, CCbezDaniValPoS)
  VALUES(@fa, 13, 1, 3, @dlp, N'Držák opěradla řidiče, levý; lakovaný RAL 9005', N'ks', 10, 21, 10, 9, 100, 90)
INSERT TabPohybyZbozi(IDDoklad, DruhPohybuZbo, Poradi, IDZboSklad, Nazev1, MJ, Mnozstvi, SazbaDPH,
  JCbezDaniVal, JCbezDaniValPoS, CCbezDaniVal, CCbezDaniValPoS)
  VALUES(@fa, 13, 2, 4, N'Pružina vratná', N'kg', 100, NULL, 0.25, 0.25, 25, 25)
INSERT TabOZTxtPol(IDDoklad, Poradi, Popis, Poznamka, Mnozstvi, SazbaDPH, JCbezDaniVal, JCbezDaniValPoS, CCbezDaniVal, CCbezDaniValPoS)
  VALUES(@fa, 3, N'Doprava', N'Doprava Písek – Mladá Boleslav', 1, 21, 15, 15, 15, 15)
INSERT TabOZSumaceCen(IDDoklad, Poradi, SazbaDPH, CbezDPHValOZ, CDPHValOZ, CsDPHValOZ, SlevaCastkaSDPHVal) VALUES(@fa, 1, 21, 105, 22.05, 127.05, 12.1)
INSERT TabOZSumaceCen(IDDoklad, Poradi, SazbaDPH, CbezDPHValOZ, CDPHValOZ, CsDPHValOZ) VALUES(@fa, 2, NULL, 25, 0, 25)
INSERT TabDokladyZbozi(DruhPohybuZbo, RadaDokladu, PoradoveCislo, ParovaciZnak, CisloOrg, IDBankSpoj, DatPorizeni, DUZP,
  Mena, NavaznyDobropis, SazbaDPH, SumaValBezDPH, SumaVal, SumaValPoZao)
  VALUES(14, N'110', 9, N'DB2600009', 201, 1, '2026-12-12', '2026-12-12', N'EUR', @fa, 21, 9, 10.89, 10.89)
SET @db = SCOPE_IDENTITY()
INSERT TabPohybyZbozi(IDDoklad, DruhPohybuZbo, Poradi, IDZboSklad, Nazev1, MJ, Mnozstvi, SazbaDPH, JCbezDaniVal, JCbezDaniValPoS, CCbezDaniVal, CCbezDaniValPoS)
  VALUES(@db, 14, 1, 3, N'Držák opěradla – reklamace', N'ks', 1, 21, 9, 9, 9, 9)
)SQL";

// Invoice FE2600124 by the segment tables of the D96A format: no UNA, texts
// upper-cased into the level A repertoire (the en dash as "-"), a character
// outside it as "??".
const std::vector<std::string> kD96Invoice = {
    "UNB+UNOA:3+O0013004711+O0013000201+270104:0705+FE2600124'",
    "UNH+FE2600124+INVOIC:D:96A:UN:A14051'",
    "BGM+380+FE2600124+9'",
    "DTM+137:20261211:102'",
    "FTX+AAI+++DODAVKA DLE RAMCOVE SMLOUVY C. 12/2026?: DILY ?+ OBALY'",
    "FTX+REG+++SPLATNOST 30 DNI?? ZBOZI ZUSTAVA MAJETKEM DODAVATELE'",
    "NAD+BY+201::92++FAURECIA INTERIER PISEK S.R.O.+++++CZ'",
    "RFF+VA:CZ25206401'",
    "NAD+SE+50471::92++KOVARNA STASTNY - VYKOVKY S.R.O.+++++CZ'",
    "RFF+ADE:FAU-CZ-16'",
    "RFF+VA:CZ26871319'",
    "NAD+FH+50471::92++KOVARNA STASTNY - VYKOVKY S.R.O.+++++CZ'",
    "NAD+IV+50471::92++KOVARNA STASTNY - VYKOVKY S.R.O.+++++CZ'",
    "CUX+2:EUR:4'",
    "DTM+134:20261209:102'",
    "PAT+1'",
    "DTM+140:20270110:102'",
    // goods item from delivery note DL2600078 (realised on the 4th), name of 46 characters in two components
    "LIN+1++DRZ-1001:IN'",
    "IMD+++:::DRZAK OPERADLA RIDICE, LEVY?? LAKOVA:NY RAL 9005'",
    "QTY+47:10.000:PCE'",
    "MOA+203:90.00'",
    "PRI+AAA:9.00::AAA:10.00:PCE'",
    "RFF+AAK:DL2600078'",
    "DTM+171:20261204:102'",
    "RFF+ON:4500012345'",
    "TAX+7+VAT+++:::21.00+200'",
    "NAD+CN+201::92+KOLLAROVA 2250:PISEK+FAURECIA INTERIER PISEK S.R.O.'",
    // goods item without VAT rate and without delivery note
    "LIN+2++PRV-2002:IN'",
    "IMD+++:::PRUZINA VRATNA'",
    "QTY+47:100.000:C62'",
    "MOA+203:25.00'",
    "PRI+AAA:0.25::AAA:0.25:C62'",
    "RFF+AAK:0'",
    "DTM+171:00000000:102'",
    "RFF+ON:4500012345'",
    "NAD+CN+201::92+KOLLAROVA 2250:PISEK+FAURECIA INTERIER PISEK S.R.O.'",
    // text item: the en dash has no place in level A
    "LIN+3++DOPRAVA:IN'",
    "IMD+++:::DOPRAVA PISEK - MLADA BOLESLAV'",
    "QTY+47:1.000:C62'",
    "MOA+203:15.00'",
    "PRI+AAA:15.00::AAA:15.00:C62'",
    "RFF+AAK:0'",
    "DTM+171:00000000:102'",
    "RFF+ON:4500012345'",
    "TAX+7+VAT+++:::21.00+200'",
    "NAD+CN+201::92+KOLLAROVA 2250:PISEK+FAURECIA INTERIER PISEK S.R.O.'",
    "UNS+S'",
    "MOA+79:130.00'",
    "MOA+77:152.05'",
    "MOA+125:130.00'",
    "MOA+176:22.05'",
    "MOA+109:12.10'",
    // no-rate group, then the standard rate
    "TAX+7+VAT+++:::0.00+061'",
    "MOA+124:0.00'",
    "MOA+125:25.00'",
    "TAX+7+VAT+++:::21.00+200'",
    "MOA+124:22.05'",
    "MOA+125:105.00'",
    "UNT+58+FE2600124'",
    "UNZ+1+FE2600124'",
};

}  // namespace

TEST_F(EdifactOnHost, InvoiceD96ExportsTheInvoiceAndWarnsOfTheCreditNote) {
  Sql(kD96Data);

  const SimRun run = Export({"DB2600009", "FE2600124"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::filesystem::path file = edi_ / "FAU_201_00001_FE2600124.edi";
  ASSERT_EQ(FilesWritten(), std::vector<std::filesystem::path>{file});
  const std::string bytes = Bytes(file);
  EXPECT_EQ(bytes, Lines(kD96Invoice));
  EXPECT_TRUE(EdifactValid(bytes));

  // The invoice is exported; the credit note gets a warning that says why not, and counts.
  EXPECT_NE(run.out.find("OK\tFE2600124\tExportováno\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("WARN\tDB2600009\tDobropis se ve formátu INVOIC D96A neexportuje.\n"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("OK 1  WARN 1  ERR 0"), std::string::npos) << run.out;
  EXPECT_EQ(Value("SELECT e._EDIFV_NumMsg FROM TabCisOrg_EXT e INNER JOIN TabCisOrg o ON o.ID=e.ID WHERE o.CisloOrg=201"), "1");
  EXPECT_EQ(Value("SELECT d.ParovaciZnak + N' ' + CONVERT(VARCHAR(19), e._DatumExpEDI, 120) FROM TabDokladyZbozi d "
                  "INNER JOIN TabDokladyZbozi_EXT e ON e.ID=d.ID WHERE e._DatumExpEDI IS NOT NULL"),
            "FE2600124 2027-01-04 07:05:00");
}
