// New, Edit and Delete of a browse's rows on the stand-in host, over a table
// made only for these tests: the batches the host receives, the rows that
// change, the editor's lock, and the helpers of detail browses.
#include <gtest/gtest.h>

#include <sstream>

#include "framework/plgEditZaznam.h"
#include "host/PlgError.h"
#include "plugin/plgAkce.h"
#include "plugin/plgExtAkce.h"
#include "plugin/plgSpravce.h"
#include "simhost/HostProcedures.h"
#include "simhost/SimVodovi.h"
#include "simhost/bridge/TsqlSession.h"
#include "testing/HostDatabaze.h"
#include "testing/ScriptedVodovi.h"

namespace {

// The column list as the editor's SELECT spells it, in the order of the CREATE TABLE below. A
// column added to the table has to be added here too, because batches are compared as exact text.
constexpr const char* Sloupce = "ID,Kod,Nazev,Mnozstvi,Aktivni,Poradi,BlokovaniEditoru,DatZmeny,Zmenil";
// The expected delete script, with CR as its line separator. It expects @ID to be declared
// already, so the tests put a DECLARE and a SET in front. A row with any value in BlokovaniEditoru
// is refused before the DELETE is reached.
constexpr const char* Smazani =
    "IF EXISTS(SELECT*FROM TabTestEditace WHERE ID=@ID AND BlokovaniEditoru IS NOT NULL)\rBEGIN\r"
    "RAISERROR(N'Záznam je blokován jiným uživatelem - nelze smazat!', 16, 1)\rRETURN\rEND\r"
    "\rDELETE TabTestEditace WHERE ID=@ID";

// The batch that reads one row for editing, the first one an edit sends.
std::string Nacteni(int id) {
  return std::string("SELECT ") + Sloupce + " FROM TabTestEditace WHERE ID=" + std::to_string(id);
}

// Actions over the test table whose after-update script writes a log row.
class TAkceSeSkriptem : public TplgAkceVodoviPrehledu {
 public:
  using TplgAkceVodoviPrehledu::TplgAkceVodoviPrehledu;
  // The script relies on the @ID variable that the surrounding batch declares and fills.
  std::string AfterUpdateSkript() override { return "INSERT TabTestLog(IDZaznamu)VALUES(@ID)"; }
  // The minus sign marks log rows written by an insert: -4 is the insert of row 4, and 4 is an
  // update of it.
  std::string AfterInsertSkript() override { return "INSERT TabTestLog(IDZaznamu)VALUES(-@ID)"; }
};

// Actions whose new rows start with a code, or are refused.
class TAkceNovaVeta : public TplgAkceVodoviPrehledu {
 public:
  using TplgAkceVodoviPrehledu::TplgAkceVodoviPrehledu;
  // A test sets this to true to have the new row refused.
  bool prerusit = false;
  // Runs before the row is inserted, so the value set here is part of it and a refusal leaves
  // nothing to undo.
  void OnNovaVeta(TplgEditovanyZaznam& AFields, bool& Prerusit, bool PrvniPruchod) override {
    EXPECT_TRUE(PrvniPruchod);
    AFields.Pole("Kod")->NastavEditText("AUTO");
    Prerusit = prerusit;
  }
};

// Gives each test a small table, a host whose sent batches can be recorded, and an editor played
// from a script. A test sets settings, kroky and konec, gets an action object from Akce, runs it,
// and then compares both the batches and the resulting rows. The base class supplies the session,
// Spust for running a batch and Dotaz for reading rows as text.
class EditaceNaHostu : public ::testing::Test, protected testhost::Databaze {
 protected:
  // This name comes back from SUSER_SNAME(), so a saved row has Zmenil = "editor".
  EditaceNaHostu() : Databaze("editor") {}

