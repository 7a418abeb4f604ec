// Every format exported from a document whose every text column holds the
// separators ' + : ?, a NUL, CR LF and letters of other languages: each
// EDIFACT file is a valid interchange that keeps readable letters, and each
// VDA 4906 file keeps its fixed-length records.
#include <gtest/gtest.h>
#include <iconv.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "export/EdifactChecker.h"
#include "export/ExportFormats.h"
#include "export/frAkceList.h"
#include "host/Vodovi.h"
#include "testing/ExportResultList.h"
#include "testing/ScriptedVodovi.h"

namespace {

// The text put into every text column (NUL included).
const std::string kHostile = std::string("O'B+r:i?e") + '\0' + "n\r\nMüller-Straße Łódź señor €";
// The document number: a file name may hold it, so no control character here.
const std::string kDocument = "FVÜ'1+2:3?4";

// kHostile after the EDIFACT text conversion: line breaks gone, letters in their
// ASCII forms, separators released, the NUL as the escaped "?".
const std::string kEscB = "O?'B?+r?:i??e??nMuller-Strasse Lodz senor EUR";
const std::string kEscA = "O?'B?+R?:I??E??NMULLER-STRASSE LODZ SENOR EUR";
// kHostile written as stored, then fitted into the file's code page.
const std::string kStoredHead = "O?'B?+r?:i??e??n";
const std::string kStoredAscii = kStoredHead + "Muller-Strasse Lodz senor EUR";
const std::string kStoredLatin1 = kStoredHead + "Müller-Straße Lódz señor EUR";
const std::string kStoredLatin2 = kStoredHead + "Müller-Straße Łódź senor EUR";

// Columns that hold numbers, dates or switches; every other column a format reads is text.
const char* const kAmountColumns[] = {
    "CCbezDaniVal", "CastkaDPH", "CastkaSlevy", "CastkaZaoVal", "CenaCelkemSDPHKCPoZao", "CenaCelkemSDPHValutyPoZao",
    "CenaZaSpotrebitelskouJednotku", "CenaZaSpotrebitelskouJednotkuBezSlev", "CistaCastkaBezDPHASlev", "ESazbaDPH",
    "ETax7VAT", "ECenaBezDPHValuty", "ECenaBezDPHHM", "ECastkaBezDPHValuty", "ZSazbaDPH", "ZCenaBezDPHValuty",
    "ZCenaBezDPHHM", "ZCastkaBezDPHValuty", "LSazbaDPH", "LTax7VAT", "LCenaBezDPHValuty", "LCastkaBezDPHValuty",
    "LCenaBezDPHHM", "LCastkaBezDPHHM", "SSazbaDPH", "STax7VAT", "SCenaBezDPHValuty", "SCastkaBezDPHValuty",
    "SCenaBezDPHHM", "SCastkaBezDPHHM", "HMDPH", "JCbezDaniVal", "JCsDPHVal", "Kurz", "Mnozstvi", "ProcentoSlevy",
    "SazbaDPH", "SazbaDZ", "SazbaDZDPH", "SlevaCelkemVal", "SumaKcBezDPH", "SumaValBezDPH", "ValutyDPH"};
const char* const kDateColumns[] = {"DatumAkt",   "DatumVystaveniFaktury", "DUZP",         "DatumKurzu",
                                    "Splatnost",  "DodaciListDatum",       "DatPorizeni_X", "PlanDodaniDo"};
const char* const kTextColumns[] = {
    "CisloZbozi", "Customer", "DodBankaMisto", "DodBankaNazevUstavu", "DodCisloUctu", "DodDIC", "DodIBAN", "DodICO",
    "DodIdentifikator", "DodJmeno", "DodKodUstavu", "DodKonstantniSymbol", "DodList", "DodMesto", "DodPSC",
    "DodSWIFTUstavu", "DodUlice", "DodVariabilniSymbol", "DodaciList", "EAN", "EDIFV_DocumentName", "FV_GEI_TypZbozi",
    "FtxTxt", "ISO4217Num", "KodZeme", "MJ", "Mena", "NavaznaObjednavka", "Nazev1", "NazevSOzNa2", "OdbDIC",
    "OdbDruhyNazev", "OdbICO", "OdbIdentifikator2", "OdbIdentifikatorDleDod", "OdbJmeno", "OdbMesto", "OdbPSC",
    "OdbUlice", "OdetteIDDod", "OdetteIDOdb", "PSC", "ParovaciZnakFaktury", "PopisDodavky", "Poznamka", "Poznamka2",
    "RegCis", "Supplier", "UdajOZapisuDoObchRejBrowse", "VDA4906Plant", "Zeme", "ZemeOdb", "_TC_KodMistaDodani", "rc",
    "zemeDod", "zemeOdb"};

// One row that answers every query of every format: the document, its one
// item, the delivery note and the customer variants' small queries.
ScriptedVodovi::Table HostileRow(const std::string& directory) {
  ScriptedVodovi::Table t;
  t.rows.emplace_back();
  auto add = [&t](const std::string& column, const Variant& value) {
    t.columns.push_back(column);
    t.rows.back().push_back(value);
  };
  add("DefiniceAtr", "NULL");  // first column: user attribute definitions pasted into SQL
  add("Directory", directory);
  add("PrefixSouboru", "");
  add("PriponaSouboru", "");
  add("Parametry", "1");  // position numbers on (Škoda)
  add("DefAtrIMD_pz", "");
  add("DefAtrLIN_pz", "");
  add("ParovaciZnak", kDocument);
  add("_DatumExpEDI", Variant::null());
  add("_OznacZboziZdroj", Variant::null());
  add("EDI_DESADV_IdenZboziDo", Variant::null());
  for (const char* c : {"OdstranitCRLF", "PridatPozKNazvuZbozi", "EDIGinvNevyplnovatLIN", "ArchivSPrilohou", "Typ"})
    add(c, 0);
  add("NumMsg", 41);
  add("OdbId", 17);
  add("IDDoklad", 5);
  add("ID", 9);
  add("OdbIdentifikator", 107);
  add("DocumentNameCode", 380);
  add("Poradi", 1);
  for (const char* c : kAmountColumns) add(c, Decimal::parseOrThrow("12.50"));
  for (const char* c : kDateColumns) add(c, DateTime{2026, 12, 10, 8, 15, 0, 0});
  for (const char* c : kTextColumns) add(c, kHostile);
  return t;
}

std::string Decode(const std::string& bytes, const char* codePage) {
  iconv_t cd = iconv_open("UTF-8", codePage);
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string out(bytes.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  char* o = out.data();
  size_t outLeft = out.size();
  const size_t done = iconv(cd, &in, &inLeft, &o, &outLeft);
  iconv_close(cd);
  if (done == static_cast<size_t>(-1)) return "<not " + std::string(codePage) + ">";
  out.resize(out.size() - outLeft);
  return out;
}

struct FormatCase {
  const char* name;
  int format;
  const char* ownIco;
  const char* codePage;  // iconv name of the file's bytes
  bool vda4906;
  bool unoa;
  std::vector<std::string> segments;  // expected among the file's lines (UTF-8)
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

// Header and item segments written from the formats' tables with the values above.
const FormatCase kCases[] = {
    {"Skoda", 0, "26871319", "ASCII", false, false,
     {"UNH+FVU?'1?+2?:3??4+INVOIC:D:07A:UN:GIS013'", "BGM+380:::" + kStoredAscii + "+FVU?'1?+2?:3??4+9'",
      "NAD+BY+107::91++" + kEscB + "+" + kEscB + "+" + kEscB + "++" + kEscB + "'", "RFF+VA:" + kStoredAscii + "'",
      "CUX+2:" + kStoredAscii + ":4'", "QTY+47:12.500:" + kStoredAscii + "'", "RFF+ON:" + kEscB + "'",
      "NAD+ST+" + kEscB + ":92'", "UNZ+1+FVU?'1?+2?:3??4'"}},
    {"SkodaFictitious", 8, "26871319", "ASCII", false, false,
     {"UNH+FVU?'1?+2?:3??4+INVOIC:D:07A:UN:GIS013'", "FTX+ABN+++" + kEscB + "+CZ'"}},
    {"SkodaVelmarkon", 0, "11835402", "ASCII", false, false,
     {"RFF+ON:" + kStoredAscii + "'", "NAD+ST+" + kEscB + ":92++++++" + kEscB + "+" + kEscB + "'"}},
    {"InvoiceD96", 1, "26871319", "ASCII", false, true,
     {"UNH+FVU?'1?+2?:3??4+INVOIC:D:96A:UN:A14051'", "RFF+VA:" + kEscA + "'", "CUX+2:" + kStoredAscii + ":4'",
      "RFF+AAK:" + kStoredAscii + "'"}},
    {"Vda4906", 2, "26871319", "WINDOWS-1250", true, false, {}},
    {"InvoiceD01B", 3, "26871319", "ISO-8859-1", false, false,
     {"UNH+FVÜ?'1?+2?:3??4+INVOIC:D:01B:UN:EAN010'", "RFF+ON:" + kStoredLatin1 + ":'",
      "NAD+SE+" + kStoredLatin1 + "::9'", "QTY+47:12.500:" + kStoredLatin1 + "'"}},
    {"Sportisimo", 4, "26871319", "ISO-8859-2", false, false,
     {"UNH+FVÜ?'1?+2?:3??4+INVOIC:D:01B:UN:EAN011'", "RFF+GN:" + kStoredLatin2 + "'",
      "NAD+BY+107::91++" + kEscB + "+" + kEscB + "+" + kEscB + "++" + kEscB + "'"}},
    {"Vda4938", 5, "26871319", "ISO-8859-1", false, false,
     {"UNH+FVÜ?'1?+2?:3??4+INVOIC:D:07A:UN:GAVA10'",
      "NAD+BY+107::91++" + kStoredLatin1 + "+" + kEscB + "+" + kEscB + "++" + kEscB + "+" + kEscB + "'",
      "RFF+VA:" + kStoredLatin1 + "'", "RFF+ON:" + kStoredLatin1 + ":'"}},
    {"Vda4938GrupoSese", 7, "26871319", "ISO-8859-1", false, false,
     {"RFF+AAU:FVÜ?'1?+2?:3??4'", "RFF+VA:" + kStoredLatin1 + "'"}},
    {"Porsche", 6, "26871319", "ISO-8859-1", false, false,
     {"UNH+FVÜ?'1?+2?:3??4+INVOIC:D:07A:UN:GAVA24'",
      "FII+RH+" + kStoredLatin1 + ":" + kStoredLatin1 + "+::" + kStoredLatin1 + ":17::::" + kEscB + "'",
      "RFF+ON:" + kStoredLatin1 + ":'"}},
    {"PorscheTessaloft", 6, "70264518", "ISO-8859-1", false, false,
     {"NAD+SE+" + kStoredLatin1 + "::92++" + kStoredLatin1 + "+" + kEscB + "+" + kEscB + "++" + kEscB + "+" + kEscB +
      "'"}},
};

class HostileValues : public ::testing::TestWithParam<FormatCase> {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("hostile_values_" + std::string(GetParam().name));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The definitions pasted from this row are not the plug-in's own SQL.
    host->recordForCorpus = false;
    host->answer(ScriptedVodovi::any(), HostileRow(dir.string() + "/"));
    al = ExportResultList();
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::string OnlyFile() const {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(dir)) files.push_back(e.path());
    EXPECT_EQ(files.size(), 1u);
    if (files.size() != 1) return {};
    std::ifstream in(files.front(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  ComPtr<ScriptedVodovi> host = ScriptedVodovi::create();
  Vodovi vodovi{host.get()};
  std::unique_ptr<TAkceList> al;
  std::filesystem::path dir;
};

TEST_P(HostileValues, EveryFileIsSafeAndKeepsReadableLetters) {
  const FormatCase& c = GetParam();
  auto exporter = CreateExporter(c.format, c.ownIco, vodovi, al.get());
  ASSERT_NE(exporter, nullptr);
  exporter->ActionExportEdi(5);
  ASSERT_EQ(al->Radky().size(), 1u);
  EXPECT_EQ(al->Radky()[0].Stav, TAkceList::StOk) << al->Radky()[0].Texty.back();
  const std::string bytes = OnlyFile();
  const std::string text = Decode(bytes, c.codePage);

  if (c.vda4906) {
    // 811, 812, 813, one 814 and 819: each 128 characters, CR LF after each, nothing else.
    std::vector<std::string> records;
    std::string rest = bytes;
    for (size_t at; (at = rest.find("\r\n")) != std::string::npos; rest.erase(0, at + 2))
      records.push_back(rest.substr(0, at));
    EXPECT_TRUE(rest.empty());
    ASSERT_EQ(records.size(), 5u);
    const char* types[] = {"81102", "81202", "81301", "81403", "81902"};
    for (size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(records[i].size(), 128u) << i;
      EXPECT_EQ(records[i].substr(0, 5), types[i]);
      for (unsigned char b : records[i]) EXPECT_GE(b, 0x20) << "record " << i;
    }
    // Control characters became spaces; the code page holds ü and ß.
    EXPECT_NE(text.find("81403O'B+r:i?e n  Müller-St"), std::string::npos) << text;
    return;
  }

  EXPECT_TRUE(EdifactValid(bytes, {.lowerCaseUnderUnoa = c.unoa}));
  std::set<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.insert(line.substr(0, line.find('\r')));
  for (const auto& segment : c.segments) EXPECT_EQ(lines.count(segment), 1u) << segment << "\n" << text;
  // No letter of the text was lost to the fallback.
  for (const char* lost : {"M??ller", "Stra??e", "??d??", "L??d", "se??or", "?? 5"})
    EXPECT_EQ(text.find(lost), std::string::npos) << lost;
  EXPECT_NE(text.find(c.unoa ? "MULLER-STRASSE LODZ SENOR EUR" : "Muller-Strasse Lodz senor EUR"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, HostileValues, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

}  // namespace
