// The Škoda exporter's test fixture: a complete canned document row, a goods
// item and a text item, and a run that returns the written file.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "export/ExportTestSupport.h"
#include "export/formats/pcuExportFVSkoda.h"
#include "testing/ScriptedVodovi.h"
#include "testing/ExportClaimAnswer.h"

// The amounts are parsed from text so that values such as 55.555 stay exact and rounding ties are
// real ties.
inline Variant D(const char* text) { return Decimal::parseOrThrow(text); }
inline Variant Day(int y, int m, int d) { return DateTime{y, m, d, 0, 0, 0, 0}; }

// Runs the Škoda exporter (or a variant) on one canned document and its items.
template <class Exporter>
class SkodaFixture : public ::testing::Test {
 protected:
  // The captured log and the environment outlive a single test, so both are put into a known state
  // first. An attachment answer left from another test would otherwise be taken as the user's
  // choice.
  void SetUp() override {
    CapturedLog::reset();
    ::setenv("VODOVI_HEADLESS", "1", 1);
    ::unsetenv("VODOVI_ANSWER_ATTACHMENT");
    // run() answers the settings query for exactly ID=31. A test that replaces the host must set
    // this value again before calling run().
    host->ExternalActionIDValue = 31;
    // "1" turns the position mode on, in which numbers after "poz." in an item's name become
    // separate order references. run() reads the member when it is called, so a test must change
    // it before that.
    parametry = "1";
  }
  void TearDown() override { ::unsetenv("VODOVI_ANSWER_ATTACHMENT"); }

  // The amounts fit together: 2000 without tax at 21 % gives 420 tax and 2420 in total. The other
  // rate blocks are zero or null, so only the standard rate reaches the summary. NumMsg 6 is the
  // last number used, and the export records 7. Directory takes this fixture's own folder, so a
  // test that wants the file elsewhere must override it.
  TestRow document() {
    return {
        {"OdetteIDOdb", "SKODA1"}, {"OdetteIDDod", "O0001"}, {"ParovaciZnak", "FV230001"},
        {"DatumAkt", DateTime{2026, 12, 14, 8, 5, 0, 0}}, {"DatumVystaveniFaktury", Day(2026, 12, 10)},
        {"DUZP", Day(2026, 12, 9)}, {"DocumentNameCode", 380}, {"ParovaciZnakFaktury", Variant::null()},
        {"OdbId", 17}, {"OdbIdentifikator", 1234}, {"OdbJmeno", "Škoda Auto a.s."},
        {"OdbUlice", "tř. Václava Klementa 869"}, {"OdbMesto", "Mladá Boleslav"}, {"OdbPSC", "293 01"},
        {"OdbICO", "00177041"}, {"OdbDIC", "CZ00177041"}, {"DodIdentifikator", "98765"},
        {"DodJmeno", "Korvel s.r.o."}, {"DodUlice", "Hlavní 1"}, {"DodMesto", "Brno"}, {"DodPSC", "602 00"},
        {"DodICO", "11111111"}, {"DodDIC", "CZ11111111"}, {"DodIBAN", "CZ6501000000000123456789"},
        {"DodCisloUctu", "123456789"}, {"DodKonstantniSymbol", "0308"}, {"DodVariabilniSymbol", "230001"},
        {"DodKodUstavu", "0100"}, {"DodSWIFTUstavu", "KOMBCZPP"}, {"DodBankaNazevUstavu", "Komerční banka"},
        {"DodBankaMisto", "Praha"}, {"Mena", "CZK"}, {"DatumKurzu", Day(2026, 12, 10)}, {"Kurz", D("1")},
        {"Splatnost", Day(2026, 12, 24)}, {"IDDoklad", 7}, {"NavaznaObjednavka", "OBJ-7"}, {"PopisDodavky", ""},
        {"CenaCelkemSDPHValutyPoZao", D("2420")}, {"CenaCelkemSDPHKCPoZao", D("2420")},
        {"SumaValBezDPH", D("2000")}, {"SumaKcBezDPH", D("2000")}, {"ValutyDPH", D("420")}, {"HMDPH", D("420")},
        {"CastkaZaoVal", D("0")}, {"SlevaCelkemVal", D("0.0")},
        {"ESazbaDPH", 0}, {"ECenaBezDPHValuty", D("0.0")}, {"ECenaBezDPHHM", D("0.0")},
        {"ZSazbaDPH", 0}, {"ZCenaBezDPHValuty", Variant::null()}, {"ZCenaBezDPHHM", Variant::null()},
        {"LSazbaDPH", Variant::null()}, {"LCenaBezDPHValuty", Variant::null()},
        {"LCastkaBezDPHValuty", Variant::null()}, {"LCenaBezDPHHM", Variant::null()},
        {"LCastkaBezDPHHM", Variant::null()},
        {"SSazbaDPH", D("21")}, {"SCenaBezDPHValuty", D("2000")}, {"SCastkaBezDPHValuty", D("420")},
        {"SCenaBezDPHHM", D("2000")}, {"SCastkaBezDPHHM", D("420")},
        {"PrefixSouboru", ""}, {"PriponaSouboru", ""}, {"NumMsg", 6}, {"Directory", dir.str()},
        {"OdstranitCRLF", 0}, {"PridatPozKNazvuZbozi", 0}, {"EDIGinvNevyplnovatLIN", 0},
        {"_DatumExpEDI", Variant::null()}, {"_OznacZboziZdroj", Variant::null()},
        {"Poznamka", "Dodávka: díly+obal"}, {"Poznamka2", ""}, {"FV_GEI_TypZbozi", "PM"},
        {"EDIFV_DocumentName", ""}, {"ArchivSPrilohou", 0},
        {"UdajOZapisuDoObchRejBrowse", "C 1234 vedená u KS v Praze"}, {"DefAtrIMD_pz", ""},
        {"DefAtrLIN_pz", ""}, {"DodList", ""},
    };
  }
  // Two pieces at 750 make 1500, with 315 tax at 21 %. Together with textItem() this gives the
  // document's 2000 and 420. Tests may still pass this item alone, because the summary is taken
  // from the document row and not added up from items. The name holds two positions in different
  // spelling, 10 and 20.
  TestRow goodsItem() {
    return {
        {"ID", 101}, {"Typ", 0}, {"Poradi", 10}, {"CisloZbozi", "A-100"}, {"Nazev1", "Držák poz.10 a POZ. 20x"},
        {"Mnozstvi", D("2")}, {"CistaCastkaBezDPHASlev", D("1500")}, {"ProcentoSlevy", D("0.0")},
        {"CastkaSlevy", D("0")}, {"CenaZaSpotrebitelskouJednotku", D("750")}, {"DodaciList", "DL-55"},
        {"DodaciListDatum", Day(2026, 12, 1)}, {"SazbaDPH", D("21")}, {"CastkaDPH", D("315")}, {"MJ", "PCE"},
        {"EDI_DESADV_IdenZboziDo", Variant::null()},
    };
  }
  // Typ 1 marks an item that is not goods. The empty name and the null delivery note exercise the
  // fallbacks, and the discount of 55.555 must be rounded to 55.56.
  TestRow textItem() {
    return {
        {"ID", 3}, {"Typ", 1}, {"Poradi", 20}, {"CisloZbozi", "Doprava"}, {"Nazev1", ""}, {"Mnozstvi", D("1")},
        {"CistaCastkaBezDPHASlev", D("500")}, {"ProcentoSlevy", D("10.0")}, {"CastkaSlevy", D("55.555")},
        {"CenaZaSpotrebitelskouJednotku", D("500")}, {"DodaciList", Variant::null()},
        {"DodaciListDatum", Variant::null()}, {"SazbaDPH", D("21")}, {"CastkaDPH", D("105")}, {"MJ", "C62"},
        {"EDI_DESADV_IdenZboziDo", Variant::null()},
    };
  }