  void SetUp() override {
    simhost::RegisterHostProcedures(session);
    // Kod and Poradi are required and have no default, so an insert must supply values for them.
    // Aktivni is required too but has a default and can be left out.
    Spust(
        "CREATE TABLE TabTestEditace(\rID INT IDENTITY(1,1) NOT NULL PRIMARY KEY,\rKod NVARCHAR(20) NOT NULL,\r"
        "Nazev NVARCHAR(100) NULL,\rMnozstvi NUMERIC(19,6) NULL,\rAktivni BIT NOT NULL DEFAULT 1,\r"
        "Poradi INT NOT NULL,\rBlokovaniEditoru SMALLINT NULL,\rDatZmeny DATETIME NULL,\rZmenil NVARCHAR(128) NULL)");
    Spust("CREATE TABLE TabTestLog(ID INT IDENTITY(1,1) NOT NULL, IDZaznamu INT NOT NULL)");
    // The identity gives these rows the IDs 1, 2 and 3. Row 3 is locked by someone else (7), and
    // the Poradi values 10, 11, 13 leave a gap at 12 for the free-number test.
    Spust(
        "INSERT TabTestEditace(Kod,Nazev,Mnozstvi,Aktivni,Poradi)VALUES(N'A',N'První',1.5,1,10)\r"
        "INSERT TabTestEditace(Kod,Nazev,Mnozstvi,Aktivni,Poradi)VALUES(N'B',N'Druhý',NULL,0,11)\r"
        "INSERT TabTestEditace(Kod,Nazev,Mnozstvi,Aktivni,Poradi,BlokovaniEditoru)VALUES(N'C',N'Třetí',2,1,13,7)");
    settings.browseNumber = 100500;
    settings.browseTableName = "TabTestEditace";
    // Row 2 is unlocked and serves as the current row unless a test picks another.
    settings.currentRecordKey = Variant(2);
    // Tests go on changing settings after this point, and the host works with the changed values.
    host = simhost::SimVodovi::Create(session, settings, simhost::HostConsole{konzole, vstup});
    vodovi = Vodovi(host.get());
    // Registered here and removed in TearDown, so that no entry for this host outlives the test.
    plgSpravceVodoviu().PridejVodovi(vodovi);
    editor.Nazev = "TfrmTestEditor";
    // Called when an action opens its editor, not here, so a test can still change the steps, the
    // ending or the whole editor beforehand.
    editor.Vytvor = [this](const Vodovi&, TplgZdrojEditace& zdroj, TplgEditovanyZaznam& z) {
      // Kept for editors written inside a test, which need the data source to move between rows.
      zdroj_ = &zdroj;
      // An editor supplied by the test takes precedence over the scripted one.
      if (vlastniEditor) return vlastniEditor(z);
      return std::unique_ptr<TplgEditorZaznamu>(
          std::make_unique<TplgEditorSkriptem>(z, "Testovací záznam", kroky, konec, konzoleEditoru));
    };
  }
  void TearDown() override { plgSpravceVodoviu().OdeberVodovi(vodovi); }

  // Builds the action object of type T in the state the tests count from: columns already read and
  // recording switched on. Batches sent before this call are therefore not part of the expected
  // lists.
  template <class T = TplgAkceVodoviPrehledu>
  std::unique_ptr<T> Akce() {
    TplgExtAkceDef def;
    def.BrowseID = settings.browseNumber;
    def.EditorClass = &editor;
    // The identifiers by which SpustAkci tells New from Edit; the tests repeat them literally.
    def.GUID_ActionNew = "{11111111-2222-3333-4444-555555555501}";
    def.GUID_ActionEdit = "{11111111-2222-3333-4444-555555555502}";
    auto akce = std::make_unique<T>(vodovi, 0, def.EditorClass);
    akce->PoVytvoreni(def);
    // The table's columns are read once per process; from here on only the editing batches count.
    akce->MuzeEditovat(false);
    host->RecordBatches(true);
    return akce;
  }
  // Looks for an exact name anywhere in the host's events, without regard to order or number.
  bool Udalost(const std::string& nazev) {
    for (const auto& e : host->events())
      if (e == nazev) return true;
    return false;
  }

