// The VDA exporters on the stand-in host: their queries run through the T-SQL
// bridge on a host database with a buyer, the own company, goods with
// customer designations and bar codes, a delivery note and invoices. Pins the
// query texts against the host schema: delivery-note search, destination
// plant, part-number sources, units, VAT groups, the zero date.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "export/EdifactChecker.h"
#include "export/formats/pcuExportFVDA_4938.h"
#include "export/formats/pcuExportFVDA_4938_GrupoSese.h"
#include "export/formats/pcuExportFVVDA4906.h"
#include "simhost/DemoDatabase.h"
#include "simhost/SimVodovi.h"
#include "simhost/demo/DemoSql.h"
#include "simhost/schema/HostSchema.h"
#include "testing/ExportResultList.h"

namespace fs = std::filesystem;

namespace {

// Exports seeded invoices to real files and compares their bytes with expected records. The suite
// builds a template database once; SetUp copies it, opens a session on the copy and wraps that in
// a host, from which the exporters get their Vodovi. A test picks the part-number source with
// SetSource, runs an exporter on an invoice ID, checks the action list and then reads the file.
// Files land in the shared directory dir, whose path the seed stores in the buyer's row. The fixed
// clock below makes the output repeatable: it appears as 261214 and 0907 in the files.
const DateTime kNow{2026, 12, 14, 9, 7, 33};

// Blank fill for the fixed-width records: CU5502 in a 22-character field takes Sp(16).
std::string Sp(int n) { return std::string(n, ' '); }

class VdaOnStandInHost : public ::testing::Test {
 protected:
  // The host database is built once (schema creation takes a while); every
  // test works on its own copy of it.
  static void SetUpTestSuite() {
    // mkdtemp overwrites the six X characters in place, so it needs a writable string and not a
    // literal.
    std::string pattern = (fs::temp_directory_path() / "formats_vda_host_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    // Must be set before SeedSql runs, which copies the path into the buyer's row; with an empty
    // dir the exports would go elsewhere.
    dir = root + "/out";
    fs::create_directory(dir);
    // Local to this function, so the session is closed before SetUp copies template.db.
    tsql::Session seed(root + "/template.db", Context());
    simhost::CreateHostSchema(seed);
    std::ostringstream installation;
    simhost::InstallPlugin(seed, simhost::ModuleInstallation(seed, TEST_BIN_DIR "/PlugKorvelFakturyExp.so", installation));
    simhost::demo::Run(seed, SeedSql(), "seed");
  }
  static void TearDownTestSuite() {
    // The error_code overload keeps a failed removal from throwing out of the teardown.
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  // Used for the template and for the test sessions, so both see the same fixed time.
  static tsql::HostContext Context() {
    tsql::HostContext context;
    context.now = [] { return kNow; };
    return context;
  }

  void SetUp() override {
    // Several tests write 1234_00007_FV2600042.edi into this one directory; a file left by an
    // earlier test could otherwise pass for the output of an export that wrote nothing.
    for (const auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
    // Replaces the copy changed by the previous test. This also puts the buyer's message counter
    // back to 6, which is why the tests expect number 7 in the file name whatever their order.
    fs::copy_file(root + "/template.db", root + "/host.db", fs::copy_options::overwrite_existing);
    session = std::make_unique<tsql::Session>(root + "/host.db", Context());
    host = simhost::SimVodovi::Create(*session, settings, console);
    vodovi = Vodovi(host.get());
    al = ExportResultList();
  }
  void TearDown() override {
    // Released in the reverse order of SetUp. The host was created on *session, so the session has
    // to outlive it.
    al.reset();
    vodovi = Vodovi();
    host = nullptr;
    session.reset();
  }

  // The rows refer to each other by ID, and the IDs follow from the order of the INSERTs into a
  // table: the third TabDokladyZbozi row is invoice 3. A row inserted in between shifts the later
  // IDs and breaks the references and the IDs used in the tests. The directory is pasted into a
  // quoted literal, so its path must not contain an apostrophe.
  static std::string SeedSql() {
    // The data covers the fallbacks as well as the plain cases. Card 1 has two designations in
    // list 1234 and a bar code of the buyer; card 2 has an empty designation and general bar
    // codes, one of them preset. Unit ks has an EDI code, kg has none. The sums fit together: 1500
    // + 1234.5 + 300 = 3034.5, plus 637.25 VAT gives 3671.75, and 3672 is the rounded total.
    return
        // Organisations: the own company (ID 1), the buyer 1234 (ID 2), its plant 2201 (ID 3).
        "INSERT TabCisOrg(CisloOrg, Nazev, Firma, UliceSCisly, Misto, PSC, IdZeme, DIC)\n"
        " VALUES(0, N'Korvel', N'Šťastný & syn s.r.o.', N'Průmyslová 5''A', N'Brno', N'602 00', N'CZ', "
        "N'CZ12345678')\n"
        "INSERT TabCisOrg(CisloOrg, Nazev, Firma, UliceSCisly, Misto, PSC, IdZeme, DIC)\n"
        " VALUES(1234, N'Škoda', N'Škoda Auto a.s.', N'tř. Václava Klementa 869', N'Mladá Boleslav', N'293 01', "
        "N'CZ', N'CZ00177041')\n"
        "INSERT TabCisOrg(CisloOrg, Nazev) VALUES(2201, N'Závod Vrchlabí')\n"
        "INSERT TabCisOrg_EXT(ID, _EDIOdetteID, _EDIIdentifikatorDodavatele) VALUES(1, N'O0013000123SUPP', N'D-77')\n"
        "INSERT TabCisOrg_EXT(ID, _EDIFV_DirectoryMsg, _EDIFV_NumMsg, _EDIFV_PriponaSouboru, _EDIOdetteID,\n"
        "  _EDIIdentifikatorOdberatele, _EDIIdentifikatorDodavatele, _OznacZboziZdroj, _VDA4906Plant)\n"
        " VALUES(2, '" + dir + "', 6, 'edi', N'O0013000999BUY', N'K1234', N'D-77', 3, N'MB1')\n"
        "INSERT TabCisOrg_EXT(ID, _VDA4906Plant) VALUES(3, N'Z07')\n"
        // Code lists.
        "INSERT TabKodMen(Kod, Nazev) VALUES(N'CZK', N'Koruna')\n"
        "INSERT TabKodMen_EXT(ID, _ISO4217Num) VALUES(1, N'203')\n"
        "INSERT TabMJ(Kod) VALUES(N'ks')\n"
        "INSERT TabMJ(Kod) VALUES(N'kg')\n"
        "INSERT TabMJ_EXT(ID, _EDIFV_MJ) VALUES(1, N'PCE')\n"
        "INSERT TabDPH(Sazba, DruhSazbyDPH) VALUES(21, 1)\n"
        "INSERT TabDPH(Sazba, DruhSazbyDPH) VALUES(12, 2)\n"
        "INSERT TabDPH(Sazba, DruhSazbyDPH) VALUES(0, 0)\n"
        "INSERT TabPenezniUstavy(KodUstavu, NazevUstavu) VALUES(N'0800', N'Česká spořitelna, a.s.')\n"
        "INSERT TabBankSpojeni(IDOrg, IDUstavu, CisloUctu, IBANElektronicky)\n"
        " VALUES(1, 1, N'123456789/0800', N'CZ6508000000001234567899')\n"
        // Goods: customer designations of list 1234 (and of another list), bar codes.
        "INSERT TabKmenZbozi(SkupZbo, RegCis, Nazev1, SKP) VALUES(N'100', N'REG-001', N'Lišta', N'SKP-1')\n"
        "INSERT TabKmenZbozi(SkupZbo, RegCis, Nazev1, SKP) VALUES(N'100', N'REG-002', N'Šroub', N'SKP-2')\n"
        "INSERT TabStavSkladu(IDSklad, IDKmenZbozi) VALUES(N'001', 1)\n"
        "INSERT TabStavSkladu(IDSklad, IDKmenZbozi) VALUES(N'001', 2)\n"
        "INSERT TabSoz(Nazev) VALUES(N'1234')\n"
        "INSERT TabSoz(Nazev) VALUES(N'999')\n"
        "INSERT TabSozNa(IDSoz, IDKmenZbo, Nazev3) VALUES(1, 1, N'CU 55 01')\n"
        "INSERT TabSozNa(IDSoz, IDKmenZbo, Nazev3) VALUES(1, 1, N'CU 55 02')\n"
        "INSERT TabSozNa(IDSoz, IDKmenZbo, Nazev3) VALUES(2, 1, N'ZZ 99')\n"
        "INSERT TabSozNa(IDSoz, IDKmenZbo, Nazev3) VALUES(1, 2, N'')\n"
        "INSERT TabBarCodeZbo(IDKmenZbo, BarCode, CisloOrg, Prednastaveno) VALUES(1, N'8590000000017', NULL, 1)\n"
        "INSERT TabBarCodeZbo(IDKmenZbo, BarCode, CisloOrg, Prednastaveno) VALUES(1, N'4000000000005', 1234, 0)\n"
        "INSERT TabBarCodeZbo(IDKmenZbo, BarCode, CisloOrg, Prednastaveno) VALUES(1, N'4000000000012', 999, 1)\n"
        "INSERT TabBarCodeZbo(IDKmenZbo, BarCode, CisloOrg, Prednastaveno) VALUES(2, N'8590000000024', NULL, 0)\n"
        "INSERT TabBarCodeZbo(IDKmenZbo, BarCode, CisloOrg, Prednastaveno) VALUES(2, N'8590000000031', NULL, 1)\n"
        // Delivery note DL2600456 (ID 1) with one item (ID 1).
        "INSERT TabDokladyZbozi(DruhPohybuZbo, RadaDokladu, PoradoveCislo, ParovaciZnak, CisloOrg, DatPorizeni,\n"
        "  DatRealizace, Mena) VALUES(2, N'200', 456, N'DL2600456', 1234, '20261207 08:00:00', '20261208 14:30:00', N'CZK')\n"
        "INSERT TabPohybyZbozi(IDDoklad, DruhPohybuZbo, Poradi, IDZboSklad, MJ, Mnozstvi) VALUES(1, 2, 1, 1, N'ks', "
        "10)\n"
        // Invoice FV2600042 (ID 2) for plant 2201: the first item taken from the delivery note.
        "INSERT TabDokladyZbozi(DruhPohybuZbo, RadaDokladu, PoradoveCislo, ParovaciZnak, CisloOrg, MistoUrceni,\n"
        "  DatPorizeni, Mena, Kurz, JednotkaMeny, SazbaDPH, SumaVal, SumaValBezDPH, SumaValPoZao, IDBankSpoj,\n"
        "  Poznamka)\n"
        " VALUES(13, N'300', 42, N'FV2600042', 1234, 2201, '20261210 11:20:00', N'CZK', 1, 1, 21, 3671.75, 3034.5,\n"
        "  3672, 1, N'Dodávka dle obj. 5+6: ''rychle'' #3')\n"
        "INSERT TabPohybyZbozi(IDDoklad, DruhPohybuZbo, Poradi, IDZboSklad, IDOldPolozka, Nazev1, MJ, Mnozstvi,\n"
        "  SazbaDPH, JCbezDaniVal, JCbezDaniValPoS, CCbezDaniValPoS)\n"
        " VALUES(2, 13, 1, 1, 1, N'Lišta dveří přední', N'ks', 10, 21, 160, 150, 1500)\n"
        "INSERT TabPohybyZbozi(IDDoklad, DruhPohybuZbo, Poradi, IDZboSklad, Nazev1, MJ, Mnozstvi, SazbaDPH,\n"
        "  JCbezDaniVal, JCbezDaniValPoS, CCbezDaniValPoS)\n"
        " VALUES(2, 13, 2, 2, N'Šroub M8:20 + podložka', N'kg', 2.5, 21, 500, 493.8, 1234.5)\n"
        "INSERT TabOZTxtPol(IDDoklad, Popis, Poznamka, Mnozstvi, SazbaDPH, JCbezDaniVal, JCbezDaniValPoS,\n"
        "  CCbezDaniValPoS) VALUES(2, N'Doprava', N'Doprava zboží', 1, 21, 300, 300, 300)\n"
        "INSERT TabOZSumaceCen(IDDoklad, Poradi, SazbaDPH, CbezDPHValOZ, CDPHValOZ) VALUES(2, 1, 21, 3034.5, 637.25)\n"
        // Invoice FV2600043 (ID 3) without delivery note.
        "INSERT TabDokladyZbozi(DruhPohybuZbo, RadaDokladu, PoradoveCislo, ParovaciZnak, CisloOrg, DatPorizeni,\n"
        "  Mena, SazbaDPH, SumaVal, SumaValBezDPH, SumaValPoZao, NavaznaObjednavka)\n"
        " VALUES(13, N'300', 43, N'FV2600043', 1234, '20261211 10:00:00', N'CZK', 21, 121, 100, 121, N'PO-4711')\n"
        "INSERT TabPohybyZbozi(IDDoklad, DruhPohybuZbo, Poradi, IDZboSklad, Nazev1, MJ, Mnozstvi, SazbaDPH,\n"
        "  JCbezDaniVal, JCbezDaniValPoS, CCbezDaniValPoS)\n"
        " VALUES(3, 13, 1, 2, N'Šroub', N'kg', 1, 21, 100, 100, 100)\n";
  }

  // Changes the buyer's row (ID 2) in the test's own copy, so it must run before the export. In
  // these tests 3 yields the customer designation, 0 the registration number and 5 the bar code.
  void SetSource(int oznacZboziZdroj) {
    simhost::demo::Run(*session,
                       "UPDATE TabCisOrg_EXT SET _OznacZboziZdroj = " + std::to_string(oznacZboziZdroj) +
                           " WHERE ID = 2",
                       "part-number source");
  }

  // Binary mode keeps CR LF and the single-byte accented letters as written. A missing file is a
  // non-fatal failure and yields an empty string, so the caller carries on.
  std::string FileBytes(const std::string& name) const {
    std::ifstream in(dir + "/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Takes the first column of the first row of the last result. No result or no row gives null,
  // and a failed batch is reported without ending the test.
  Variant Scalar(const std::string& sql) {
    tsql::BatchResult r = session->Execute(sql);
    EXPECT_TRUE(r.ok()) << sql;
    if (!r.lastResult || r.lastResult->rows.empty()) return Variant::null();
    return r.lastResult->rows.front().front();
  }

  // Rows without a state are passed over; for a row in another state the failure shows its text.
  // An empty list passes, so the tests also look at the file.
  void ExpectOnlyOk() const {
    for (const TAkceRadek& r : al->Radky())
      if (r.Stav != TAkceList::StNic) {
        EXPECT_EQ(r.Stav, TAkceList::StOk) << r.Texty.at(1);
      }
  }

  // Static because the fixture object is new for each test, while the directory and the template
  // serve the whole suite.
  static inline std::string root, dir;
  std::unique_ptr<tsql::Session> session;
  simhost::HostSettings settings;
  std::ostringstream consoleOut;
  std::istringstream consoleIn;
  // Built from the two streams, which must stay declared above it: members are initialised in
  // order of declaration.
  simhost::HostConsole console{consoleOut, consoleIn};
  ComPtr<simhost::SimVodovi> host;
  Vodovi vodovi;
  std::unique_ptr<TAkceList> al;
};

// The last record gets its line end too, as the exporters write it.
std::string CrLf(std::initializer_list<std::string> lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

TEST_F(VdaOnStandInHost, Vda4906WithDeliveryNoteDestinationPlantAndCustomerDesignations) {
  SetSource(3);
  // The exporter is a temporary and is destroyed at the end of this statement, before the file is
  // read.
  TExportFVVDA4906(vodovi, al.get()).ActionExportEdi(2);
  ExpectOnlyOk();

  // Amounts, prices and quantities carry two implied decimals: 2.5 becomes 0000000000250 and
  // 493.80 becomes 0000000049380. The rate has one, so 21 is 210. Document numbers keep their last
  // eight characters, FV2600042 giving V2600042. The VAT of record 812 is 637.50, the rounded
  // total 3672.00 less the base 3034.50, and not the 637.25 of the VAT summary. Record 819 counts
  // the records by type, here three of 814 and one of each other.
  const std::string expected = CrLf({
      "81102" "K1234    " "D-77     " "00006" "00007" "261214" "CZ00177041          " "CZ12345678          " + Sp(49),
      // The destination plant Z07 wins over the buyer's MB1.
      "81202" "V2600042" "261210" "0000000063750" "0000000367200" "203" + Sp(10) + "210" "Z07" "0000000303450" +
          Sp(51),
      // The delivery note the first item was taken from, dated by its realisation.
      "81301" "L2600456" "261208" + Sp(11) + Sp(12) + "0000000000000" "0000000000000" + Sp(60),
      // The largest designation of list 1234 without spaces; none for the second card.
      "81403" "CU5502" + Sp(16) + "REG-001" + Sp(15) + "0000000001000" "01" "0000000015000" "0000000150000" +
          Sp(3) + "012" + Sp(32),
      "81403" + Sp(22) + "REG-002" + Sp(15) + "0000000000250" "01" "0000000049380" "0000000123450" + Sp(3) +
          "012" + Sp(32),
      "81403" "Doprava" + Sp(15) + "TXTPolozka" + Sp(12) + "0000000000100" "01" "0000000030000" "0000000030000" +
          Sp(3) + "012" + Sp(32),
      "81902" "0000001" "0000001" "0000001" "0000003" "0000001" "0000000036720" "0000000303450" "0000000063750"
      "210" "1000000000000" "1000000000000" "100" + Sp(17),
  });
  // The name joins the buyer's number, the new message number in five digits, the document number
  // and the buyer's file suffix.
  EXPECT_EQ(FileBytes("1234_00007_FV2600042.edi"), expected);
  EXPECT_EQ(Scalar("SELECT _EdiFV_NumMsg FROM TabCisOrg_EXT WHERE ID = 2").asInt(), 7);
  // The seed has no TabDokladyZbozi_EXT row for the invoice, so a missing export stamp would show
  // up here as null.
  EXPECT_EQ(Scalar("SELECT _DatumExpEDI FROM TabDokladyZbozi_EXT WHERE ID = 2").asDate(), kNow);
}

TEST_F(VdaOnStandInHost, Vda4906WithoutDeliveryNoteHasBlankDeliveryFields) {
  SetSource(0);
  TExportFVVDA4906(vodovi, al.get()).ActionExportEdi(3);
  ExpectOnlyOk();
  const std::string bytes = FileBytes("1234_00007_FV2600043.edi");
  // A record is 128 characters plus CR LF, so record n, counted from 0, starts at n * 130. The
  // check is fatal because substr throws when it starts beyond the end. The offset 61 below is the
  // sum of the field widths before the plant: 5+8+6+13+13+3+10+3.
  ASSERT_GE(bytes.size(), 3 * 130u);
  // Record 813: no number, no date (the query's zero date), the order number.
  EXPECT_EQ(bytes.substr(2 * 130, 128),
            "81301" + Sp(8) + Sp(6) + Sp(11) + "PO-4711" + Sp(5) + "0000000000000" "0000000000000" + Sp(60));
  // The buyer's own plant without a destination; the part number is the registration number.
  EXPECT_EQ(bytes.substr(130 + 61, 3), "MB1");
  // Skips the five characters 81403 of the fourth record and takes the whole 22-character
  // part-number field, padding included.
  EXPECT_EQ(bytes.substr(3 * 130 + 5, 22), "REG-002" + Sp(15));
}

TEST_F(VdaOnStandInHost, Vda4938WithBarCodesUnitsAndVatGroups) {
  SetSource(5);
  TExportFVDA_4938(vodovi, al.get()).ActionExportEdi(2);
  ExpectOnlyOk();

  // Stays the buyer's own address although the invoice names plant 2201 as its destination.
  const std::string nadSt =
      "NAD+ST+1234::91++Skoda Auto a.s.+tr. Vaclava Klementa 869+Mlada Boleslav++293 01+CZ'";
  const std::string expected = CrLf({
      "UNA:+.? '",
      "UNB+UNOC:3+O0013000123SUPP+O0013000999BUY+261214:0907+FV2600042'",
      "UNH+FV2600042+INVOIC:D:07A:UN:GAVA10'",
      "BGM+380+FV2600042+9'",
      "DTM+137:20261210:102'",
      "DTM+1:20261214:102'",
      "FTX+AAI+++Dodavka dle obj. 5?+6?: ?'rychle?' ??3'",
      "NAD+BY+1234::91++Skoda Auto a.s.+tr. Vaclava Klementa 869+Mlada Boleslav++293 01+CZ'",
      "RFF+VA:CZ00177041'",
      nadSt,
      "NAD+SE+D-77::92++Stastn\xFD & syn s.r.o.+Prumyslova 5?'A+Brno++602 00+CZ'",
      "RFF+VA:CZ12345678'",
      "CUX+2:CZK:4'",
      "PYT+1'",
      "FII+RH+123456789/0800:Stastn\xFD & syn s.r.o.+:::::17:Ceska sporitelna, a.s.'",
      // The buyer's own bar code before the preset general one.
      "LIN+1++4000000000005:IN'",
      "PIA+1+4000000000005:SA'",
      "IMD+++:::Lista dveri predni'",
      "QTY+47:10.000:PCE'",
      "ALI+CZ'",
      "MOA+203:1500.00:CZK'",
      "MOA+38:1500.00:CZK'",
      "PRI+AAA:150.00:::1:PCE'",
      "PRI+AAB:160.00:::1:PCE'",
      "RFF+AAU:FV2600042'",
      "DTM+171:20261210:102'",
      "TAX+7+VAT+++:::21.00'",
      nadSt,
      // No code of the buyer: the preset general code; a unit without EDI code is C62.
      "LIN+2++8590000000031:IN'",
      "PIA+1+8590000000031:SA'",
      "IMD+++:::Sroub M8?:20 ?+ podlozka'",
      "QTY+47:2.500:C62'",
      "ALI+CZ'",
      "MOA+203:1234.50:CZK'",
      "MOA+38:1234.50:CZK'",
      "PRI+AAA:493.80:::1:C62'",
      "PRI+AAB:500.00:::1:C62'",
      "RFF+AAU:FV2600042'",
      "DTM+171:20261210:102'",
      "TAX+7+VAT+++:::21.00'",
      nadSt,
      "LIN+0++Doprava:IN'",
      "PIA+1+Doprava:SA'",
      "IMD+++:::Doprava zbozi'",
      "QTY+47:1.000:C62'",
      "ALI+CZ'",
      "MOA+203:300.00:CZK'",
      "MOA+38:300.00:CZK'",
      "PRI+AAA:300.00:::1:C62'",
      "PRI+AAB:300.00:::1:C62'",
      "RFF+AAU:FV2600042'",
      "DTM+171:20261210:102'",
      "TAX+7+VAT+++:::21.00'",
      nadSt,
      "UNS+S'",
      "CNT+2:3'",
      "MOA+77:3672.00:CZK'",
      "MOA+125:3034.50:CZK'",
      "MOA+176:637.25:CZK'",
      "MOA+79:3034.50:CZK'",
      "TAX+7+VAT+++:::0.00'",
      "MOA+124:0.00:CZK'",
      "MOA+125:0.00:CZK'",
      "TAX+7+VAT+++:::0.00'",
      "MOA+124:0.00:CZK'",
      "MOA+125:0.00:CZK'",
      "TAX+7+VAT+++2:::21.00'",
      "MOA+124:637.25:CZK'",
      "MOA+125:3034.50:CZK'",
      "UNT+68+FV2600042'",
      "UNZ+1+FV2600042'",
  });
  const std::string bytes = FileBytes("1234_00007_FV2600042.edi");
  EXPECT_EQ(bytes, expected);
  // The comparison above shows that output and expectation agree; this one tests the syntax
  // independently of the expected text.
  EXPECT_TRUE(EdifactValid(bytes));
  // The raised counter must be stored back in the buyer's row, or the next export would repeat
  // number 7.
  EXPECT_EQ(Scalar("SELECT _EdiFV_NumMsg FROM TabCisOrg_EXT WHERE ID = 2").asInt(), 7);
}

TEST_F(VdaOnStandInHost, Vda4938GrupoSeseItemQueryWithoutNoteColumn) {
  SetSource(5);
  TExportFVDA_4938_GrupoSese(vodovi, al.get()).ActionExportEdi(2);
  ExpectOnlyOk();
  const std::string bytes = FileBytes("1234_00007_FV2600042.edi");
  EXPECT_TRUE(EdifactValid(bytes));
  // The CR LF on both sides makes the search match a whole segment and not a part of a longer one.
  EXPECT_NE(bytes.find("\r\nLIN+2++8590000000031:IN'\r\n"), std::string::npos);
  // This form writes amounts with four decimals, where the general one has 1234.50.
  EXPECT_NE(bytes.find("\r\nMOA+203:1234.5000:CZK'\r\n"), std::string::npos);
  // Pins the segment count and that UNT and UNZ follow each other directly.
  EXPECT_NE(bytes.find("\r\nUNT+59+FV2600042'\r\nUNZ+1+FV2600042'\r\n"), std::string::npos);
}

}  // namespace