  // Runs the exporter on one document with the given items; returns the file's text.
  std::string run(const TestRow& doc, const std::vector<TestRow>& items, bool fiktivni = false) {
    // The host answers by query text, so the answers are registered before the exporter is created
    // and can ask anything.
    host->answer(ScriptedVodovi::exactly("SELECT Parametry FROM TabExtKom WHERE ID=31"), {{"Parametry"}, {{parametry}}});
    // The answer is the text NULL, not a null value: the exporter pastes it into the document
    // query as an SQL expression.
    host->answer(ScriptedVodovi::containing("@DefAtr"), {{""}, {{"NULL"}}});
    host->answer(ScriptedVodovi::containing("WHERE dz.DruhPohybuZbo in (13,14) AND dz.ID =7"), TableOf({doc}));
    AnswerExportClaimOf(host.get(), doc);
    ScriptedVodovi::Table itemTable = TableOf(items);
    // Without items there is no row to take column names from, so one column is named to make an
    // empty result with a valid shape.
    if (items.empty()) itemTable.columns = {"ID"};
    host->answer(ScriptedVodovi::containing("UNION ALL"), itemTable);
    Vodovi v(host.get());
    auto al = CapturingList();
    exporter = std::make_unique<Exporter>(v, al.get(), fiktivni);
    exporter->ActionExportEdi(7);
    auto files = dir.files();
    // The text is returned only if the fixture's folder holds exactly one file. A rejected
    // document, a second file or an overridden Directory gives an empty text, so tests that write
    // elsewhere read their file themselves.
    return files.size() == 1 ? ReadFile(dir.slash() + files[0]) : std::string();
  }

  // CR LF follows each line including the last one, as in the written file.
  static std::string Lines(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\r\n";
    return s;
  }
  // The comparison takes whole segments without the closing apostrophe, so "RFF+ON:OBJ-7" does not
  // match "RFF+ON:OBJ-7:10".
  static bool Has(const std::vector<std::string>& segments, const std::string& s) {
    return std::find(segments.begin(), segments.end(), s) != segments.end();
  }

  TempDir dir{"skoda"};
  // A test replaces the host before a second run to start with no scripted answers and empty query
  // logs.
  ComPtr<ScriptedVodovi> host = ScriptedVodovi::create();
  std::unique_ptr<Exporter> exporter;
  std::string parametry;
};