  simhost::HostSettings settings;
  // The host writes its questions to konzole, the scripted editor its output to konzoleEditoru, so
  // the tests can check them separately.
  std::ostringstream konzole, konzoleEditoru;
  std::istringstream vstup;
  // Declared after the settings and streams it was created with, so it is released before they are
  // destroyed.
  ComPtr<simhost::SimVodovi> host;
  Vodovi vodovi;
  TplgEditorTrida editor;
  // Pairs of column name and text that the scripted editor enters in order.
  std::vector<TplgEditorSkriptem::Krok> kroky;
  // How the editor closes: OK saves the row, Storno discards the changes.
  TplgVysledekEditoru konec = TplgVysledekEditoru::OK;
  std::function<std::unique_ptr<TplgEditorZaznamu>(TplgEditovanyZaznam&)> vlastniEditor;
  // Null until an editor is opened for the first time.
  TplgZdrojEditace* zdroj_ = nullptr;
};

// The normal path of an edit: read the row, lock it, then save and unlock in a single UPDATE, so
// that the row cannot stay locked after a successful save.
TEST_F(EditaceNaHostu, EditSavesTheChangedColumnsAndReleasesTheLock) {
  kroky = {{"Nazev", "Nový název"}, {"Mnozstvi", "2.25"}};
  auto akce = Akce();
  akce->SpustAkci("{11111111-2222-3333-4444-555555555502}");
  // Only the two entered columns appear beside the bookkeeping ones. The text "2.25" is written as
  // 2.250000, in line with the column's six decimal places.
  EXPECT_EQ(host->batches(),
            (std::vector<std::string>{
                Nacteni(2),
                "UPDATE TabTestEditace SET \rBlokovaniEditoru=1\rWHERE ID=2\rSELECT 2",
                "UPDATE TabTestEditace SET \rZmenil=SUSER_SNAME(),\rDatZmeny=GETDATE(),\rBlokovaniEditoru=NULL,\r"
                "Nazev=N'Nový název',\rMnozstvi=2.250000\rWHERE ID=2\rSELECT 2",
            }));
  EXPECT_EQ(
      Dotaz("SELECT Kod,Nazev,Mnozstvi,BlokovaniEditoru,Zmenil,CONVERT(VARCHAR(19), DatZmeny, 120)"
            " FROM TabTestEditace WHERE ID=2"),
      (std::vector<std::vector<std::string>>{{"B", "Nový název", "2.25", "NULL", "editor", "2026-12-14 09:30:00"}}));
  EXPECT_EQ(akce->LastID().asInt(), 2);
  EXPECT_TRUE(Udalost("RefreshBrowse"));
}

// Storno after a change sends the unlock alone. Zmenil stays NULL, so a cancelled edit leaves no
// trace of who opened the row.
TEST_F(EditaceNaHostu, EditCancelledOnlyReleasesTheLock) {
  kroky = {{"Nazev", "zahozeno"}};
  konec = TplgVysledekEditoru::Storno;
  auto akce = Akce();
  akce->ActionEdit();
  EXPECT_EQ(host->batches(), (std::vector<std::string>{
                                 Nacteni(2), "UPDATE TabTestEditace SET \rBlokovaniEditoru=1\rWHERE ID=2\rSELECT 2",
                                 "UPDATE TabTestEditace SET BlokovaniEditoru=NULL WHERE ID=2"}));
  EXPECT_EQ(Dotaz("SELECT Nazev,BlokovaniEditoru,Zmenil FROM TabTestEditace WHERE ID=2"),
            (std::vector<std::vector<std::string>>{{"Druhý", "NULL", "NULL"}}));
}

// Clearing Kod makes the table refuse the UPDATE. Nazev was in the same statement, so it is not
// stored either, and since the unlock was part of that statement too, a separate batch has to
// release the row.
TEST_F(EditaceNaHostu, SaveRefusedByTheTableLeavesTheRowUnchangedAndUnlocked) {
  kroky = {{"Nazev", "nový"}, {"Kod", ""}};  // Kod is NOT NULL
  auto akce = Akce();
  EXPECT_THROW(akce->ActionEdit(), EPlgError);
  EXPECT_EQ(host->batches().back(), "UPDATE TabTestEditace SET BlokovaniEditoru=NULL WHERE ID=2");
  EXPECT_EQ(Dotaz("SELECT Kod,Nazev,BlokovaniEditoru FROM TabTestEditace WHERE ID=2"),
            (std::vector<std::vector<std::string>>{{"B", "Druhý", "NULL"}}));
}

TEST_F(EditaceNaHostu, RowLockedByAnotherEditorOpensReadOnlyAndSaysSo) {
  settings.currentRecordKey = Variant(3);
  // The step is tried all the same, to show that the read-only editor turns it down.
  kroky = {{"Nazev", "nelze"}};
  auto akce = Akce();
  akce->ActionEdit();
  // Only the row is read: no lock taken, nothing saved, the other editor's lock stays.
  EXPECT_EQ(host->batches(), (std::vector<std::string>{Nacteni(3)}));
  EXPECT_EQ(Dotaz("SELECT Nazev,BlokovaniEditoru FROM TabTestEditace WHERE ID=3"),
            (std::vector<std::vector<std::string>>{{"Třetí", "7"}}));
  const std::string vypis = konzoleEditoru.str();
  EXPECT_NE(vypis.find("Testovací záznam (pouze ke čtení)"), std::string::npos) << vypis;
  EXPECT_NE(vypis.find("Nazev: nelze měnit"), std::string::npos) << vypis;
}

// The row exists in the table while it is being edited: it is inserted locked, read back, and then
// saved like an edited one. No separate locking batch is needed.
TEST_F(EditaceNaHostu, NewRowIsInsertedWithTheLockThenSaved) {
  kroky = {{"Kod", "N1"}, {"Poradi", "5"}};
  auto akce = Akce();
  akce->SpustAkci("{11111111-2222-3333-4444-555555555501}");
  // Required columns without a default get an empty text and 0. The new ID is 4 because the
  // identity has already given out 1 to 3.
  EXPECT_EQ(host->batches(),
            (std::vector<std::string>{
                "INSERT TabTestEditace(Kod,Poradi,BlokovaniEditoru)VALUES(N'',0,1)\rSELECT SCOPE_IDENTITY()",
                Nacteni(4),
                "UPDATE TabTestEditace SET \rZmenil=SUSER_SNAME(),\rDatZmeny=GETDATE(),\rBlokovaniEditoru=NULL,\r"
                "Kod=N'N1',\rPoradi=5\rWHERE ID=4\rSELECT 4",
            }));
  // Aktivni is 1 although nobody entered it; the table's default supplied it.
  EXPECT_EQ(Dotaz("SELECT ID,Kod,CAST(Aktivni AS INT),Poradi,BlokovaniEditoru FROM TabTestEditace WHERE ID=4"),
            (std::vector<std::vector<std::string>>{{"4", "N1", "1", "5", "NULL"}}));
  EXPECT_EQ(akce->LastID().asInt(), 4);
}

// Cancelling has to delete the row, since it was inserted before the editor opened.
TEST_F(EditaceNaHostu, NewRowCancelledIsRemovedAgain) {
  kroky = {{"Kod", "N1"}};
  konec = TplgVysledekEditoru::Storno;
  auto akce = Akce();
  akce->ActionNew();
  // Insert, read, delete. The check is fatal because the next one indexes the third batch.
  ASSERT_EQ(host->batches().size(), 3u);
  // Its own lock is released first: the delete statement refuses locked rows.
  EXPECT_EQ(host->batches()[2],
            "UPDATE TabTestEditace SET BlokovaniEditoru=NULL WHERE ID=4\r"
            "DECLARE @ID INT\rSET @ID = 4\r" +
                std::string(Smazani));
  EXPECT_EQ(Dotaz("SELECT COUNT(*) FROM TabTestEditace"), (std::vector<std::vector<std::string>>{{"3"}}));
}

TEST_F(EditaceNaHostu, NewRowSetUpByTheBrowseOrRefused) {
  {
    // No steps are set, so the code "AUTO" can only come from OnNovaVeta. The row is saved and
    // remains for the second half.
    auto akce = Akce<TAkceNovaVeta>();
    akce->ActionNew();
    EXPECT_EQ(Dotaz("SELECT Kod FROM TabTestEditace WHERE ID=4"), (std::vector<std::vector<std::string>>{{"AUTO"}}));
  }
  // Akce switches recording on again for the second object.
  host->RecordBatches(false);
  auto akce = Akce<TAkceNovaVeta>();
  akce->prerusit = true;
  // Compared with the count afterwards, so the check holds whatever was recorded before.
  const std::size_t pred = host->batches().size();
  akce->ActionNew();
  EXPECT_EQ(host->batches().size(), pred);
  // The three original rows and the "AUTO" one; the refused row was never inserted.
  EXPECT_EQ(Dotaz("SELECT COUNT(*) FROM TabTestEditace"), (std::vector<std::vector<std::string>>{{"4"}}));
}

// With an after-script, the statement and the script share one transaction: an error in either
// jumps to the rollback, so a row is never stored without its log entry.
TEST_F(EditaceNaHostu, AfterScriptsRunInTheSavingTransaction) {
  kroky = {{"Nazev", "s logem"}};
  auto akce = Akce<TAkceSeSkriptem>();
  akce->ActionEdit();
  ASSERT_EQ(host->batches().size(), 3u);
  // The third batch follows the read and the lock. @ID is set after the UPDATE and before the
  // script, which uses it.
  EXPECT_EQ(host->batches()[2],
            "BEGIN TRANSACTION\rDECLARE @ID INT\rUPDATE TabTestEditace SET \rZmenil=SUSER_SNAME(),\r"
            "DatZmeny=GETDATE(),\rBlokovaniEditoru=NULL,\rNazev=N's logem'\rWHERE ID=2\r"
            "IF @@ERROR<>0 GOTO CHYBAROLLBACK\rSET @ID=2\rINSERT TabTestLog(IDZaznamu)VALUES(@ID)\r"
            "IF @@ERROR<>0 GOTO CHYBAROLLBACK\rCOMMIT\rSELECT @ID\rGOTO KONEC\rCHYBAROLLBACK:\rROLLBACK\rKONEC:");
  akce->ActionNew();
  // For an insert, @ID comes from SCOPE_IDENTITY(), taken before the script's own INSERT into a
  // table that has an identity as well. Taken later, it would give the log row's number.
  EXPECT_EQ(host->batches()[3],
            "BEGIN TRANSACTION\rDECLARE @ID INT\r"
            "INSERT TabTestEditace(Kod,Poradi,BlokovaniEditoru)VALUES(N'',0,1)\r"
            "IF @@ERROR<>0 GOTO CHYBAROLLBACK\rSET @ID=SCOPE_IDENTITY()\rINSERT TabTestLog(IDZaznamu)VALUES(-@ID)\r"
            "IF @@ERROR<>0 GOTO CHYBAROLLBACK\rCOMMIT\rSELECT @ID\rGOTO KONEC\rCHYBAROLLBACK:\rROLLBACK\rKONEC:");
  // Locking row 2 and saving it, then inserting and saving row 4 (the editor's field list is the same script).
  EXPECT_EQ(Dotaz("SELECT IDZaznamu FROM TabTestLog ORDER BY ID"),
            (std::vector<std::vector<std::string>>{{"2"}, {"2"}, {"-4"}, {"4"}}));
}

TEST_F(EditaceNaHostu, DeleteAsksAndRemovesTheCurrentRow) {
  settings.currentRecordKey = Variant(1);
  // Every question of the host gets a yes.
  settings.answers.setAnswerAll(true);
  auto akce = Akce();
  akce->ActionDelete();
  // Deletion sends no reading or locking batch; the script itself checks the lock.
  EXPECT_EQ(host->batches(), (std::vector<std::string>{"DECLARE @ID INT\rSET @ID = 1\r" + std::string(Smazani)}));
  EXPECT_NE(konzole.str().find("Opravdu si přejete smazat aktuální záznam ?"), std::string::npos) << konzole.str();
  EXPECT_EQ(Dotaz("SELECT ID FROM TabTestEditace ORDER BY ID"), (std::vector<std::vector<std::string>>{{"2"}, {"3"}}));
  EXPECT_TRUE(Udalost("RefreshBrowse"));
}

// Rows are deleted one batch at a time in the marked order. Row 1 goes, row 3 is refused, and row
// 2 is never tried, hence two batches. Row 1 stays deleted, because no transaction spans the rows.
TEST_F(EditaceNaHostu, DeleteOfMarkedRowsStopsAtALockedRow) {
  settings.markedRecordKeys = "1, 3,2";
  settings.answers.setAnswerAll(true);
  auto akce = Akce();
  try {
    akce->ActionDelete();
    // Ends the test if no exception came; the checks below assume the refusal.
    FAIL() << "a locked row was deleted";
  } catch (const EPlgError& e) {
    EXPECT_NE(std::string(e.what()).find("Záznam je blokován jiným uživatelem - nelze smazat!"), std::string::npos)
        << e.what();
  }
  EXPECT_NE(konzole.str().find("označené záznamy (3) ?"), std::string::npos) << konzole.str();
  EXPECT_EQ(host->batches().size(), 2u);
  EXPECT_EQ(Dotaz("SELECT ID FROM TabTestEditace ORDER BY ID"), (std::vector<std::vector<std::string>>{{"2"}, {"3"}}));
  // The browse is refreshed even after the error, since row 1 has already gone from the table.
  EXPECT_TRUE(Udalost("RefreshBrowse"));
}

// A no sends nothing to the database, yet the browse is still refreshed.
TEST_F(EditaceNaHostu, DeleteAnsweredNoOrWithABadKeyChangesNothing) {
  settings.answers.setAnswerAll(false);
  auto akce = Akce();
  akce->ActionDelete();
  EXPECT_TRUE(host->batches().empty());
  EXPECT_TRUE(Udalost("RefreshBrowse"));

  // The second key is not a number. The whole list is refused before the first batch, so even the
  // valid key 1 is not deleted.
  settings.markedRecordKeys = "1,2;DELETE TabTestEditace";
  settings.answers.setAnswerAll(true);
  EXPECT_THROW(akce->ActionDelete(), EPlgError);
  EXPECT_TRUE(host->batches().empty());
  EXPECT_EQ(Dotaz("SELECT COUNT(*) FROM TabTestEditace"), (std::vector<std::vector<std::string>>{{"3"}}));
}

TEST_F(EditaceNaHostu, EditingNeedsACurrentRowAndAnEditor) {
  settings.currentRecordKey = Variant::null();
  auto akce = Akce();
  // With true the check asks for a current row as well; with false it does not, because a new row
  // needs none.
  EXPECT_FALSE(akce->MuzeEditovat(true));
  EXPECT_TRUE(akce->MuzeEditovat(false));
  struct Pripad {
    const char* nazev;
    std::function<void()> akce;
    const char* zprava;
  };
  // The lambdas delay the calls until the loop, where each runs in its own try block.
  const Pripad pripady[] = {
      {"EditWithoutRow", [&] { akce->ActionEdit(); }, "Oprava záznamu není v tomto přehledu k dispozici."},
      {"DeleteWithoutRow", [&] { akce->ActionDelete(); }, "Rušení záznamů není v tomto přehledu k dispozici."},
  };
  for (const auto& p : pripady) {
    try {
      p.akce();
      // Not fatal, so one missing exception does not hide the result of the other case.
      ADD_FAILURE() << p.nazev;
    } catch (const EPlgError& e) {
      EXPECT_STREQ(e.what(), p.zprava) << p.nazev;
    }
  }
  // The null pointer stands for a browse without an editor: even New, which needs no current row,
  // is refused.
  auto bezEditoru = std::make_unique<TplgAkceVodoviPrehledu>(vodovi, 0, nullptr);
  TplgExtAkceDef def;
  bezEditoru->PoVytvoreni(def);
  EXPECT_THROW(bezEditoru->ActionNew(), EPlgError);
  EXPECT_TRUE(host->batches().empty());
}

TEST_F(EditaceNaHostu, MovingToAnotherRowReleasesTheFirstAndLocksTheNext) {
  // An editor that moves from row 2 to row 1 as the record window's navigation does.
  vlastniEditor = [this](TplgEditovanyZaznam& z) {
    // Holds references only, so it must not outlive the record and the data source of the running
    // edit.
    struct Posun : TplgEditorZaznamu {
      TplgEditovanyZaznam& z;
      TplgZdrojEditace& zdroj;
      Posun(TplgEditovanyZaznam& z, TplgZdrojEditace& zdroj) : z(z), zdroj(zdroj) {}
      TplgVysledekEditoru ShowModal() override {
        // Releases row 2 before the next row is loaded. Without this, the lock on row 2 would
        // remain, as the later save concerns row 1 only.
        z.Cancel();
        zdroj.NactiRadekDoZaznamu(Variant(1));
        z.Pole("Nazev")->NastavEditText("jednička");
        // A change is judged per column against the newly loaded row: Nazev was edited, Kod was
        // not.
        EXPECT_TRUE(zdroj.FieldWasChanged(*z.Pole("Nazev")));
        EXPECT_FALSE(zdroj.FieldWasChanged(*z.Pole("Kod")));
        z.Post();
        return TplgVysledekEditoru::OK;
      }
      TplgEditovanyZaznam& Zaznam() override { return z; }
    };
    // zdroj_ is already set here, because the fixture's lambda stores it before calling this one.
    return std::unique_ptr<TplgEditorZaznamu>(std::make_unique<Posun>(z, *zdroj_));
  };
  auto akce = Akce();
  akce->ActionEdit();
  // The lock moves with the editor: read and lock 2, unlock 2, read and lock 1, then save 1 with
  // its unlock.
  EXPECT_EQ(host->batches(),
            (std::vector<std::string>{
                Nacteni(2), "UPDATE TabTestEditace SET \rBlokovaniEditoru=1\rWHERE ID=2\rSELECT 2",
                "UPDATE TabTestEditace SET BlokovaniEditoru=NULL WHERE ID=2", Nacteni(1),
                "UPDATE TabTestEditace SET \rBlokovaniEditoru=1\rWHERE ID=1\rSELECT 1",
                "UPDATE TabTestEditace SET \rZmenil=SUSER_SNAME(),\rDatZmeny=GETDATE(),\rBlokovaniEditoru=NULL,\r"
                "Nazev=N'jednička'\rWHERE ID=1\rSELECT 1"}));
  EXPECT_EQ(Dotaz("SELECT ID,Nazev,BlokovaniEditoru FROM TabTestEditace WHERE ID IN (1,2) ORDER BY ID"),
            (std::vector<std::vector<std::string>>{{"1", "jednička", "NULL"}, {"2", "Druhý", "NULL"}}));
  // The last ID is the row that was saved, not the one the edit started on.
  EXPECT_EQ(akce->LastID().asInt(), 1);
}

TEST_F(EditaceNaHostu, FirstFreeNumber) {
  auto akce = Akce();
  struct Pripad {
    const char* nazev;
    std::string tabulka, where;
    int min, max;
    bool mezery;
    int cislo;
  };
  // Poradi holds 10, 11 and 13. Without gaps the answer is the highest plus one, 14, or -1 when
  // that passes the maximum, as with 13. With gaps it is the first unused number from the minimum:
  // 12 from 10, 1 from 1, and -1 for 10 to 11, where both are taken. The condition Kod=N'A' leaves
  // only the 10, so 11 follows.
  const Pripad pripady[] = {
      {"AfterTheHighest", "TabTestEditace", "", 1, 100, false, 14},
      {"FirstGap", "TabTestEditace", "", 10, 100, true, 12},
      {"GapBelowTheUsedOnes", "TabTestEditace", "", 1, 100, true, 1},
      {"WithinTheCondition", "TabTestEditace", "Kod=N'A'", 1, 100, false, 11},
      {"RangeFull", "TabTestEditace", "", 10, 11, true, -1},
      {"AboveTheRange", "TabTestEditace", "", 1, 13, false, -1},
      {"EmptyRange", "TabTestEditace", "", 5, 4, false, -1},
      {"NoTable", "", "", 1, 100, false, -1},
  };
  for (const auto& p : pripady)
    EXPECT_EQ(akce->NajdiPrvniVolny(p.tabulka, "Poradi", p.where, p.min, p.max, p.mezery), p.cislo) << p.nazev;
  EXPECT_EQ(host->batches()[0], "EXEC dbo.hp_NajdiPrvniVolny N'TabTestEditace',N'Poradi',1,100,N'',0,0");
  // The condition travels inside a string literal, so its quotes must arrive doubled.
  EXPECT_EQ(host->batches()[3], "EXEC dbo.hp_NajdiPrvniVolny N'TabTestEditace',N'Poradi',1,100,N'Kod=N''A''',0,0");
  EXPECT_EQ(host->batches().size(), 6u);  // an empty range and a missing table ask nothing
}

// A detail row needs the ID of its header. The row open in the owner's editor comes first; the
// browse's current row is used only when no editor is open.
TEST_F(EditaceNaHostu, HeaderIdComesFromTheOwnersEditorOrItsCurrentRow) {
  auto akce = Akce();
  int id = 0;
  ASSERT_TRUE(akce->GetIDHlavicky(id));
  EXPECT_EQ(id, 2);  // no editor open: the owner browse's current row

  // While the editor shows row 1, a detail row gets the edited row's ID even
  // when the browse has moved on.
  vlastniEditor = [&](TplgEditovanyZaznam& z) {
    struct Detail : TplgEditorZaznamu {
      TplgEditovanyZaznam& z;
      TplgAkcePrehledu& akce;
      simhost::HostSettings& settings;
      int& id;
      Detail(TplgEditovanyZaznam& z, TplgAkcePrehledu& akce, simhost::HostSettings& settings, int& id)
          : z(z), akce(akce), settings(settings), id(id) {}
      TplgVysledekEditoru ShowModal() override {
        // Moves the browse to row 3 while row 1 is being edited, so that the two possible sources
        // give different answers.
        settings.currentRecordKey = Variant(3);
        // Stands in for a new detail row whose header column is to be filled.
        TPlgZaznam radek;
        TPlgPole& hlavicka = radek.PridejPole("IDHlavicky", TTypPole::Cele);
        EXPECT_TRUE(akce.NastavIDHlavickyDoRadku(hlavicka));
        id = static_cast<int>(hlavicka.Hodnota().asInt());
        // Ends the edit of row 1, so that its lock is released before the editor closes.
        z.Cancel();
        return TplgVysledekEditoru::Storno;
      }
      TplgEditovanyZaznam& Zaznam() override { return z; }
    };
    return std::unique_ptr<TplgEditorZaznamu>(std::make_unique<Detail>(z, *akce, settings, id));
  };
  // Must be set before ActionEdit, which opens whatever row is current at that moment.
  settings.currentRecordKey = Variant(1);
  akce->ActionEdit();
  EXPECT_EQ(id, 1);
  // The editor is closed: the current row again.
  settings.currentRecordKey = Variant(3);
  EXPECT_TRUE(akce->GetIDHlavicky(id));
  EXPECT_EQ(id, 3);
}

// Without an owner there is no header to take an ID from: both calls return false, the field stays
// null, and each call reports the same error, hence two identical messages.
TEST(EditaceBezVlastnika, HeaderIdWithoutAnOwnerSaysSo) {
  auto host = ScriptedVodovi::create();
  Vodovi vodovi(host.get());
  TplgAkcePrehledu akce(vodovi, 0, nullptr);
  int id = 5;
  TPlgZaznam radek;
  TPlgPole& pole = radek.PridejPole("IDHlavicky", TTypPole::Cele);
  EXPECT_FALSE(akce.NastavIDHlavickyDoRadku(pole));
  EXPECT_FALSE(akce.GetIDHlavicky(id));
  EXPECT_TRUE(pole.JeNull());
  EXPECT_EQ(host->errors(), (std::vector<std::string>(2, "NastavIDHlavickyDoRadku: Není přiřazen VodoviVlastnik!")));
}

TEST(EditaceVlastnichTabulek, BrowsesOfOwnTablesHaveNoneInThisPlugin) {
  // The plug-in defines no tables of its own: its browse actions refuse editing with a message.
  auto host = ScriptedVodovi::create();
  host->BrowseTableNameValue = "hvw_KTabNic";
  // A current row is given, so the refusals below cannot be due to a missing one.
  host->CurrentRecordKeyValue = Variant(1);
  Vodovi vodovi(host.get());
  TplgAkcePrehledu akce(vodovi, 0, nullptr);
  EXPECT_FALSE(akce.MuzeEditovat(true));
  EXPECT_THROW(akce.ActionNew(), EPlgError);
  EXPECT_THROW(akce.ActionEdit(), EPlgError);
  EXPECT_THROW(akce.ActionDelete(), EPlgError);
  // The refusal comes before anything is asked of the database.
  EXPECT_TRUE(host->sqlLog().empty());
}

}  // namespace

