// Škoda Global Invoice: the whole interchange of an invoice, the foreign-currency
// credit note, item rules (IMD, LIN, positions, delivery notes), the fictitious
// mode switches, one-line files and the ZIP archive with an attachment.
#include <gtest/gtest.h>
#include <zip.h>

#include <ctime>
#include <fstream>

#include <cstdlib>

#include "export/EdifactChecker.h"
#include "export/ExportTestSupport.h"
#include "export/SkodaFixture.h"

namespace {

using Skoda = SkodaFixture<TExportFVSkoda>;

// The file is compared as a whole, so a changed order of segments fails just like a changed value.
// UNT counts the segments from UNH to itself: 19 in the header, 14 for the goods item, 12 for the
// text item and 10 in the summary make 55. UNB and UNZ stand outside that count.
TEST_F(Skoda, InvoiceInCzkIsOneInterchangeFromTheSegmentTables) {
  std::string text = run(document(), {goodsItem(), textItem()});
  // The name joins the customer's OdbIdentifikator, a number padded to five digits and the
  // document's ParovaciZnak.
  EXPECT_EQ(dir.files(), std::vector<std::string>{"1234_00007_FV230001.GlobInvoice"});
  EXPECT_EQ(text, Lines({
                      "UNB+UNOB:3+O0001+SKODA1+261214:0805+FV230001'",
                      "UNH+FV230001+INVOIC:D:07A:UN:GIS013'",
                      "BGM+380+FV230001+9'",
                      "DTM+137:20261210:102'",
                      "DTM+131:20261209:102'",
                      "PAI+1::41'",
                      "FTX+ABL+++C 1234 vedena u KS v Praze+CZ'",
                      "FTX+ABN+++Dodavka?: dily?+obal+CZ'",
                      "GEI+PM+::272'",
                      "NAD+BY+1234::91++Skoda Auto a.s.+tr. Vaclava Klementa 869+Mlada Boleslav++293 01'",
                      "RFF+XA:00177041'",
                      "RFF+VA:CZ00177041'",
                      "NAD+SE+98765::92++Korvel s.r.o.+Hlavni 1+Brno++602 00'",
                      "FII+RH+123456789:0308:230001+0100:::KOMBCZPP:::Komercni banka:Praha'",
                      "RFF+XA:11111111'",
                      "RFF+VA:CZ11111111'",
                      "RFF+ADE:CZ6501000000000123456789'",
                      "CUX+2:CZK:4'",
                      "PYT+1'",
                      "DTM+140:20261224:102'",
                      // goods item, position mode: two positions from the name
                      "LIN+10++A-100:IN'",
                      "IMD+++:::Drzak poz.10 a POZ. 20x'",
                      "QTY+47:2.000:PCE'",
                      "MOA+38:1500.00'",
                      "PYT+1'",
                      "PCD+12:0.00'",
                      "MOA+52:0.00'",
                      "PRI+AAB:750.00::CON:1'",
                      "RFF+ON:OBJ-7:10'",
                      "RFF+ON:OBJ-7:20'",
                      "RFF+AAK:DL-55'",
                      "DTM+171:20261201:102'",
                      "TAX+7+VAT+++:::21.00'",
                      "MOA+124:315.00'",
                      // text item: no name, so no IMD; no delivery note
                      "LIN+20++Doprava:IN'",
                      "QTY+47:1.000:C62'",
                      "MOA+38:500.00'",
                      "PYT+1'",
                      "PCD+12:10.00'",
                      "MOA+52:55.56'",
                      "PRI+AAB:500.00::CON:1'",
                      "RFF+ON:OBJ-7'",
                      "RFF+AAK:0'",
                      "DTM+171:00000000:102'",
                      "TAX+7+VAT+++:::21.00'",
                      "MOA+124:105.00'",
                      "UNS+S'",
                      "MOA+77:2420.00::4'",
                      "MOA+125:2000.00::4'",
                      "MOA+176:420.00::4'",
                      "MOA+165:0.00::4'",
                      "MOA+109:0.00::4'",
                      "TAX+7+VAT+++:::21.00+S'",
                      "MOA+124:420.00::4'",
                      "MOA+125:2000.00::4'",
                      "UNT+55+FV230001'",
                      "UNZ+1+FV230001'",
                  }));
  EXPECT_TRUE(EdifactValid(text));
  // A log entry holds the result, the document number and the message, separated by tabs. One
  // entry means that no warning was added on the way.
  EXPECT_EQ(CapturedLog::lines(), std::vector<std::string>{"OK\tFV230001\tExportováno"});
  auto sql = host->runSqlLog();
  // The size is asserted first because the next checks index the list, and a shorter one would be
  // read past its end.
  ASSERT_EQ(sql.size(), 2u);
  // The row carries NumMsg 6, so the recorded number is one higher. OdbId supplies @IDOrg. The
  // commit must come last, or the number would not be kept.
  EXPECT_NE(sql[0].find("SELECT @IDOrg=17, @NumMsg=7, @IDDoklad=7 \r"), std::string::npos);
  EXPECT_EQ(sql[1], "COMMIT TRAN");
}

TEST_F(Skoda, ForeignCurrencyCreditNoteAddsRatesAndCzkAmounts) {
  TestRow doc = WithChanges(
      document(), {{"DocumentNameCode", 381}, {"EDIFV_DocumentName", "ZAL"}, {"Mena", "EUR"}, {"Kurz", D("25.123456")},
                   {"DatumKurzu", Day(2026, 12, 8)}, {"CenaCelkemSDPHKCPoZao", D("60795.66")},
                   {"SumaKcBezDPH", D("50246.00")}, {"HMDPH", D("10549.66")}, {"DUZP", Variant::null()},
                   {"Splatnost", Variant::null()}, {"FV_GEI_TypZbozi", ""}, {"Poznamka", ""},
                   {"Poznamka2", "Režim přenesené daňové povinnosti"},
                   {"ECenaBezDPHValuty", D("100")}, {"ECenaBezDPHHM", D("2512.35")},
                   {"ZCenaBezDPHValuty", D("0")},  // zero amount: no block
                   {"LSazbaDPH", D("12")}, {"LCenaBezDPHValuty", D("50")}, {"LCastkaBezDPHValuty", D("6")},
                   {"LCenaBezDPHHM", D("1256.17")}, {"LCastkaBezDPHHM", D("150.74")}, {"PopisDodavky", "Hala 3"}});
  std::string text = run(doc, {goodsItem()});
  EXPECT_TRUE(EdifactValid(text));
  auto s = EdifactSegments(text);
  for (const char* expected : {"BGM+381:::ZAL+FV230001+9", "RFF+IV", "FTX+AAB+++Rezim prenesene danove povinnosti+CZ",
                               "CUX+2:EUR:4", "CUX+3:CZK:3++25.12346", "DTM+134:20261208:102",
                               "MOA+77:60795.66::3", "MOA+125:50246.00::3", "MOA+176:10549.66::3",
                               "NAD+ST+Hala 3:92"})
    EXPECT_TRUE(Has(s, expected)) << expected;
  for (const char* absent : {"DTM+131", "PYT+1", "GEI", "FTX+ABN"})
    EXPECT_EQ(std::count_if(s.begin(), s.end(), [&](const std::string& x) { return x.rfind(absent, 0) == 0; }),
              absent == std::string("PYT+1") ? 1 : 0)
        << absent;  // the item's PYT+1 stays
  auto from = std::find(s.begin(), s.end(), "MOA+109:0.00::4");
  ASSERT_NE(from, s.end());
  EXPECT_EQ(std::vector<std::string>(from + 1, s.end() - 2),
            (std::vector<std::string>{"TAX+7+VAT+++:::0.00+E", "MOA+125:100.00::4", "TAX+7+VAT+++:::0.00+E",
                                      "MOA+125:2512.35::3", "TAX+7+VAT+++:::12.00+L", "MOA+124:6.00::4",
                                      "MOA+125:50.00::4", "TAX+7+VAT+++:::12.00+L", "MOA+124:150.74::3",
                                      "MOA+125:1256.17::3", "TAX+7+VAT+++:::21.00+S", "MOA+124:420.00::4",
                                      "MOA+125:2000.00::4", "TAX+7+VAT+++:::21.00+S", "MOA+124:420.00::3",
                                      "MOA+125:2000.00::3"}));

  host = ScriptedVodovi::create();
  host->ExternalActionIDValue = 31;
  // the same number and name again: the first file goes, an export file is never replaced
  for (const auto& name : dir.files()) std::filesystem::remove(dir.slash() + name);
  std::string text2 = run(WithChanges(doc, {{"ParovaciZnakFaktury", "FV229999"}, {"Directory", dir.str()}}), {});
  EXPECT_TRUE(Has(EdifactSegments(text2), "RFF+IV:FV229999"));
}

// EDI_DESADV_IdenZboziDo decides where the item number goes: 1 keeps it in LIN and leaves the
// description empty, 2 moves it to IMD and empties LIN. With EDIGinvNevyplnovatLIN the number is
// left out of LIN and the description keeps the name. A null Poradi is written as line number 0.
TEST_F(Skoda, ItemIdentificationAndDescriptionRules) {
  // The plus sign is the 256th character and becomes "?+" on conversion. A cut after 256 converted
  // characters would leave the "?" at the end of the first part, where it would release the colon
  // behind it. The first part therefore ends after 255 characters and the pair moves to the
  // second.
  std::string name300 = std::string(255, 'a') + "+" + std::string(44, 'b');  // 300 characters, 301 converted
  // A description has two parts of at most 256 characters: exactly 256 need no second part, and of
  // 600 the last 88 are dropped. The item number of 34 digits and a plus converts to 36
  // characters, but only the digits stay, so that no lone "?" stands before ":IN".
  struct Case {
    TestRow item;
    TestRow doc;
    std::vector<std::string> expected;  // the item's LIN and IMD
  } cases[] = {
      {{{"EDI_DESADV_IdenZboziDo", 1}}, {}, {"LIN+10++A-100:IN", "IMD+++:::"}},
      {{{"EDI_DESADV_IdenZboziDo", 2}}, {}, {"LIN+10++:IN", "IMD+++:::A-100"}},
      {{}, {{"EDIGinvNevyplnovatLIN", 1}}, {"LIN+10++:IN", "IMD+++:::Drzak poz.10 a POZ. 20x"}},
      {{{"Nazev1", std::string(256, 'n')}}, {}, {"LIN+10++A-100:IN", "IMD+++:::" + std::string(256, 'n')}},
      {{{"Nazev1", name300}},
       {},
       {"LIN+10++A-100:IN", "IMD+++:::" + std::string(255, 'a') + ":?+" + std::string(44, 'b')}},
      {{{"Nazev1", std::string(600, 'c')}},
       {},
       {"LIN+10++A-100:IN", "IMD+++:::" + std::string(256, 'c') + ":" + std::string(256, 'c')}},
      {{{"CisloZbozi", std::string(34, '1') + "+"}, {"Poradi", Variant::null()}},
       {},
       {"LIN+0++" + std::string(34, '1') + ":IN", "IMD+++:::Drzak poz.10 a POZ. 20x"}},
  };
  for (const auto& c : cases) {
    host = ScriptedVodovi::create();
    host->ExternalActionIDValue = 31;
    // A folder of its own for each case keeps the check for exactly one file meaningful. run()
    // looks into the fixture's folder and returns an empty text here, so the file is read from
    // this folder below.
    TempDir caseDir("skoda_item");
    std::string text =
        run(WithChanges(document(), WithChanges(c.doc, {{"Directory", caseDir.str()}})), {WithChanges(goodsItem(), c.item)});
    (void)text;
    auto files = caseDir.files();
    ASSERT_EQ(files.size(), 1u);
    std::string file = ReadFile(caseDir.slash() + files[0]);
    EXPECT_TRUE(EdifactValid(file));
    auto s = EdifactSegments(file);
    // The document has a single item, so the first LIN is its own, and the segment behind it is
    // the IMD.
    auto lin = std::find_if(s.begin(), s.end(), [](const std::string& x) { return x.rfind("LIN+", 0) == 0; });
    ASSERT_NE(lin, s.end());
    EXPECT_EQ(std::vector<std::string>(lin, lin + 2), c.expected);
  }
}

// The document runs here cover the references with the position mode off. The mode stays off in
// the second run too, because parametry belongs to the fixture and not to the host.
TEST_F(Skoda, OrderPositionsAndDeliveryNotes) {
  // The marker is found in any case, blanks after the dot are skipped, and the digits end at the
  // first other character, so "POZ. 20x" gives 20.
  EXPECT_EQ(TExportFVSkoda::PoziceZNazvu("Držák poz.10 a POZ. 20x"), (std::vector<std::string>{"10", "20"}));
  EXPECT_EQ(TExportFVSkoda::PoziceZNazvu("bez pozic"), std::vector<std::string>{});
  // The 10 stands before a marker and does not count, and the first "poz." is followed by no
  // digits and gives nothing.
  EXPECT_EQ(TExportFVSkoda::PoziceZNazvu("10 poz. x poz.7 Poz.  33 "), (std::vector<std::string>{"7", "33"}));

  // The leading blank is deliberate input: the setting must still be read as 0.
  parametry = " 0";  // position mode off: one order reference
  std::string text = run(WithChanges(document(), {{"DodList", "SDL 1"}}), {goodsItem()});
  auto s = EdifactSegments(text);
  EXPECT_TRUE(Has(s, "RFF+ON:OBJ-7"));
  // The goods name still contains two positions, so this proves that the mode itself suppresses
  // them. The check above would pass even if both forms were written.
  EXPECT_FALSE(Has(s, "RFF+ON:OBJ-7:10"));
  // the document's delivery-note reference wins, dated with the invoice date
  EXPECT_TRUE(Has(s, "RFF+AAK:SDL 1"));
  // The item's own note DL-55 is dated 1 December, so the 10th shows that the date changes
  // together with the reference.
  EXPECT_TRUE(Has(s, "DTM+171:20261210:102"));

  host = ScriptedVodovi::create();
  host->ExternalActionIDValue = 31;
  TempDir other("skoda_pos");
  // An empty order number leaves out RFF+ON altogether, and a rate of -1 leaves out the item's tax
  // segment.
  run(WithChanges(document(), {{"NavaznaObjednavka", ""}, {"Directory", other.str()}}),
      {WithChanges(goodsItem(), {{"DodaciListDatum", Variant::null()}, {"SazbaDPH", D("-1")}})});
  auto s2 = EdifactSegments(ReadFile(other.slash() + other.files()[0]));
  EXPECT_EQ(std::count_if(s2.begin(), s2.end(), [](const std::string& x) { return x.rfind("RFF+ON", 0) == 0; }), 0);
  EXPECT_TRUE(Has(s2, "DTM+171:00000000:102"));  // a reference without a dated delivery note
  // The summary's tax segment begins the same way but ends in the category S, so the last
  // character singles out the item's segment.
  EXPECT_EQ(std::count_if(s2.begin(), s2.end(), [](const std::string& x) { return x.rfind("TAX+7+VAT+++:::", 0) == 0 && x.back() != 'S'; }), 0);
}

// Both modes build the same union of queries, and a part that does not apply gets "AND 1=0", which
// makes it return no rows. The real mode switches off the last part, and the fictitious mode
// switches off the parts that read by pz.IDDoklad and keeps the last.
TEST_F(Skoda, FictitiousModeSwitchesTheItemQueryParts) {
  Vodovi v(host.get());
  host->answer(ScriptedVodovi::containing("@DefAtr"), {{""}, {{"NULL"}}});
  auto doc = TableOf({document()});
  host->answer(ScriptedVodovi::exactly("SELECT doc"), doc);
  HeQuery q = v.OpenQuery("SELECT doc");
  // ItemQuery only builds text from the document row, so the exporters need no log list and are
  // not run.
  TExportFVSkoda real(v, nullptr, false), fictitious(v, nullptr, true);
  std::string a = real.ItemQuery(q), b = fictitious.ItemQuery(q);
  EXPECT_NE(a.find("WHERE pz.IDDoklad=7\rUNION ALL"), std::string::npos);
  EXPECT_TRUE(a.ends_with("WHERE dz.ID=7/*fiktivni format = 0*/ AND 1=0"));
  EXPECT_NE(b.find("WHERE pz.IDDoklad=7 /*fiktivni format =0*/ AND 1=0\r"), std::string::npos);
  EXPECT_NE(b.find("WHERE pz.IDDoklad=7 /*fiktivni format = 1*/ AND 1=0\r"), std::string::npos);
  EXPECT_TRUE(b.ends_with("WHERE dz.ID=7"));
  // The fictitious items come from summed prices, and the condition leaves out sums that are zero
  // or negative.
  EXPECT_NE(b.find("INNER JOIN TabOZSumaceCen sc on sc.IDDoklad = dz.ID AND sc.CbezDPHValOZ > 0.0"), std::string::npos);
  // The sums are numbered in the order of their id, which gives these items their Poradi.
  EXPECT_NE(b.find("Poradi=ROW_NUMBER() over (order by sc.id)"), std::string::npos);
}

// The position of each query in the log is part of the check: the setting first, then three
// attribute definitions, then the document query that uses them.
TEST_F(Skoda, PreparationReadsPositionModeAndAttributeDefinitions) {
  run(document(), {});
  auto q = host->openQueryLog();
  ASSERT_GE(q.size(), 5u);
  EXPECT_EQ(q[0], "SELECT Parametry FROM TabExtKom WHERE ID=31");
  // An attribute that is not defined comes back as the text 'NULL'. It can then be pasted into the
  // document query as an expression, which the check on q[4] shows as "dl = (NULL)".
  EXPECT_EQ(q[1],
            "DECLARE @DefAtr NVarchar(MAX) = NULL \rSELECT @DefAtr =  DefiniceAtr  \rFROM TabUzivAtr a\rWHERE "
            "a.NazevTabulkySys = 'TabDokladyZbozi' AND a.NazevAtrSys = '_EDIGFakDodList' \rSELECT ISNULL(@DefAtr, "
            "'NULL')");
  EXPECT_NE(q[2].find("'TabDokladyZbozi' AND a.NazevAtrSys = '_EDIGFakDodListPol' \r"), std::string::npos);
  EXPECT_NE(q[3].find("'TabPohybyZbozi' AND a.NazevAtrSys = '_EDIGFakPoradoveCislo' \r"), std::string::npos);
  EXPECT_NE(q[4].find("OUTER APPLY (SELECT dl = (NULL)\rFROM TabDokladyZbozi WHERE ID = dz.ID \r) as dlp"),
            std::string::npos);
  EXPECT_TRUE(q[4].ends_with("WHERE dz.DruhPohybuZbo in (13,14) AND dz.ID =7"));
}

// Only the breaks between the segments go away; the file still ends with CR LF. The first CR
// stands at the last position but one and the first LF at the last, so there is no earlier one.
TEST_F(Skoda, WithoutLineBreaksTheInterchangeIsOneLine) {
  std::string text = run(WithChanges(document(), {{"OdstranitCRLF", 1}}), {goodsItem()});
  ASSERT_TRUE(text.ends_with("UNZ+1+FV230001'\r\n"));
  EXPECT_EQ(text.find('\r'), text.size() - 2);
  EXPECT_EQ(text.find('\n'), text.size() - 1);
  EXPECT_TRUE(EdifactValid(text));
}

// A document without an IBAN is rejected before anything is written. The exact message matters
// because users read it in the log.
TEST_F(Skoda, ChecksUseTheDocumentsBankAccountMessage) {
  run(WithChanges(document(), {{"DodIBAN", ""}}), {});
  EXPECT_EQ(CapturedLog::lines(),
            std::vector<std::string>{"ERR\tFV230001\tBankovní spojení dokladu nemá vyplněn IBAN v přednastaveném bankovním spojení."});
  EXPECT_TRUE(dir.files().empty());
}

TEST_F(Skoda, ArchiveHoldsTheMessageAndTheAttachment) {
  // The attachment lies in its own folder, so the exporter's folder lists only what the exporter
  // wrote.
  TempDir attachments("skoda_att");
  std::string pdf = attachments.slash() + "priloha.pdf";
  { std::ofstream(pdf, std::ios::binary) << "%PDF-1.4 test"; }
  ::setenv("VODOVI_ANSWER_ATTACHMENT", pdf.c_str(), 1);
  run(WithChanges(document(), {{"ArchivSPrilohou", 1}}), {goodsItem()});
  // The archive replaces the loose message file, so exactly one name may appear.
  ASSERT_EQ(dir.files(), std::vector<std::string>{"1234_00007_FV230001.GlobInvoice.zip"});
  std::string zipPath = dir.slash() + "1234_00007_FV230001.GlobInvoice.zip";
  int err = 0;
  zip_t* z = zip_open(zipPath.c_str(), ZIP_RDONLY, &err);
  ASSERT_NE(z, nullptr);
  ASSERT_EQ(zip_get_num_entries(z, 0), 2);
  EXPECT_STREQ(zip_get_name(z, 0, 0), "1234_00007_FV230001.GlobInvoice");
  // The attachment takes the message's name and keeps only its own extension, so "priloha" does
  // not appear.
  EXPECT_STREQ(zip_get_name(z, 1, 0), "1234_00007_FV230001.GlobInvoice.pdf");
  auto entry = [&](int i) {
    zip_stat_t st;
    zip_stat_index(z, i, 0, &st);
    EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE);
    // dated by the database's clock of the run, not the machine's
    std::tm tm{};
    // ZIP stores local wall-clock time without a zone, and libzip turns it into a time_t by the
    // machine's zone. Converting back with localtime_r gives the stored digits again in whatever
    // zone the test runs. The expected 14 December 2026, 8:05, is the row's DatumAkt.
    localtime_r(&st.mtime, &tm);
    EXPECT_EQ(std::vector<int>({tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min}),
              std::vector<int>({2026, 12, 14, 8, 5}));
    std::string data(st.size, '\0');
    // Each entry is read by its index and in full, with the buffer sized from its uncompressed
    // length.
    zip_file_t* f = zip_fopen_index(z, i, 0);
    zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    return data;
  };
  std::string message = entry(0);
  // Inside the archive the message keeps its line breaks and has the same UNB as the plain file.
  EXPECT_TRUE(message.starts_with("UNB+UNOB:3+O0001+SKODA1+261214:0805+FV230001'\r\n"));
  EXPECT_TRUE(EdifactValid(message));
  EXPECT_EQ(entry(1), "%PDF-1.4 test");
  zip_close(z);
  // The standard unzip tool (installed by the setup) must accept the archive.
  EXPECT_EQ(std::system(("unzip -tq '" + zipPath + "' >/dev/null").c_str()), 0);
  EXPECT_EQ(CapturedLog::lines(), std::vector<std::string>{"OK\tFV230001\tExportováno"});
}

