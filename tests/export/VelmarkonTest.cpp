// The Škoda customer variant: description, order reference and delivery place of
// goods items from their own queries; other items keep the standard rules.
#include <gtest/gtest.h>

#include "export/EdifactChecker.h"
#include "export/SkodaFixture.h"
#include "export/formats/pcuZakUpr_ICO11835402_Velmarkon.h"

namespace {

using Velmarkon = SkodaFixture<TExportFVSkoda_ICO11835402_Velmarkon>;

// Returns the segments from the first one that begins with "from" up to, but not including, the
// next that begins with "to". Without a "to" the slice runs to the end, and without a "from" it is
// empty.
std::vector<std::string> Between(const std::vector<std::string>& s, const std::string& from, const std::string& to) {
  auto a = std::find_if(s.begin(), s.end(), [&](const std::string& x) { return x.rfind(from, 0) == 0; });
  auto b = std::find_if(a, s.end(), [&](const std::string& x) { return x.rfind(to, 0) == 0; });
  return std::vector<std::string>(a, b);
}

TEST_F(Velmarkon, GoodsItemsTakeTheirSegmentsFromTheirOwnFields) {
  // The note has 556 characters. Its first 256 are the letters a and the plus sign, which becomes
  // "?+" only afterwards, so the first part is 257 characters long in the file. The second part
  // takes 256 of the 300 letters b. The standard exporter converts first and would move the plus
  // into the second part.
  std::string note = std::string(255, 'a') + "+" + std::string(300, 'b');  // cut before conversion
  // The same text also occurs in the order reference query answered next, so this pattern alone
  // does not tell the two apart.
  host->answer(ScriptedVodovi::containing("where ID=101 AND 0=0"), {{"Poznamka"}, {{note}}}, 1);
  host->answer(ScriptedVodovi::containing("SELECT NazevSOzNa2=RTRIM(NazevSOzNa2) \rFROM TabPohybyZbozi \rwhere ID=101 AND 0=0"),
               {{"NazevSOzNa2"}, {{"ON-55"}}});
  host->answer(ScriptedVodovi::containing("inner join TabPohybyZbozi pz on pz.ID=101 AND 0=0\rwhere dz.ID=7"),
               {{"_TC_KodMistaDodani", "PSC", "KodZeme"}, {{"MB01", "293 01", "CZ"}}});
  std::string text = run(WithChanges(document(), {{"PopisDodavky", "Hala 3"}}), {goodsItem(), textItem()});
  EXPECT_TRUE(EdifactValid(text));
  auto s = EdifactSegments(text);
  EXPECT_EQ(Between(s, "LIN+10", "QTY"),
            (std::vector<std::string>{"LIN+10++A-100:IN", "IMD+++:::" + std::string(255, 'a') + "?+:" + std::string(256, 'b')}));
  // The item's own ON-55 replaces the document's OBJ-7 together with the positions 10 and 20 that
  // the goods name would give.
  EXPECT_EQ(Between(s, "PRI", "RFF+AAK"), (std::vector<std::string>{"PRI+AAB:750.00::CON:1", "RFF+ON:ON-55"}));
  // The delivery place closes the item, behind its tax amount.
  EXPECT_EQ(Between(s, "MOA+124:315", "LIN+20"), (std::vector<std::string>{"MOA+124:315.00", "NAD+ST+MB01:92++++++293 01+CZ"}));
  // the text item: no own rows, so the standard NAD+ST; the order number of the document without positions
  auto text2 = Between(s, "LIN+20", "UNS");
  EXPECT_NE(std::find(text2.begin(), text2.end(), "RFF+ON:OBJ-7"), text2.end());
  // The standard segment takes its place from the document's PopisDodavky.
  EXPECT_EQ(text2.back(), "NAD+ST+Hala 3:92");
  EXPECT_EQ(CapturedLog::lines(), std::vector<std::string>{"OK\tFV230001\tExportováno"});
  // its queries ask for no goods row
  auto queries = host->openQueryLog();
  // The item's type is compared with 0 inside the query: goods give "0=0", and the text item of
  // type 1 gives "0=1", which is false. The query is thus still sent but returns no row, and the
  // standard rules apply.
  EXPECT_NE(std::find_if(queries.begin(), queries.end(),
                         [](const std::string& q) { return q.ends_with("where ID=3 AND 0=1"); }),
            queries.end());
}

// The postcode and the country have fixed positions. A missing postcode leaves its element empty
// so that the country stays in place, while a missing country at the end is left out with its
// separator. Without a place code the qualifier 92 is still written.
TEST_F(Velmarkon, DeliveryPlaceHasFourShapes) {
  struct Case {
    std::string kod, psc, zeme, nad;
  } cases[] = {
      {"MB01", "293 01", "", "NAD+ST+MB01:92++++++293 01"},
      {"MB01", "", "CZ", "NAD+ST+MB01:92++++++" "+CZ"},
      {"MB01", "293 01", "CZ", "NAD+ST+MB01:92++++++293 01+CZ"},
      {"", "", "", "NAD+ST+:92"},
  };
  for (const auto& c : cases) {
    host = ScriptedVodovi::create();
    host->ExternalActionIDValue = 31;
    TempDir caseDir("velmarkon_nad");
    host->answer(ScriptedVodovi::containing("SELECT _TC_KodMistaDodani"), {{"_TC_KodMistaDodani", "PSC", "KodZeme"}, {{c.kod, c.psc, c.zeme}}});
    run(WithChanges(document(), {{"Directory", caseDir.str()}}), {goodsItem()});
    // Access through at() throws if no file was written, so the case fails with an error and does
    // not read past the list.
    auto s = EdifactSegments(ReadFile(caseDir.slash() + caseDir.files().at(0)));
    // With a single item, the segment just before UNS is the last one of that item, which is the
    // delivery place.
    EXPECT_EQ(*(std::find(s.begin(), s.end(), "UNS+S") - 1), c.nad) << c.kod << c.psc << c.zeme;
  }
}

TEST_F(Velmarkon, NoOrderReferenceWhenNeitherItemNorDocumentHasOne) {
  // The query returns a row with an empty text, which counts as no reference, so the document's
  // order number would be next. The position mode is on and the name holds positions, yet these
  // alone must not create a reference.
  host->answer(ScriptedVodovi::containing("SELECT NazevSOzNa2"), {{"NazevSOzNa2"}, {{""}}});
  std::string text = run(WithChanges(document(), {{"NavaznaObjednavka", ""}}), {goodsItem(), textItem()});
  auto s = EdifactSegments(text);
  EXPECT_EQ(std::count_if(s.begin(), s.end(), [](const std::string& x) { return x.rfind("RFF+ON", 0) == 0; }), 0);
  // with no rows of its own the description stays the standard one
  EXPECT_NE(std::find(s.begin(), s.end(), "IMD+++:::Drzak poz.10 a POZ. 20x"), s.end());
}

}  // namespace
