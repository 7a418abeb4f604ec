// Host data shared by the two D01B formats: a buyer of the given format, a
// delivery note, a euro invoice with a goods item from that note, a goods item
// without VAT rate or delivery note and a text item, and a CZK credit note.
#pragma once

#include <string>

inline std::string InvoiceD01BData(int buyer, int format) {
  const std::string org = std::to_string(buyer);
  return R"SQL(
DECLARE @org INT, @dl INT, @dlp INT, @fa INT, @db INT
INSERT TabCisOrg(CisloOrg, Nazev, Firma, UliceSCisly, Misto, PSC, IdZeme, ICO, DIC)
  VALUES()SQL" + org + R"SQL(, N'Sportisimo', N'SPORTISIMO s.r.o.', N'Ke Kopanině 421', N'Tuchoměřice', N'252 67', N'CZ', N'26871320', N'CZ26871320')
SET @org = SCOPE_IDENTITY()
INSERT TabCisOrg_EXT(ID, _formatExportInvoice, _EDIOdetteID, _EDIIdentifikatorOdberatele, _EDIFV_DirectoryMsg, _EDIFV_NumMsg)
  VALUES(@org, )SQL" + std::to_string(format) + R"SQL(, N'8590000000)SQL" + org + R"SQL(', N'8591234000017', N'@EDI', 41)
INSERT TabBarCodeZbo(IDKmenZbo, BarCode, CisloOrg, Prednastaveno) VALUES(1, N'8594000000011', NULL, 1)
INSERT TabBarCodeZbo(IDKmenZbo, BarCode, CisloOrg, Prednastaveno) VALUES(1, N'8594000000028', NULL, 0)
INSERT TabBarCodeZbo(IDKmenZbo, BarCode, CisloOrg, Prednastaveno) VALUES(1, N'8594000000301', )SQL" + org + R"SQL(, 0)
INSERT TabDokladyZbozi(DruhPohybuZbo, RadaDokladu, PoradoveCislo, ParovaciZnak, CisloOrg, DatPorizeni, Mena)
  VALUES(2, N'200', 79, N'DL2600079', )SQL" + org + R"SQL(, '2026-12-05T11:45:00', N'CZK')
SET @dl = SCOPE_IDENTITY()
INSERT TabPohybyZbozi(IDDoklad, DruhPohybuZbo, Poradi, IDZboSklad, Nazev1, MJ, Mnozstvi) VALUES(@dl, 2, 1, 1, N'Kryt převodovky', N'ks', 10)
SET @dlp = SCOPE_IDENTITY()
INSERT TabDokladyZbozi(DruhPohybuZbo, RadaDokladu, PoradoveCislo, ParovaciZnak, CisloOrg, IDBankSpoj, DatPorizeni, DUZP, Splatnost,
  Mena, Kurz, JednotkaMeny, DatumKurzu, NavaznaObjednavka, SazbaDPH, SumaValBezDPH, SumaVal, SumaValPoZao, SumaKcPoZao, Poznamka, Text1)
  VALUES(13, N'100', 125, N'FE2600125', )SQL" + org + R"SQL(, 1, '2026-12-11T13:05:00', '2026-12-10', '2027-01-10',
  N'EUR', 25.125, 1, '2026-12-09', N'OBJ/2026–č.88', 21, 230, 257.3, 257.3, 6465,
  N'Dodávka „na sklad“: paleta 1/2; fakturujeme 100 %', N'Převzal: Jan Novák')
SET @fa = SCOPE_IDENTITY()
INSERT TabPohybyZbozi(IDDoklad, DruhPohybuZbo, Poradi, IDZboSklad, IDOldPolozka, Nazev1, MJ, Mnozstvi, SazbaDPH,
  JCbezDaniVal, JCbezDaniValPoS, CCbezDaniVal, CCbezDaniValPoS, CCsDPHValPoS)
  VALUES(@fa, 13, 1, 1, @dlp, N'Kryt převodovky 3:1 „Sport“ + těsnění', N'ks', 10, 21, 10, 9, 100, 90, 108.9)
INSERT TabPohybyZbozi(IDDoklad, DruhPohybuZbo, Poradi, IDZboSklad, Nazev1, MJ, Mnozstvi, SazbaDPH,
  JCbezDaniVal, JCbezDaniValPoS, CCbezDaniVal, CCbezDaniValPoS, CCsDPHValPoS)
  VALUES(@fa, 13, 2, 2, N'Hřídel ø20 mm', N'kg', 2.5, NULL, 40, 40, 100, 100, 100)
INSERT TabOZTxtPol(IDDoklad, Poradi, Popis, Poznamka, MJ, Mnozstvi, SazbaDPH, JCbezDaniVal, JCbezDaniValPoS, CCbezDaniVal, CCbezDaniValPoS, CCsDPHValPoS)
  VALUES(@fa, 3, N'Montáž', N'Montáž na místě (2 h)', N'h', 2, 21, 20, 20, 40, 40, 48.4)
INSERT TabOZSumaceCen(IDDoklad, Poradi, SazbaDPH, CbezDPHValOZ, CDPHValOZ, CsDPHValOZ) VALUES(@fa, 1, 21, 130, 27.3, 157.3)
INSERT TabOZSumaceCen(IDDoklad, Poradi, SazbaDPH, CbezDPHValOZ, CDPHValOZ, CsDPHValOZ) VALUES(@fa, 2, NULL, 100, 0, 100)
INSERT TabDokladyZbozi(DruhPohybuZbo, RadaDokladu, PoradoveCislo, ParovaciZnak, CisloOrg, IDBankSpoj, DatPorizeni,
  Mena, NavaznaObjednavka, NavaznyDobropis, SazbaDPH, SumaValBezDPH, SumaVal, SumaValPoZao, SumaKcPoZao)
  VALUES(14, N'110', 10, N'DB2600010', )SQL" + org + R"SQL(, 1, '2026-12-12T09:00:00', N'CZK', NULL, @fa, 21, 250, 302.5, 302.5, 302.5)
SET @db = SCOPE_IDENTITY()
INSERT TabPohybyZbozi(IDDoklad, DruhPohybuZbo, Poradi, IDZboSklad, Nazev1, MJ, Mnozstvi, SazbaDPH,
  JCbezDaniVal, JCbezDaniValPoS, CCbezDaniVal, CCbezDaniValPoS, CCsDPHValPoS)
  VALUES(@db, 14, 1, 1, N'Kryt převodovky – vrácení', N'ks', 1, 21, 250, 250, 250, 250, 302.5)
INSERT TabOZSumaceCen(IDDoklad, Poradi, SazbaDPH, CbezDPHValOZ, CDPHValOZ, CsDPHValOZ) VALUES(@db, 1, 21, 250, 52.5, 302.5)
)SQL";
}
