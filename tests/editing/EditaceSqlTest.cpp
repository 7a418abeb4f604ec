// The SQL of record editing on its own: literals per field kind and the saving
// and deleting batches, written out from the framework's documented batches.
#include <gtest/gtest.h>

#include "framework/plgEditZaznam.h"
#include "host/PlgError.h"
#include "plugin/plgEditace.h"

namespace {

// One row of the literal table. The field kind and the value go in, the exact SQL text comes out,
// and nazev only labels a failure.
struct LiteralCase {
  const char* nazev;
  TplgDruhPole druh;
  Variant hodnota;
  const char* literal;
};

// The field kind decides the form, not the type inside the Variant: a text becomes '...' for
// String, N'...' for WideString, hex digits for Blob and NULL for Jiny.
TEST(EditaceSql, LiteralsPerFieldKind) {
  // Edge rows: 9007199254740993 is 2^53+1, which a double cannot hold, so a detour through
  // floating point would show. Milliseconds are padded to three digits, 42 giving .042. The byte
  // string states its length, 2, instead of relying on a terminator.
  const LiteralCase cases[] = {
      {"NullOfAnyKind", TplgDruhPole::WideString, Variant::null(), "NULL"},
      {"StringDoublesApostrophes", TplgDruhPole::String, Variant("O'Brien"), "'O''Brien'"},
      {"MemoIsAString", TplgDruhPole::Memo, Variant("a"), "'a'"},
      {"WideStringNQuoted", TplgDruhPole::WideString, Variant("Žluť'á"), "N'Žluť''á'"},
      {"WideMemoNQuoted", TplgDruhPole::WideMemo, Variant(""), "N''"},
      {"Integer", TplgDruhPole::Integer, Variant(-42), "-42"},
      {"LargeInt", TplgDruhPole::LargeInt, Variant(std::int64_t{9007199254740993}), "9007199254740993"},
      {"Byte", TplgDruhPole::Byte, Variant(7), "7"},
      {"BooleanTrue", TplgDruhPole::Boolean, Variant(true), "1"},
      {"BooleanFalse", TplgDruhPole::Boolean, Variant(false), "0"},
      {"FloatSixDecimals", TplgDruhPole::Float, Variant(Decimal::parseOrThrow("12.5")), "12.500000"},
      {"FloatRoundsTheSeventhDecimal", TplgDruhPole::Float, Variant(Decimal::parseOrThrow("0.1234565")), "0.123457"},
      {"FloatNegative", TplgDruhPole::Float, Variant(Decimal::parseOrThrow("-3")), "-3.000000"},
      {"FloatOfADoubleColumn", TplgDruhPole::Float, Variant(0.1), "0.100000"},
      {"DateTime", TplgDruhPole::DateTime, Variant(DateTime{2026, 3, 7, 8, 5, 9, 42}), "'20260307 08:05:09.042'"},
      {"ZeroDateTimeIsNull", TplgDruhPole::DateTime, Variant(DateTime{}), "NULL"},
      {"Time", TplgDruhPole::Time, Variant(DateTime{1899, 12, 30, 13, 45, 0, 5}), "'13:45:00.005'"},
      {"BlobFromHostHex", TplgDruhPole::Blob, Variant("0x0aff10"), "0x0AFF10"},
      {"BlobFromBytes", TplgDruhPole::Blob, Variant(std::string("\x01\xAB", 2)), "0x01AB"},
      {"OtherKindIsNull", TplgDruhPole::Jiny, Variant("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"), "NULL"},
  };
  for (const auto& c : cases) EXPECT_EQ(plgSqlLiteral(c.druh, c.hodnota), c.literal) << c.nazev;
}

// Keys stand unquoted in statements such as "WHERE ID=5", so plain digits are the accepted result.
// Outer spaces are trimmed and a whole Decimal passes, while 1.5 is refused both as text and as
// Decimal.
TEST(EditaceSql, KeysAreDigitsOrRefused) {
  EXPECT_EQ(plgSqlKlic(Variant(12)), "12");
  EXPECT_EQ(plgSqlKlic(Variant(Decimal::parseOrThrow("12"))), "12");
  EXPECT_EQ(plgSqlKlic(Variant(" 7 ")), "7");
  // Refusal is an exception, not an empty text, which would leave a condition ending in "ID=".
  for (const Variant& spatny :
       {Variant("1;DROP TABLE X"), Variant("1.5"), Variant(""), Variant::null(), Variant(Decimal::parseOrThrow("1.5"))})
    EXPECT_THROW(plgSqlKlic(spatny), EPlgError) << spatny.asText();
}

class EditaceDavky : public ::testing::Test {
 protected:
  void SetUp() override {
    t.Jmeno = "TabX";
    // The order matters: the type assignments below and the erase calls in the tests address these
    // attributes by index, with the lock column at 3.
    for (const char* jmeno : {"ID", "Nazev", "Pocet", "BlokovaniEditoru", "Zmenil", "DatZmeny"}) {
      TplgAtributTabulky a;
      a.JmenoSys = jmeno;
      t.Atributy.push_back(a);
    }
    t.Atributy[0].TypSQL = "int";
    t.Atributy[0].Identity = true;
    t.Atributy[1].TypSQL = "nvarchar";
    t.Atributy[1].Presnost = 50;
    t.Atributy[2].TypSQL = "int";
    t.Atributy[3].TypSQL = "smallint";
    t.Atributy[4].TypSQL = "nvarchar";
    t.Atributy[4].Presnost = 128;
    t.Atributy[5].TypSQL = "datetime";
    // The record's columns are copied from the finished attributes, so this loop has to follow the
    // type assignments. The kind taken here later decides between N'...' and plain digits.
    for (const auto& a : t.Atributy) {
      TplgSloupecZaznamu s;
      s.Jmeno = a.JmenoSys;
      s.Druh = a.DruhPole();
      s.Identity = a.Identity;
      z.PridejPole(s);
    }
  }
  TplgDefiniceTabulky t;
  TplgEditovanyZaznam z;
};

TEST_F(EditaceDavky, UpdateOfChangedColumnsWithChangeStampAndLock) {
  z.NactiHodnotu("ID", Variant(5));
  z.NactiHodnotu("Nazev", Variant("staré"));
  z.ZacniEditaci();
  // Pocet is set after ZacniEditaci and therefore counts as changed. Nazev was merely loaded, so
  // it stays out of the SET list although it has a value.
  z.Pole("Pocet")->NastavHodnotu(Variant(3));
  EXPECT_EQ(
      plgSqlUpdateZaznamu(t, z, Variant(5), true, "NULL"),
      "UPDATE TabX SET \rZmenil=SUSER_SNAME(),\rDatZmeny=GETDATE(),\rBlokovaniEditoru=NULL,\rPocet=3\rWHERE ID=5");
  // Taking the lock writes the lock alone.
  z.ZacniEditaci();
  // The second ZacniEditaci dropped the mark on Pocet; otherwise Pocet=3 would be written again
  // here.
  EXPECT_EQ(plgSqlUpdateZaznamu(t, z, Variant(5), false, "1"), "UPDATE TabX SET \rBlokovaniEditoru=1\rWHERE ID=5");
}

TEST_F(EditaceDavky, UpdateWithoutAnythingToWriteIsEmpty) {
  t.Atributy.erase(t.Atributy.begin() + 3, t.Atributy.end());  // no lock, no change stamp
  z.ZacniEditaci();
  // The change stamp and the lock are requested, but the table has neither column and no field
  // changed. The result is an empty text rather than an UPDATE with an empty SET list.
  EXPECT_EQ(plgSqlUpdateZaznamu(t, z, Variant(5), true, "NULL"), "");
}

TEST_F(EditaceDavky, UpdateWrappers) {
  EXPECT_EQ(plgObalUpdate("UPDATE TabX SET \rPocet=3\rWHERE ID=5", Variant(5), ""),
            "UPDATE TabX SET \rPocet=3\rWHERE ID=5\rSELECT 5");
  // T-SQL resets @@ERROR with each statement, so the check stands directly behind the UPDATE and
  // SET @ID follows it. GOTO KONEC carries the successful path past the ROLLBACK.
  EXPECT_EQ(plgObalUpdate("UPDATE TabX SET \rPocet=3\rWHERE ID=5", Variant(5), "EXEC dbo.x @ID"),
            "BEGIN TRANSACTION\rDECLARE @ID INT\rUPDATE TabX SET \rPocet=3\rWHERE ID=5\r"
            "IF @@ERROR<>0 GOTO CHYBAROLLBACK\rSET @ID=5\rEXEC dbo.x @ID\rIF @@ERROR<>0 GOTO CHYBAROLLBACK\r"
            "COMMIT\rSELECT @ID\rGOTO KONEC\rCHYBAROLLBACK:\rROLLBACK\rKONEC:");
}

TEST_F(EditaceDavky, InsertOfNonNullColumnsAndItsWrappers) {
  z.ZacniVkladani();
  z.Pole("ID")->NastavHodnotu(Variant(99));  // identity: never written
  z.Pole("Nazev")->NastavHodnotu(Variant("a'b"));
  z.Pole("BlokovaniEditoru")->NastavHodnotu(Variant(2));
  const std::string insert = plgSqlInsertZaznamu(t, z);
  // Pocet, Zmenil and DatZmeny are null and left out, which lets the table's defaults apply to
  // them.
  EXPECT_EQ(insert, "INSERT TabX(Nazev,BlokovaniEditoru)VALUES(N'a''b',2)");
  EXPECT_EQ(plgObalInsert(insert, "", false), insert + "\rSELECT SCOPE_IDENTITY()");
  // @ID is taken from SCOPE_IDENTITY() before the additional SQL runs, because that SQL may insert
  // rows of its own. The flag changes nothing but the type of @ID.
  for (bool velka : {false, true})
    EXPECT_EQ(plgObalInsert(insert, "SELECT 1", velka),
              std::string("BEGIN TRANSACTION\rDECLARE @ID ") + (velka ? "BIGINT" : "INT") + "\r" + insert +
                  "\rIF @@ERROR<>0 GOTO CHYBAROLLBACK\rSET @ID=SCOPE_IDENTITY()\rSELECT 1\r"
                  "IF @@ERROR<>0 GOTO CHYBAROLLBACK\rCOMMIT\rSELECT @ID\rGOTO KONEC\rCHYBAROLLBACK:\rROLLBACK\rKONEC:");
  z.ZacniVkladani();
  // Starting a new insert empties the earlier values. With no column left to name, T-SQL needs
  // DEFAULT VALUES instead of empty parentheses.
  EXPECT_EQ(plgSqlInsertZaznamu(t, z), "INSERT TabX DEFAULT VALUES");
}

TEST_F(EditaceDavky, DeleteStatementPerTableKind) {
  // RAISERROR with severity 16 does not end the batch by itself; the RETURN behind it is what
  // keeps a locked row from being deleted.
  EXPECT_EQ(plgSqlSmazaniZaznamu(t, Variant(8)),
            "DECLARE @ID INT\rSET @ID = 8\rIF EXISTS(SELECT*FROM TabX WHERE ID=@ID AND BlokovaniEditoru IS NOT NULL)\r"
            "BEGIN\rRAISERROR(N'Záznam je blokován jiným uživatelem - nelze smazat!', 16, 1)\rRETURN\rEND\r"
            "\rDELETE TabX WHERE ID=@ID");
  t.Atributy.erase(t.Atributy.begin() + 3);  // no lock column
  EXPECT_EQ(plgSqlSmazaniZaznamu(t, Variant(8)), "DECLARE @ID INT\rSET @ID = 8\r\rDELETE TabX WHERE ID=@ID");
  // This SQL runs inside the transaction before the DELETE and can veto it by setting @Mazat to 0.
  // The @@TRANCOUNT tests cover SQL that has already ended the transaction itself.
  t.SQLPredSmazanim = "IF 1=0 SET @Mazat = 0";
  EXPECT_EQ(plgSqlSmazaniZaznamu(t, Variant(8)),
            "DECLARE @ID INT\rSET @ID = 8\r\rDECLARE @Mazat BIT\rSET @Mazat = 1\rBEGIN TRANSACTION\r"
            "IF 1=0 SET @Mazat = 0\rIF @@ERROR <> 0 GOTO CHYBAROLLBACK\rIF @Mazat = 1\rBEGIN\r"
            "DELETE TabX WHERE ID=@ID\rIF @@ERROR <> 0 GOTO CHYBAROLLBACK\rEND\rIF @@TRANCOUNT <> 0 COMMIT\rRETURN\r"
            "CHYBAROLLBACK:\rIF @@TRANCOUNT <> 0 ROLLBACK");
  EXPECT_EQ(plgSqlOdblokovani(t, Variant(8)), "UPDATE TabX SET BlokovaniEditoru=NULL WHERE ID=8");
}

// FieldWasChanged: which changes mark a field.
TEST_F(EditaceDavky, FieldWasChangedMarks) {
  // krok runs on a record already being edited; zmeneno is the mark then expected on Nazev.
  struct Pripad {
    const char* nazev;
    std::function<void(TplgEditovanyZaznam&)> krok;
    bool zmeneno;
  };
  // The mark tells that an edit took place, not that the value differs: "starý" written over
  // "starý" counts, while a value loaded during editing does not.
  const Pripad pripady[] = {
      {"LoadedOnly", [](TplgEditovanyZaznam&) {}, false},
      {"LoadingAValueDoesNotMark", [](TplgEditovanyZaznam& r) { r.NactiHodnotu("Nazev", Variant("x")); }, false},
      {"EditedByUser", [](TplgEditovanyZaznam& r) { r.Pole("Nazev")->NastavEditText("nový"); }, true},
      {"SameValueStillCounts", [](TplgEditovanyZaznam& r) { r.Pole("Nazev")->NastavEditText("starý"); }, true},
      {"ClearedToNull", [](TplgEditovanyZaznam& r) { r.Pole("Nazev")->Vymaz(); }, true},
      {"OtherFieldChanged", [](TplgEditovanyZaznam& r) { r.Pole("Pocet")->NastavEditText("4"); }, false},
      {"PostedRowIsClean",
       [](TplgEditovanyZaznam& r) {
         // The edit comes first so that Post has a mark to remove; without it the case would pass
         // trivially.
         r.Pole("Nazev")->NastavEditText("nový");
         r.Post();
       },
       false},
  };
  for (const auto& p : pripady) {
    TplgEditovanyZaznam r;
    // Just the column definitions come from z. Each case gets its own record, so no mark carries
    // over to the next one.
    for (std::size_t i = 0; i < z.PocetPoli(); ++i) r.PridejPole(z.Sloupec(i));
    r.NactiHodnotu("Nazev", Variant("starý"));
    r.ZacniEditaci();
    p.krok(r);
    EXPECT_EQ(r.FieldWasChanged(*r.Pole("Nazev")), p.zmeneno) << p.nazev;
  }
}

}  // namespace
