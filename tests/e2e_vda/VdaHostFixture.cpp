// The host database of the end-to-end VDA tests: own company, three buyers (VDA 4906,
// VDA 4938, VDA 4938 for Grupo Sese), goods, a delivery note, invoices and credit notes.
#include "VdaHostFixture.h"

#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "simhost/VodoviSim.h"

namespace fs = std::filesystem;

namespace {

// Reads root when it is called, so a path is only right once SetUpTestSuite has set root. HostData
// writes these absolute paths into the buyers' settings, which ties the template database to this
// run's directory.
std::string Folder(const std::string& name) { return (VdaHostTest::root / "out" / name).string(); }

// Finds the company's ID by CisloOrg inside the INSERT, so the company row has to come earlier in
// the batch; if no row matches, nothing is inserted and no error is raised. Columns and values
// pair up by position. The values are raw SQL, so each string must bring its own N'...' quotes.
std::string ExtSettings(int cisloOrg, const std::string& columns, const std::string& values) {
  return "INSERT INTO TabCisOrg_EXT (ID, " + columns + ") SELECT ID, " + values +
         " FROM TabCisOrg WHERE CisloOrg = " + std::to_string(cisloOrg) + "\n";
}

std::string HostData() {
  return
      // Code lists.
      "INSERT INTO TabDPH (Sazba, DruhSazbyDPH, Nazev) VALUES (21.00, 1, N'Základní sazba')\n"
      "INSERT INTO TabDPH (Sazba, DruhSazbyDPH, Nazev) VALUES (12.00, 2, N'Snížená sazba')\n"
      "INSERT INTO TabDPH (Sazba, DruhSazbyDPH, Nazev) VALUES (0.00, 0, N'Nulová sazba')\n"
      "INSERT INTO TabKodMen (Kod, Nazev) VALUES (N'CZK', N'Česká koruna')\n"
      "INSERT INTO TabKodMen (Kod, Nazev) VALUES (N'EUR', N'Euro')\n"
      "INSERT INTO TabKodMen_EXT (ID, _ISO4217Num) SELECT ID, N'203' FROM TabKodMen WHERE Kod = N'CZK'\n"
      "INSERT INTO TabKodMen_EXT (ID, _ISO4217Num) SELECT ID, N'978' FROM TabKodMen WHERE Kod = N'EUR'\n"
      "INSERT INTO TabMJ (Kod, Nazev) VALUES (N'ks', N'kus')\n"
      "INSERT INTO TabMJ (Kod, Nazev) VALUES (N'kg', N'kilogram')\n"
      "INSERT INTO TabMJ (Kod, Nazev) VALUES (N'h', N'hodina')\n"
      "INSERT INTO TabMJ_EXT (ID, _EDIFV_MJ) SELECT ID, N'PCE' FROM TabMJ WHERE Kod = N'ks'\n"
      "INSERT INTO TabMJ_EXT (ID, _EDIFV_MJ) SELECT ID, N'HUR' FROM TabMJ WHERE Kod = N'h'\n"
      // Own company and its bank accounts (1: CZK, 2: EUR).
      "INSERT INTO TabCisOrg (CisloOrg, Nazev, Firma, UliceSCisly, Misto, PSC, IdZeme, ICO, DIC)\n"
      "  VALUES (0, N'Strojírna Šťastný', N'Strojírna Šťastný s.r.o.', N'Průmyslová 1482/7', N'Uherský Brod',\n"
      "  N'688 01', N'CZ', N'25512345', N'CZ25512345')\n" +
      ExtSettings(0, "_EDIOdetteID, _EDIIdentifikatorDodavatele", "N'O0013004711', N'SB471'") +
      "INSERT INTO TabPenezniUstavy (KodUstavu, NazevUstavu) VALUES (N'0100', N'Komerční banka, a.s.')\n"
      "INSERT INTO TabPenezniUstavy (KodUstavu, NazevUstavu) VALUES (N'0300', N'Československá obchodní banka, a. s.')\n"
      "INSERT INTO TabBankSpojeni (IDOrg, IDUstavu, CisloUctu, IBANElektronicky)\n"
      "  SELECT o.ID, u.ID, N'107-4455660217/0100', N'CZ5001000001074455660217'\n"
      "  FROM TabCisOrg o, TabPenezniUstavy u WHERE o.CisloOrg = 0 AND u.KodUstavu = N'0100'\n"
      "INSERT INTO TabBankSpojeni (IDOrg, IDUstavu, CisloUctu, IBANElektronicky)\n"
      "  SELECT o.ID, u.ID, N'281547930/0300', N'CZ0503000000000281547930'\n"
      "  FROM TabCisOrg o, TabPenezniUstavy u WHERE o.CisloOrg = 0 AND u.KodUstavu = N'0300'\n"
      // Buyers: 301 takes VDA 4906, 302 VDA 4938, 303 VDA 4938 for Grupo Sese.
      "INSERT INTO TabCisOrg (CisloOrg, Nazev, Firma, UliceSCisly, Misto, PSC, IdZeme, DIC)\n"
      "  VALUES (301, N'VW Slovakia', N'Volkswagen Slovakia, a.s.', N'J. Jonáša 1', N'Bratislava', N'843 02', N'SK',\n"
      "  N'SK2020216748')\n"
      "INSERT INTO TabCisOrg (CisloOrg, Nazev, Firma, UliceSCisly, Misto, PSC, IdZeme, DIC)\n"
      "  VALUES (302, N'Brose', N'Brose CZ spol. s r.o.', N'Průmyslová 2''A', N'Kopřivnice', N'742 21', N'CZ',\n"
      "  N'CZ26813820')\n"
      "INSERT INTO TabCisOrg (CisloOrg, Nazev, Firma, UliceSCisly, Misto, PSC, IdZeme, DIC)\n"
      "  VALUES (303, N'Grupo Sesé', N'Grupo Sesé S.A.', N'Polígono Industrial Malpica, C/E nº 3', N'Zaragoza',\n"
      "  N'50016', N'ES', N'ESA50123456')\n" +
      ExtSettings(301,
                  "_formatExportInvoice, _EDIFV_DirectoryMsg, _EDIFV_PriponaSouboru, _EDIFV_NumMsg, "
                  "_EDIIdentifikatorOdberatele, _EDIIdentifikatorDodavatele, _OznacZboziZdroj, _VDA4906Plant",
                  "2, N'" + Folder("vda4906") + "', N'vda', NULL, N'0000137', N'88120413', 4, N'W01'") +
      ExtSettings(302, "_formatExportInvoice, _EDIFV_DirectoryMsg, _EDIFV_PriponaSouboru, _EDIFV_NumMsg, _EDIOdetteID",
                  "5, N'" + Folder("vda4938") + "', N'edi', 41, N'O0013000106'") +
      ExtSettings(303, "_formatExportInvoice, _EDIFV_DirectoryMsg, _EDIFV_NumMsg, _EDIOdetteID, _OznacZboziZdroj",
                  "7, N'" + Folder("sese") + "', 99999, N'O0013000303', 1") +
      // Goods on stock 001: stock rows 1, 2, 3.
      "INSERT INTO TabKmenZbozi (SkupZbo, RegCis, Nazev1, Nazev2, SKP)\n"
      "  VALUES (N'100', N'3Q0-807-221', N'Držák nárazníku přední', N'Držák 3Q0807221', N'8708 10')\n"
      "INSERT INTO TabKmenZbozi (SkupZbo, RegCis, Nazev1, Nazev2, SKP)\n"
      "  VALUES (N'100', N'M8X20-ZN', N'Šroub M8:20+podložka', NULL, N'7318 15')\n"
      "INSERT INTO TabKmenZbozi (SkupZbo, RegCis, Nazev1, Nazev2, SKP)\n"
      "  VALUES (N'200', N'TES-4711', N'Těsnění dveří \"Komfort\"', N'TES 4711', N'4016 93')\n"
      "INSERT INTO TabStavSkladu (IDSklad, IDKmenZbozi) SELECT N'001', ID FROM TabKmenZbozi\n"
      // 1: delivery note DL2600077 for 301, item 1.
      "INSERT INTO TabDokladyZbozi (DruhPohybuZbo, RadaDokladu, PoradoveCislo, ParovaciZnak, CisloOrg, DatPorizeni,\n"
      "  DatRealizace, Mena) VALUES (2, N'200', 77, N'DL2600077', 301, '20261207 07:45:00', '20261208 14:30:00', N'CZK')\n"
      "INSERT INTO TabPohybyZbozi (IDDoklad, DruhPohybuZbo, Poradi, IDZboSklad, MJ, Mnozstvi) VALUES (1, 2, 1, 1, N'ks', 120)\n"
      // 2: VDA 4906 invoice FV2600123 in EUR: an item from the delivery note, one without delivery
      // note and without VAT rate, a text item.
      "INSERT INTO TabDokladyZbozi (DruhPohybuZbo, RadaDokladu, PoradoveCislo, ParovaciZnak, CisloOrg, DatPorizeni,\n"
      "  Mena, Kurz, JednotkaMeny, SazbaDPH, SumaVal, SumaValBezDPH, SumaValPoZao, NavaznaObjednavka)\n"
      "  VALUES (13, N'100', 123, N'FV2600123', 301, '20261210 10:15:00', N'EUR', 25.125, 1, 21, 1823.33, 1508.33,\n"
      "  1823.33, N'PO-2026/4471')\n"
      "INSERT INTO TabPohybyZbozi (IDDoklad, DruhPohybuZbo, Poradi, IDZboSklad, IDOldPolozka, Nazev1, MJ, Mnozstvi,\n"
      "  SazbaDPH, JCbezDaniVal, JCbezDaniValPoS, CCbezDaniValPoS)\n"
      "  VALUES (2, 13, 1, 1, 1, N'Držák nárazníku přední', N'ks', 120, 21, 12.5, 12.125, 1455)\n"
      "INSERT INTO TabPohybyZbozi (IDDoklad, DruhPohybuZbo, Poradi, IDZboSklad, Nazev1, MJ, Mnozstvi, SazbaDPH,\n"
      "  JCbezDaniVal, JCbezDaniValPoS, CCbezDaniValPoS)\n"
      "  VALUES (2, 13, 2, 2, N'Šroub M8:20+podložka', N'kg', 2.5, NULL, 3.5, 3.333, 8.3325)\n"
      "INSERT INTO TabOZTxtPol (IDDoklad, Poradi, Popis, Poznamka, Mnozstvi, SazbaDPH, JCbezDaniVal, JCbezDaniValPoS,\n"
      "  CCbezDaniValPoS) VALUES (2, 3, N'Přeprava zboží; balné', N'Brno - Bratislava', 1, 21, 45, 45, 45)\n"
      // 3: VDA 4906 credit note DV2600009: returned goods, negative amounts, no delivery note.
      "INSERT INTO TabDokladyZbozi (DruhPohybuZbo, RadaDokladu, PoradoveCislo, ParovaciZnak, CisloOrg, DatPorizeni,\n"
      "  Mena, Kurz, JednotkaMeny, SazbaDPH, SumaVal, SumaValBezDPH, SumaValPoZao)\n"
      "  VALUES (14, N'150', 9, N'DV2600009', 301, '20261211 08:00:00', N'EUR', 25.2, 1, 21, -176.055, -145.5, -176.06)\n"
      "INSERT INTO TabPohybyZbozi (IDDoklad, DruhPohybuZbo, Poradi, IDZboSklad, Nazev1, MJ, Mnozstvi, SazbaDPH,\n"
      "  JCbezDaniVal, JCbezDaniValPoS, CCbezDaniValPoS)\n"
      "  VALUES (3, 14, 1, 1, N'Držák nárazníku přední', N'ks', -12, 21, 12.5, 12.125, -145.5)\n" +
      // 4 (VDA 4938) and 6 (Grupo Sese): CZK invoices with three rated items, one of them a text item.
      [] {
        // The lambda is called on the spot, and its text closes the batch.
        std::string both;
        // The id is not written into the document row; it is the number the row is expected to
        // get, used by the items below it. The ids go in steps of two because each pass also
        // inserts a credit note under id + 1. The note is an SQL expression and not a plain text:
        // the first one joins a line break in with NCHAR(13) and NCHAR(10), and its doubled quotes
        // store 'expres' in single quotes.
        const struct { int id, poradove; const char* pz; int org; const char* note; } invoices[] = {
            {4, 124, "FV2600124", 302, "N'Dodávka dle obj. č. 5+6:' + NCHAR(13) + NCHAR(10) + N'''expres'' ?'"},
            {6, 125, "FV2600125", 303, "N'Objednávka č. 88/2026'"},
        };
        // Each pass adds the invoice first and its credit note second, which gives the document
        // order 4, 5, 6, 7.
        for (const auto& f : invoices) {
          const std::string id = std::to_string(f.id);
          // The amounts have to stay consistent when an item changes. Items: 40 × 303.8 = 12152,
          // 12.5 × 84 = 1050 and 2 × 650 = 1300, together 14502. Summary rows: 12152 + 1300 =
          // 13452 at 21 % gives 2824.92, and 1050 at 12 % gives 126. The total is 14502 + 2824.92
          // + 126 = 17452.92, rounded to 17453 for payment.
          both +=
              "INSERT INTO TabDokladyZbozi (DruhPohybuZbo, RadaDokladu, PoradoveCislo, ParovaciZnak, CisloOrg,\n"
              "  DatPorizeni, Mena, Kurz, JednotkaMeny, SazbaDPH, SumaVal, SumaValBezDPH, SumaValPoZao, IDBankSpoj,\n"
              "  Poznamka) VALUES (13, N'100', " + std::to_string(f.poradove) + ", N'" + f.pz + "', " +
              std::to_string(f.org) + ", '20261211 13:40:00', N'CZK', 1, 1, 21, 17452.92, 14502, 17453, 1, " +
              f.note + ")\n"
              "INSERT INTO TabPohybyZbozi (IDDoklad, DruhPohybuZbo, Poradi, IDZboSklad, Nazev1, MJ, Mnozstvi,\n"
              "  SazbaDPH, JCbezDaniVal, JCbezDaniValPoS, CCbezDaniValPoS)\n"
              "  VALUES (" + id + ", 13, 1, 1, N'Držák nárazníku přední', N'ks', 40, 21, 310, 303.8, 12152)\n"
              "INSERT INTO TabPohybyZbozi (IDDoklad, DruhPohybuZbo, Poradi, IDZboSklad, Nazev1, MJ, Mnozstvi,\n"
              "  SazbaDPH, JCbezDaniVal, JCbezDaniValPoS, CCbezDaniValPoS)\n"
              "  VALUES (" + id + ", 13, 2, 3, N'Těsnění dveří \"Komfort\"', N'kg', 12.5, 12, 84, 84, 1050)\n"
              "INSERT INTO TabOZTxtPol (IDDoklad, Poradi, Popis, Poznamka, MJ, Mnozstvi, SazbaDPH, JCbezDaniVal,\n"
              "  JCbezDaniValPoS, CCbezDaniValPoS)\n"
              "  VALUES (" + id + ", 3, N'Montáž', N'Montáž u zákazníka', N'h', 2, 21, 650, 650, 1300)\n"
              "INSERT INTO TabOZSumaceCen (IDDoklad, Poradi, SazbaDPH, CbezDPHValOZ, CDPHValOZ)\n"
              "  VALUES (" + id + ", 1, 21, 13452, 2824.92)\n"
              "INSERT INTO TabOZSumaceCen (IDDoklad, Poradi, SazbaDPH, CbezDPHValOZ, CDPHValOZ)\n"
              "  VALUES (" + id + ", 2, 12, 1050, 126)\n";
          // 5 (VDA 4938) and 7 (Grupo Sese): EUR credit notes with an order number and goods type,
          // an exempt item with its note and a text item without VAT rate.
          const std::string cn = std::to_string(f.id + 1);
          // The tests look documents up by this mark, so it must differ between the two passes:
          // document 5 gets DV2600010 and document 7 gets DV2600011.
          const std::string pz = f.id == 4 ? "DV2600010" : "DV2600011";
          // The exempt item is 2.5 × 4 = 10 and the text item 5.5, which gives the total of 15.5.
          // The summary holds one row, for rate 0 with base 10; the 5.5 has no rate and so appears
          // in no summary row. The rate date is one day before the document's date, so the two can
          // be told apart in the output.
          both +=
              "INSERT INTO TabDokladyZbozi (DruhPohybuZbo, RadaDokladu, PoradoveCislo, ParovaciZnak, CisloOrg,\n"
              "  DatPorizeni, Mena, Kurz, JednotkaMeny, DatumKurzu, SazbaDPH, SumaVal, SumaValBezDPH, SumaValPoZao,\n"
              "  IDBankSpoj, NavaznaObjednavka) VALUES (14, N'150', " + std::to_string(f.id + 6) + ", N'" + pz +
              "', " + std::to_string(f.org) + ", '20261212 09:05:00', N'EUR', 25.125, 1, '20261211 00:00:00', 0,\n"
              "  15.5, 15.5, 15.5, 2, N'PO-2026/4471')\n"
              "INSERT INTO TabDokladyZbozi_EXT (ID, _FV_GEI_TypZbozi) VALUES (" + cn + ", N'PM')\n"
              "INSERT INTO TabPohybyZbozi (IDDoklad, DruhPohybuZbo, Poradi, IDZboSklad, Nazev1, MJ, Mnozstvi,\n"
              "  SazbaDPH, JCbezDaniVal, JCbezDaniValPoS, CCbezDaniValPoS, Poznamka)\n"
              "  VALUES (" + cn + ", 14, 1, 2, N'Šroub M8:20+podložka', N'kg', 2.5, 0, 4.2, 4, 10,\n"
              "  N'Osvobozeno dle § 64')\n"
              "INSERT INTO TabOZTxtPol (IDDoklad, Poradi, Popis, Mnozstvi, SazbaDPH, JCbezDaniVal, JCbezDaniValPoS,\n"
              "  CCbezDaniValPoS) VALUES (" + cn + ", 2, N'Vratný obal', 1, NULL, 5.5, 5.5, 5.5)\n"
              "INSERT INTO TabOZSumaceCen (IDDoklad, Poradi, SazbaDPH, CbezDPHValOZ, CDPHValOZ)\n"
              "  VALUES (" + cn + ", 1, 0, 10, 0)\n";
        }
        return both;
      }();
}

// The saved result list is Windows-1250 text.
std::string Cp1250ToUtf8(const std::string& bytes) {
  // iconv_open takes the target encoding first and the source second.
  iconv_t cd = iconv_open("UTF-8", "WINDOWS-1250");
  // The ASSERT macros return without a value, so a function that returns a string has to use
  // EXPECT. The same holds for the other helpers here that return something.
  EXPECT_NE(cd, (iconv_t)-1);
  // A Windows-1250 byte becomes at most three bytes of UTF-8 (the euro sign does), so this buffer
  // cannot run out and one iconv call is enough.
  std::string out(bytes.size() * 3, '\0');
  // iconv wants a pointer to non-const input although it only reads the bytes.
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size(), outLeft = out.size();
  char* o = out.data();
  // iconv moves both pointers and counts both remainders down. It returns -1 when it meets a byte
  // that has no meaning in the source encoding, which fails the test.
  EXPECT_NE(iconv(cd, &in, &inLeft, &o, &outLeft), (size_t)-1);
  iconv_close(cd);
  // Cuts off the unused tail. For "dveří" the buffer has 15 bytes, 7 are written and outLeft is 8,
  // so the length becomes 7.
  out.resize(out.size() - outLeft);
  return out;
}

// Binary mode keeps the bytes as written, so CR LF can be compared exactly. A file that cannot be
// opened fails the test and yields an empty string, and the caller goes on.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  EXPECT_TRUE(in.good()) << file;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// An empty list gives an empty string, while a list with one empty line gives just CR LF.
std::string CrLf(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

// n must not be negative: it would turn into a huge count and std::string would throw.
std::string Sp(int n) { return std::string(n, ' '); }

// The command runs inside the test process, so the registry directory set in the environment by
// SetUpTestSuite applies to it.
SimRun VdaHostTest::Run(std::vector<std::string> args, const std::string& input) {
  return RunSimInProcess(args, input);
}

// The steps depend on each other: root first, since all paths derive from it, then the registry
// directory, the empty database, the plug-in and finally the data. Each ASSERT leaves the
// function, so a failed step stops the ones after it.
void VdaHostTest::SetUpTestSuite() {
  // mkdtemp replaces the six X characters in place, so they must end the name and the string must
  // be writable.
  std::string pattern = (fs::temp_directory_path() / "e2e-vda-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  root = pattern;
  // Has to be set before the first Run, so that the commands use a registry inside the temporary
  // directory.
  setenv("VODOVI_REGISTRY_DIR", (root / "registry").c_str(), 1);
  const std::string tpl = (root / "template.db").string();
  const SimRun init = Run({"init", tpl});
  ASSERT_EQ(init.exitCode, 0) << init.err;
  const SimRun install = Run({"plugin", tpl, "--command", "-3", "--now", kNow, "--yes"});
  ASSERT_EQ(install.exitCode, 0) << install.err;
  // The "-" makes the command take the batch from its input. HostData is called only here because
  // it needs root for the export folders.
  const SimRun data = Run({"sql", tpl, "-", "--now", kNow}, HostData());
  ASSERT_EQ(data.exitCode, 0) << data.err << data.out;
}

// Passing an error code keeps remove_all from throwing, so a leftover file cannot turn cleanup
// into a failure.
void VdaHostTest::TearDownTestSuite() {
  unsetenv("VODOVI_REGISTRY_DIR");
  std::error_code ec;
  fs::remove_all(root, ec);
}

void VdaHostTest::SetUp() {
  ASSERT_FALSE(HasFatalFailure());
  db = (root / "host.db").string();
  // Overwrites the copy left by the previous test, so no test sees another one's changes to the
  // database.
  fs::copy_file(root / "template.db", db, fs::copy_options::overwrite_existing);
  // These names must match the ones HostData stores with the buyers. The folders are emptied
  // because they outlive a test, and FileNames would otherwise also list files exported earlier.
  for (const char* folder : {"vda4906", "vda4938", "sese"}) {
    fs::remove_all(Folder(folder));
    fs::create_directories(Folder(folder));
  }
}

// The ASSERT leaves only this method; a test that calls it continues with its next statement after
// a failure.
void VdaHostTest::Sql(const std::string& batch) const {
  const SimRun r = Run({"sql", db, "-", "--now", kNow}, batch);
  ASSERT_EQ(r.exitCode, 0) << r.err;
}

std::string VdaHostTest::Ids(const std::string& query) const {
  const SimRun r = Run({"sql", db, "--ids", query});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return r.out;
}

// The mark goes into the query unescaped, so it must not contain a single quote. It should also be
// unique, because two matches would come back as one text such as "2,5".
std::string VdaHostTest::DocumentId(const std::string& parovaciZnak) const {
  std::string id = Ids("SELECT ID FROM TabDokladyZbozi WHERE ParovaciZnak = N'" + parovaciZnak + "'");
  // Ids ends its output with a line end, which would break the command arguments built from this
  // value.
  if (!id.empty() && id.back() == '\n') id.pop_back();
  EXPECT_FALSE(id.empty()) << parovaciZnak;
  return id;
}

// The list must not be empty, since front() is called on it. The exit code is left for the test to
// check.
SimRun VdaHostTest::Export(const std::vector<std::string>& parovaciZnaky) const {
  std::string marked;
  // Joins the IDs in the order given: FV2600123 and DV2600009 become "2,3".
  for (const auto& pz : parovaciZnaky) marked += (marked.empty() ? "" : ",") + DocumentId(pz);
  // The result list goes to the console of the process; its saved form is what the test reads.
  const fs::path log = root / "result.txt";
  // A log from an earlier export in the same test would otherwise be read as the result of this
  // one.
  fs::remove(log);
  // The answer is tied to the text of the confirmation question, so a change of that wording in
  // the plug-in has to be repeated here.
  SimRun r = Run({"action", db, "--browse", "29", "--action", "ExportEdiInvoices", "--current",
                  DocumentId(parovaciZnaky.front()), "--marked", marked, "--now", kNow, "--answer",
                  "Exportovat označené doklady?=yes", "--save-log", log.string(), "--save-states", "all"});
  // Replaces the captured console output with the saved list. If the action wrote no log, the
  // result is empty and not an error.
  r.out = fs::exists(log) ? Cp1250ToUtf8(ReadAll(log)) : std::string();
  return r;
}

std::string VdaHostTest::FileBytes(const std::string& folder, const std::string& name) {
  return ReadAll(fs::path(Folder(folder)) / name);
}

// Directory iteration has no defined order, so the names are sorted to make them comparable with a
// fixed list.
std::vector<std::string> VdaHostTest::FileNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(Folder(folder))) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}
