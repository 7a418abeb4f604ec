// Hostile texts through the whole chain: stored in the host database (NUL, CR
// LF, separators, letters of other languages), read by the T-SQL bridge and
// exported by the Porsche format, which writes party names as stored.
#include "EdifactOnHostFixture.h"

namespace {

// A buyer whose names, address, VAT number and order number hold every kind of trouble.
const char* kHostileBuyer = R"SQL(
DECLARE @org INT, @fa INT, @bad NVARCHAR(40)
SET @bad = N'O''Brien+Co: A?B' + NCHAR(0) + NCHAR(13) + NCHAR(10) + N'Müller'
INSERT TabCisOrg(CisloOrg, Nazev, DruhyNazev, UliceSCisly, Misto, PSC, IdZeme, DIC)
  VALUES(108, N'Müller', @bad, N'Straße 1' + NCHAR(13) + NCHAR(10) + N'Hof', N'Łódź', N'704 35', N'DE', N'DE''1+2:3?')
SET @org = SCOPE_IDENTITY()
INSERT TabCisOrg_EXT(ID, _formatExportInvoice, _EDIOdetteID, _EDIFV_DirectoryMsg, _EDIFV_NumMsg) VALUES(@org, 6, N'O0013000108', N'@EDI', 0)
INSERT TabDokladyZbozi(DruhPohybuZbo, RadaDokladu, PoradoveCislo, ParovaciZnak, CisloOrg, IDBankSpoj, DatPorizeni, DUZP,
  Mena, NavaznaObjednavka, SazbaDPH, SumaValBezDPH, SumaVal, SumaValPoZao, SumaValPoZaoDPoh, Poznamka)
  VALUES(13, N'100', 124, N'FE''124', 108, 1, '2026-12-10T08:15:00', '2026-12-10', N'CZK', N'PO''1' + NCHAR(0),
  21, 100, 121, 121, 121, N'señor €')
SET @fa = SCOPE_IDENTITY()
INSERT TabPohybyZbozi(IDDoklad, DruhPohybuZbo, Poradi, IDZboSklad, Nazev1, MJ, Mnozstvi, SazbaDPH,
  JCbezDaniValPoS, JCsDPHVal, CCbezDaniVal, CCbezDaniValPoS)
  VALUES(@fa, 13, 1, 1, N'Kryt für Müller', N'ks', 1, 21, 100, 121, 100, 100)
INSERT TabOZSumaceCen(IDDoklad, Poradi, SazbaDPH, CbezDPHValOZ, CDPHValOZ, CsDPHValOZ) VALUES(@fa, 1, 21, 100, 21, 121)
)SQL";

}  // namespace

TEST_F(EdifactOnHost, HostileTextsGiveAValidInterchangeWithReadableLetters) {
  Sql(kHostileBuyer);

  const SimRun run = Export({"FE''124"});  // the number as an SQL literal's content
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::filesystem::path file = edi_ / "108_00001_FE'124.GlobInvoice";
  ASSERT_EQ(FilesWritten(), std::vector<std::filesystem::path>{file}) << run.out;
  const std::string bytes = Bytes(file);
  EXPECT_TRUE(EdifactValid(bytes)) << bytes;
  // Written from the Porsche tables: the name as stored (separators released, the
  // NUL as "??", the line break gone, ü kept by ISO 8859-1), the street, city and
  // note converted (ß and Ł in their ASCII forms).
  const std::string buyer = "108::91++O?'Brien?+Co?: A??B??M\xFCller+Strasse 1Hof+Lodz++70435+DE'";
  for (const std::string& segment : std::vector<std::string>{
           "UNH+FE?'124+INVOIC:D:07A:UN:GAVA24'", "FTX+AAI+++senor EUR'", "NAD+BY+" + buyer, "NAD+ST+" + buyer,
           "RFF+VA:DE?'1?+2?:3?" "?'", "IMD+++:::Kryt fur Muller'", "RFF+ON:PO?'1??:'", "UNZ+1+FE?'124'"})
    EXPECT_NE(bytes.find(segment + "\r\n"), std::string::npos) << segment << "\n" << bytes;
  EXPECT_EQ(Value("SELECT e._EDIFV_NumMsg FROM TabCisOrg_EXT e INNER JOIN TabCisOrg o ON o.ID=e.ID WHERE o.CisloOrg=108"), "1");
}