namespace {

// The column read of a host table: the catalog query, each column's
// properties and record kind, and the sorted attribute list of the action.
TEST_F(EditaceNaHostu, ColumnsOfAHostTableAreReadOnce) {
  // One column for each kind of type the reader distinguishes, with both NULL and NOT NULL ones
  // and a single default.
  Spust(
      "CREATE TABLE TabTestSloupce(\rID INT IDENTITY(1,1) NOT NULL,\rVelke BIGINT NULL,\rMale SMALLINT NULL,\r"
      "Bajt TINYINT NULL,\rPriznak BIT NOT NULL DEFAULT 0,\rKratky VARCHAR(30) NULL,\rDlouhy VARCHAR(MAX) NULL,\r"
      "Sirokly NVARCHAR(40) NOT NULL,\rPoznamka NTEXT NULL,\rData VARBINARY(16) NULL,\rKdy DATETIME NULL,\r"
      "Cas TIME NULL,\rCena NUMERIC(19,2) NULL,\rPomer FLOAT NULL,\rKlic UNIQUEIDENTIFIER NULL)");
  // A table no other test uses, so its columns cannot have been read earlier in this process.
  settings.browseTableName = "TabTestSloupce";
  // Switched on before the action exists, unlike in Akce, because here the column query itself is
  // under test.
  host->RecordBatches(true);
  auto akce = std::make_unique<TplgAkceVodoviPrehledu>(vodovi, 0, &editor);
  akce->PoVytvoreni(TplgExtAkceDef{});
  ASSERT_TRUE(akce->MuzeEditovat(false));
  // The repeated call must be answered from the columns already held: the list below has one
  // batch, not two.
  ASSERT_TRUE(akce->MuzeEditovat(false));
  EXPECT_EQ(host->batches(),
            (std::vector<std::string>{
                "SELECT\rcol.name,\rt.name,\rCOLUMNPROPERTY(o1.id, col.name, 'IsIdentity'),\rcol.isnullable,\r"
                "col.prec,\rcol.scale,\rsc.text\rFROM syscolumns col\rJOIN sysobjects o1 ON o1.id = col.id\r"
                "JOIN systypes t ON t.xusertype = col.xusertype\rLEFT JOIN syscomments sc ON sc.ID = col.cdefault\r"
                "WHERE col.iscomputed = 0 and o1.xtype = 'U' AND o1.name = N'TabTestSloupce'"}));

  struct Sloupec {
    const char* jmeno;
    const char* typ;
    bool identity, nullable;
    int presnost, meritko;
    bool maDefault;
    TplgDruhPole druh;
  };
  using D = TplgDruhPole;
  // Length or precision is expected only for character, binary and numeric columns and is 0 for
  // the rest. The length -1 marks MAX and turns a varchar from String into Memo. A type without a
  // kind of its own, such as uniqueidentifier, ends as Jiny.
  const Sloupec ocekavane[] = {
      {"ID", "int", true, false, 0, 0, false, D::Integer},
      {"Velke", "bigint", false, true, 0, 0, false, D::LargeInt},
      {"Male", "smallint", false, true, 0, 0, false, D::SmallInt},
      {"Bajt", "tinyint", false, true, 0, 0, false, D::Byte},
      {"Priznak", "bit", false, false, 0, 0, true, D::Boolean},
      {"Kratky", "varchar", false, true, 30, 0, false, D::String},
      {"Dlouhy", "varchar", false, true, -1, 0, false, D::Memo},
      {"Sirokly", "nvarchar", false, false, 40, 0, false, D::WideString},
      {"Poznamka", "ntext", false, true, 0, 0, false, D::WideMemo},
      {"Data", "varbinary", false, true, 16, 0, false, D::Blob},
      {"Kdy", "datetime", false, true, 0, 0, false, D::DateTime},
      {"Cas", "time", false, true, 0, 0, false, D::Time},
      {"Cena", "numeric", false, true, 19, 2, false, D::Float},
      {"Pomer", "float", false, true, 0, 0, false, D::Float},
      {"Klic", "uniqueidentifier", false, true, 0, 0, false, D::Jiny},
  };
  const auto& atributy = akce->SetrideneAtributy();
  // The equal count, together with finding each name below, proves that no unexpected column was
  // read.
  ASSERT_EQ(atributy.size(), std::size(ocekavane));
  for (const auto& o : ocekavane) {
    auto it = atributy.find(o.jmeno);
    // Fatal, because the iterator is dereferenced next.
    ASSERT_NE(it, atributy.end()) << o.jmeno;
    const TplgAtributTabulky& a = *it->second;
    EXPECT_EQ(a.TypSQL, o.typ) << o.jmeno;
    EXPECT_EQ(a.Identity, o.identity) << o.jmeno;
    EXPECT_EQ(a.Nullable, o.nullable) << o.jmeno;
    EXPECT_EQ(a.Presnost, o.presnost) << o.jmeno;
    EXPECT_EQ(a.Meritko, o.meritko) << o.jmeno;
    // Only the presence of a default is compared, not its text.
    EXPECT_EQ(!a.Default.empty(), o.maDefault) << o.jmeno;
    EXPECT_EQ(a.DruhPole(), o.druh) << o.jmeno;
    EXPECT_EQ(a.JmenoVerejne, o.jmeno) << "the stand-in host's caption of a column without a user attribute";
  }
  // Sorted by name, ignoring case.
  EXPECT_EQ(atributy.begin()->first, "Bajt");
  // The lower-case name finds the column Cena, so lookups ignore case as well as the sorting.
  EXPECT_NE(atributy.find("cena"), atributy.end());
}

}  // namespace