// The two answers differ: an unset variable stands for a cancelled dialog, an empty one for a
// dialog confirmed without a file. Each has its own message.
TEST_F(Skoda, AnArchiveWithoutAnAttachmentFailsTheDocument) {
  struct Case {
    const char* answer;  // nullptr: the dialog was cancelled
    std::string message;
  } cases[] = {{nullptr, "Nebyl vybrán soubor přílohy."},
               {"", "Příloha není vybrána. Export nemůže pokračovat !"}};
  for (const auto& c : cases) {
    host = ScriptedVodovi::create();
    host->ExternalActionIDValue = 31;
    // The log is compared as a whole list, so the first case's line must be gone before the second
    // case runs.
    CapturedLog::reset();
    if (c.answer)
      ::setenv("VODOVI_ANSWER_ATTACHMENT", c.answer, 1);
    else
      ::unsetenv("VODOVI_ANSWER_ATTACHMENT");
    run(WithChanges(document(), {{"ArchivSPrilohou", 1}}), {});
    // no file was written, so none is named; the claimed number is given back
    EXPECT_EQ(CapturedLog::lines(), std::vector<std::string>{"ERR\tFV230001\t" + c.message});
    EXPECT_TRUE(dir.files().empty());
    // The rollback is the only statement logged: neither the record with the new number nor a
    // commit may appear. Its condition on @@TRANCOUNT keeps it from failing when no transaction is
    // open.
    EXPECT_EQ(host->runSqlLog(), std::vector<std::string>{"IF @@TRANCOUNT > 0 ROLLBACK TRAN"});
  }
}

}  // namespace
