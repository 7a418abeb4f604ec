// The stand-in host's query cursor: values, column lookup and positioning.
#include <gtest/gtest.h>

#include "host/PlgError.h"
#include "host/Vodovi.h"
#include "simhost/SimQuery.h"

using simhost::SimQuery;

namespace {

// Drives the query cursor over result sets built in memory, so no SQL runs. SimQuery::Create turns
// a result set into the host's query interface; all tests but the last read it through the HeQuery
// wrapper, where a bad column surfaces as EPlgError. A new cursor stands on the first row, Next
// and Prior move it, and field reads use the current row. The shared rows hold a null text in row
// 2 and a null amount in row 3.
tsql::ResultSet threeRows() {
  tsql::ResultSet rs;
  rs.columns = {"ID", "Nazev", "Castka"};
  rs.types = {"int", "nvarchar(40)", "numeric(19,6)"};
  rs.rows.push_back({Variant(1), Variant("první"), Variant(Decimal::parseOrThrow("10.50"))});
  rs.rows.push_back({Variant(2), Variant::null(), Variant(Decimal::parseOrThrow("-0.01"))});
  rs.rows.push_back({Variant(3), Variant("třetí"), Variant::null()});
  return rs;
}

}  // namespace

TEST(SimQuery, ReadLoopVisitsEveryRowWithTypedValues) {
  HeQuery q(SimQuery::Create(threeRows()));
  EXPECT_EQ(q.RecordCount(), 3);
  std::vector<std::string> seen;
  while (!q.AtEnd()) {
    seen.push_back(q.FieldValue("id").asText() + "|" + q.FieldValue("NAZEV").asText() + "|" +
                   q.FieldValueAt(2).asText());
    q.Next();
  }
  // As text, 10.50 loses its trailing zero and a null becomes an empty string, hence the two
  // adjacent bars in the second entry.
  EXPECT_EQ(seen, (std::vector<std::string>{"1|první|10.5", "2||-0.01", "3|třetí|"}));
  EXPECT_TRUE(HeQuery(SimQuery::Create(threeRows())).FieldValue("Nazev").text());
}

TEST(SimQuery, NullAndDecimalCrossAsComValues) {
  HeQuery q(SimQuery::Create(threeRows()));
  q.Next();
  EXPECT_TRUE(q.FieldValue("Nazev").isNull());
  EXPECT_EQ(q.FieldValue("Castka").kind(), Variant::Kind::Decimal);
  EXPECT_EQ(q.FieldValue("Castka").asDecimal(), Decimal::parseOrThrow("-0.01"));
}

TEST(SimQuery, PositionFlagsFollowTheHostDataSet) {
  HeQuery q(SimQuery::Create(threeRows()));
  EXPECT_TRUE(q.AtStart());
  EXPECT_FALSE(q.AtEnd());
  q.Next();
  q.Next();
  EXPECT_FALSE(q.AtEnd());  // on the last row
  // This step finds no fourth row: it only raises the end flag, and the cursor keeps row 3.
  q.Next();
  EXPECT_TRUE(q.AtEnd());
  EXPECT_EQ(q.FieldValue("ID").asInt(), 3);  // stays on the last row
  // Because the cursor never left row 3, one step back lands on row 2, not on row 3 again.
  q.Prior();
  EXPECT_FALSE(q.AtEnd());
  EXPECT_EQ(q.FieldValue("ID").asInt(), 2);
  q.Prior();
  // Row 1 is current again, but the start flag rises only when a further Prior finds nothing
  // before it. A freshly opened cursor has the flag at once.
  EXPECT_FALSE(q.AtStart());
  q.Prior();
  EXPECT_TRUE(q.AtStart());
  EXPECT_EQ(q.FieldValue("ID").asInt(), 1);
}

TEST(SimQuery, EmptyResultIsAtBothEndsAndReadsNull) {
  tsql::ResultSet rs = threeRows();
  // The columns stay, so the read of ID below finds its column and gives null instead of throwing.
  rs.rows.clear();
  HeQuery q(SimQuery::Create(rs));
  EXPECT_TRUE(q.AtEnd());
  EXPECT_TRUE(q.AtStart());
  EXPECT_EQ(q.RecordCount(), 0);
  EXPECT_TRUE(q.FieldValue("ID").isNull());
}

TEST(SimQuery, MissingColumnsFailWithTheColumnNamedAndFindColumnTellsPresence) {
  HeQuery q(SimQuery::Create(threeRows()));
  EXPECT_TRUE(q.FindColumn("castka"));
  EXPECT_FALSE(q.FindColumn("Cena"));
  try {
    q.FieldValue("Cena");
    FAIL() << "no error";
  } catch (const EPlgError& e) {
    EXPECT_NE(std::string(e.what()).find("Cena"), std::string::npos);
  }
  // Indexes count from zero, so three columns allow 0 to 2.
  EXPECT_THROW(q.FieldValueAt(3), EPlgError);
  EXPECT_THROW(q.FieldValueAt(-1), EPlgError);
}

TEST(SimQuery, ColumnNamesMatchInAnyCaseAndTheFirstOfEqualNamesWins) {
  tsql::ResultSet rs;
  // DodAAx and DodBAx: same length, differing inside; long names are compared
  // eight letters at a time, the last eight overlapping, before the case is folded.
  rs.columns = {"ID", "Nazev", "id", "NAZEV_2", "Popis", "Částka", "DodAAx", "DodBAx", "UdajOZapisuDoObchRejBrowse"};
  rs.types = {"int", "nvarchar(40)", "int", "nvarchar(40)", "nvarchar(40)", "int", "int", "int", "int"};
  rs.rows.push_back({Variant(1), Variant("a"), Variant(2), Variant("b"), Variant("c"), Variant(5), Variant(6),
                     Variant(7), Variant(8)});
  HeQuery q(SimQuery::Create(rs));
  // Near misses cover prefixes, a trailing space and a difference in the last letter only. The
  // accented letters of Částka are asked for in the column's own case, so only plain letters are
  // folded here.
  const struct {
    const char* asked;
    const char* value;  // nullptr: no such column
  } cases[] = {
      {"ID", "1"},      {"id", "1"},    {"iD", "1"},      {"nazev", "a"}, {"NAZEV", "a"},
      {"nazev_2", "b"}, {"POPIS", "c"}, {"Nazev_", nullptr}, {"Naze", nullptr}, {"", nullptr},
      {"ID ", nullptr},  {"Částka", "5"}, {"ČáSTKA", "5"}, {"Částk", nullptr},
      {"dodbax", "7"},  {"DODAAX", "6"}, {"DodCAx", nullptr}, {"DodAAy", nullptr},
      {"UdajOZapisuDoObchRejBrowse", "8"}, {"udajozapisudoobchrejbrowse", "8"}, {"UdajOZapisuDoObchRejBrowsE", "8"},
      {"UdajOZapisuDoObchRejBrowsx", nullptr}, {"UdajOZapisuDoObchRejBrowsé", nullptr},
  };
  for (const auto& c : cases) {
    // Both lookups get the same name, so presence and reading cannot disagree.
    EXPECT_EQ(q.FindColumn(c.asked), c.value != nullptr) << c.asked;
    if (c.value) {
      EXPECT_EQ(q.FieldValue(c.asked).asText(), c.value) << c.asked;
    } else {
      EXPECT_THROW(q.FieldValue(c.asked), EPlgError) << c.asked;
    }
  }
}

TEST(SimQuery, InterfaceIdentityAndReferenceCounting) {
  ComPtr<IHeQuery> q = SimQuery::Create(threeRows());
  IUnknown* unknown = nullptr;
  ASSERT_EQ(q->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
  // COM identity: asking for IUnknown must lead back to the same object.
  EXPECT_EQ(static_cast<void*>(unknown), static_cast<void*>(q.get()));
  // Starts non-null so that the check below proves a failed QueryInterface clears the pointer.
  void* other = reinterpret_cast<void*>(1);
  EXPECT_EQ(q->QueryInterface(IID_IVodovi, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
  // The ComPtr holds one reference and QueryInterface added a second, so this Release returns 1.
  // The AddRef and Release pair below must also end at 1, which is left for the ComPtr to drop.
  EXPECT_EQ(unknown->Release(), 1u);
  EXPECT_EQ(q->AddRef(), 2u);
  EXPECT_EQ(q->Release(), 1u);
}
