// The record editor window over the test-only table on the stand-in host:
// New, Edit and Delete through the window with the batches the host receives,
// the save question, validation through the frames, moving through the
// browse, the window size stored per user and browse, and the lookup
// connectors of its frames (organisation, stock card).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <iostream>
#include <sstream>

#include "framework/NapojZaklad.h"
#include "framework/qt/plgEdit_Korvel.h"
#include "framework/ui/DBEditHE.h"
#include "host/PlgError.h"
#include "plugin/plgAkce.h"
#include "plugin/plgExtAkce.h"
#include "plugin/plgSpravce.h"
#include "simhost/HostProcedures.h"
#include "simhost/SimVodovi.h"
#include "simhost/bridge/TsqlSession.h"
#include "simhost/schema/HostSchema.h"
#include "testing/HostDatabaze.h"
#include "testing/editace/TestEditace.h"

namespace {

using testeditace::TfrmTestEditor;
using testhost::Radky;

// Batches are compared as whole strings, so the order of these columns is part of what the tests
// check.
constexpr const char* Sloupce =
    "ID,Kod,Nazev,Mnozstvi,Aktivni,Poradi,CisloOrg,IDOrg,IDKmenZbozi,BlokovaniEditoru,DatZmeny,Zmenil";
// Identifies a stored window size: the form's class name followed by the browse's part, already
// written as an SQL literal.
constexpr const char* Klic = "N'TfrmTestEditorTestEditace'";

std::string Nacteni(int id) {
  return std::string("SELECT ") + Sloupce + " FROM TabTestEditace WHERE ID=" + std::to_string(id);
}
// Taking the lock is an UPDATE of the lock column alone, wrapped with a SELECT of the key. This
// session writes 1, while row 3 of the test data carries 7 and so counts as locked by someone
// else.
std::string Zamek(int id) {
  return "UPDATE TabTestEditace SET \rBlokovaniEditoru=1\rWHERE ID=" + std::to_string(id) + "\rSELECT " +
         std::to_string(id);
}
// Expected when the editor leaves a row it locked without saving. A save puts NULL into the lock
// column in its own UPDATE, so this batch does not follow one.
std::string Odemceni(int id) {
  return "UPDATE TabTestEditace SET BlokovaniEditoru=NULL WHERE ID=" + std::to_string(id);
}
const std::string KlicPrehledu = "SELECT NazevSys FROM TabObecnyPrehled WHERE Cislo=500";
const std::string CteniRozmeru = std::string(
                                     "SELECT FormLeft,FormTop,FormWidth,FormHeight,Maximized\rFROM TabVelikostEditOkna\r"
                                     "WHERE LoginName = SUSER_SNAME() AND FormIdent = ") +
                                 Klic;

// Calls `co` with the editor window once it is open (from inside its own loop).
void SOknem(std::function<void(TfrmTestEditor&)> co, int pokusy = 500) {
  // The action does not return while the modal editor is open, so SOknem is called before it and
  // the timer fires inside the editor's event loop. `co` is captured by value because SOknem has
  // returned by then; what the tests capture by reference lives until the action ends.
  QTimer::singleShot(10, [co, pokusy] {
    if (auto* e = dynamic_cast<TfrmTestEditor*>(QApplication::activeModalWidget())) {
      // Focus changes (which write the edited text) happen in the active window only.
      e->activateWindow();
      // A failure is recorded here, but `co` still runs, so the window is closed and the action
      // can return.
      if (!QTest::qWaitForWindowActive(e)) ADD_FAILURE() << "the editor did not become active";
      co(*e);
      // An ASSERT inside `co` leaves just the callback, with the window still open and the action
      // waiting. The editor is then closed here, with the save question switched off so that it
      // cannot hold the closing up.
      if (e->isVisible()) {
        ADD_FAILURE() << "the editor stayed open";
        e->FUkoncitBezDotazu = true;
        e->close();
      }
      return;
    }
    // With 500 retries 10 ms apart the wait lasts about five seconds and then ends without a
    // failure. A test that must know its callback ran keeps a flag of its own, as `videno` does.
    if (pokusy > 0) SOknem(co, pokusy - 1);
  });
}

// Typed into an edit; left with Tab for the next control unless `zustat`.
void Napis(QLineEdit* e, const QString& text, bool zustat = false) {
  // The edit needs the focus first, since the write happens on losing it. insert() replaces the
  // selected text, so an empty `text` clears the edit, whereas setText() would reset the modified
  // flag.
  e->setFocus();
  e->selectAll();
  e->insert(text);  // as typed: the edit counts as modified
  if (!zustat) QTest::keyClick(e, Qt::Key_Tab);  // leaving it writes the field
}

// The base supplies the session and the SQL helpers, and the fixture adds a host working on the
// same session. A test normally queues its window work with SOknem, starts an action, and then
// compares the recorded batches, the console and the table's content.
class EditorOkno : public ::testing::Test, protected testhost::Databaze {
 protected:
  EditorOkno() : Databaze("editor") {}

  // The order counts: the schema comes before the test table, and the settings are filled before
  // the host is created from them.
  void SetUp() override {
    simhost::CreateHostSchema(session);
    simhost::RegisterHostProcedures(session);
    Spust(testeditace::SqlTabulky());
    settings.browseNumber = testeditace::kCisloPrehledu;
    settings.browseTableName = testeditace::kTabulka;
    // Rows 1 and 2 are free and row 3 is locked, so by default a test opens a row it can edit.
    settings.currentRecordKey = Variant(2);
    host = simhost::SimVodovi::Create(session, settings, simhost::HostConsole{konzole, vstup});
    vodovi = Vodovi(host.get());
    // The table's columns and the host's globals are read once per process; from
    // here on only the editing batches count.
    plgVodoviTabulka(vodovi, testeditace::kTabulka);
    // HGlob() is shared by the whole process, so values left by an earlier test's host are dropped
    // before this host's are loaded.
    HGlob().Zapomen();
    HGlob().NactiHGlob(vodovi);
    host->RecordBatches(true);
  }

  // Returns after the editor has closed, so checks placed behind it see the final state of the
  // database.
  void Akce(testeditace::TAkce a) { testeditace::SpustAkci(vodovi, a); }
  // Counts hits in everything the host has printed so far. The search resumes one character behind
  // the last hit, so overlapping hits count too. The console is not emptied during a test, and a
  // test with several runs has to compare counts.
  std::size_t Vyskytu(const std::string& text) const {
    std::size_t n = 0;
    for (std::size_t i = konzole.str().find(text); i != std::string::npos; i = konzole.str().find(text, i + 1)) ++n;
    return n;
  }

  // The host works with this very object: tests change the key and the answers after Create, and
  // read back the key the host moved to.
  simhost::HostSettings settings;
  std::ostringstream konzole;
  std::istringstream vstup;
  // Declared after the settings and the streams it was given, so it is destroyed before them.
  ComPtr<simhost::SimVodovi> host;
  Vodovi vodovi;
};

TEST_F(EditorOkno, EditThroughTheWindowSavesTheChangedColumns) {
  // Set from inside the callback. Without it, the expectations in there could be skipped unnoticed
  // if the window never appeared.
  bool videno = false;
  SOknem([&](TfrmTestEditor& e) {
    videno = true;
    EXPECT_EQ(e.windowTitle(), QStringLiteral("Testovací záznam B"));
    EXPECT_TRUE(e.ButtonOK->isVisible());
    EXPECT_EQ(e.FrameObecne->EditKod->text(), QStringLiteral("B"));
    Napis(e.FrameObecne->EditNazev, QStringLiteral("Nový název"));
    e.ButtonOK->click();
  });
  Akce(testeditace::TAkce::Oprava);
  ASSERT_TRUE(videno);
  // Load, lock, browse name, window size, save. The UPDATE also releases the lock, and the window
  // kept its designed size, so neither an unlocking nor a size batch follows.
  EXPECT_EQ(host->batches(),
            (std::vector<std::string>{
                Nacteni(2), Zamek(2), KlicPrehledu, CteniRozmeru,
                "UPDATE TabTestEditace SET \rZmenil=SUSER_SNAME(),\rDatZmeny=GETDATE(),\rBlokovaniEditoru=NULL,\r"
                "Nazev=N'Nový název'\rWHERE ID=2\rSELECT 2"}));
  EXPECT_EQ(Dotaz("SELECT ID,Kod,Nazev,BlokovaniEditoru,Zmenil FROM TabTestEditace ORDER BY ID"),
            (Radky{{"1", "A", "První", "NULL", "NULL"},
                   {"2", "B", "Nový název", "NULL", "editor"},
                   {"3", "C", "Třetí", "7", "NULL"}}));
  EXPECT_EQ(Vyskytu(": Uložit změny ?"), 0u);
}

// The row exists before the window opens: it is inserted with its lock set, loaded under its new
// key 4, and then edited like any other row.
TEST_F(EditorOkno, NewRowThroughTheWindowIsInsertedLockedThenSaved) {
  SOknem([](TfrmTestEditor& e) {
    EXPECT_EQ(e.windowTitle(), QStringLiteral("Testovací záznam - nový"));
    // A new row has nowhere to move.
    EXPECT_FALSE(e.A_Prior->isEnabled());
    EXPECT_FALSE(e.A_Next->isEnabled());
    // Still in the edit when the page is switched: what was typed is kept.
    Napis(e.FrameObecne->EditKod, QStringLiteral("N1"), true);
    // Kod still has the focus here, so its text has to reach the record through the page change.
    // The Kod=N'N1' in the expected UPDATE proves that it did.
    e.PageControlEdit->setCurrentIndex(1);
    Napis(e.FrameMnozstvi->EditPoradi, QStringLiteral("5"));
    e.ButtonOK->click();
  });
  Akce(testeditace::TAkce::Novy);
  // No separate locking batch appears, because the INSERT already writes 1 into BlokovaniEditoru.
  EXPECT_EQ(host->batches(),
            (std::vector<std::string>{
                "INSERT TabTestEditace(Kod,Poradi,BlokovaniEditoru)VALUES(N'',0,1)\rSELECT SCOPE_IDENTITY()",
                Nacteni(4), KlicPrehledu, CteniRozmeru,
                "UPDATE TabTestEditace SET \rZmenil=SUSER_SNAME(),\rDatZmeny=GETDATE(),\rBlokovaniEditoru=NULL,\r"
                "Kod=N'N1',\rPoradi=5\rWHERE ID=4\rSELECT 4"}));
  EXPECT_EQ(Dotaz("SELECT ID,Kod,Poradi,BlokovaniEditoru FROM TabTestEditace WHERE ID=4"),
            (Radky{{"4", "N1", "5", "NULL"}}));
  EXPECT_EQ(settings.currentRecordKey.asInt(), 4) << "the browse shows the saved row";
}

TEST_F(EditorOkno, DeleteRemovesTheMarkedRowsAfterTheQuestion) {
  // The marked rows decide what is deleted, and each key gets a batch of its own. The answer set
  // below confirms the question.
  settings.markedRecordKeys = "1,2";
  settings.answers.setAnswerAll(true);
  Akce(testeditace::TAkce::Zruseni);
  // The part of the batch shared by both rows. The lock is tested inside the batch itself,
  // directly before the DELETE, not by an earlier read.
  const std::string smazani =
      "\rIF EXISTS(SELECT*FROM TabTestEditace WHERE ID=@ID AND BlokovaniEditoru IS NOT NULL)\rBEGIN\r"
      "RAISERROR(N'Záznam je blokován jiným uživatelem - nelze smazat!', 16, 1)\rRETURN\rEND\r"
      "\rDELETE TabTestEditace WHERE ID=@ID";
  EXPECT_EQ(host->batches(), (std::vector<std::string>{"DECLARE @ID INT\rSET @ID = 1" + smazani,
                                                       "DECLARE @ID INT\rSET @ID = 2" + smazani}));
  EXPECT_EQ(Dotaz("SELECT ID FROM TabTestEditace"), (Radky{{"3"}}));
}

// Closing with Storno: the question only after a change, and what each answer does.
TEST_F(EditorOkno, SaveQuestionOnlyAfterAChange) {
  // One way of leaving with Storno: what is typed, how the question is answered, and what is then
  // expected of the window and the stored name.
  struct Pripad {
    const char* nazev;
    const char* zmena;       // typed into the name; nullptr: nothing changed
    const char* odpoved;     // the answer to "Uložit změny ?"; nullptr: the box closed without one
    bool otazka;
    bool zustaloOtevreno;
    const char* nazevPak;
  };
  const Pripad pripady[] = {
      {"NoChange", nullptr, "yes", false, false, "Druhý"},
      {"ChangedAnsweredYes", "Ano", "yes", true, false, "Ano"},
      {"ChangedAnsweredNo", "Ne", "no", true, false, "Druhý"},
      {"ChangedNoAnswer", "Nic", nullptr, true, true, "Druhý"},
  };
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(p.nazev);
    // The "Ano" case really saves its text, so the name is put back before each case.
    Spust("UPDATE TabTestEditace SET Nazev=N'Druhý' WHERE ID=2");
    // The first case scripts an answer that no question uses up; without the reset it would still
    // be there for the next case.
    settings.answers = {};
    if (p.odpoved) settings.answers.add({"Uložit změny", p.odpoved});
    // The console keeps the output of earlier cases, so the difference from this count is what is
    // checked.
    const std::size_t otazekPred = Vyskytu(": Uložit změny ?");
    bool otevreno = false;
    SOknem([&](TfrmTestEditor& e) {
      if (p.zmena) Napis(e.FrameObecne->EditNazev, QString::fromUtf8(p.zmena));
      e.ButtonStorno->click();
      otevreno = e.isVisible();
      if (otevreno) {
        // Still open and unchanged: now left without the question.
        EXPECT_EQ(e.FrameObecne->EditNazev->text(), QString::fromUtf8(p.zmena));
        // An unanswered question cancels the closing. The editor has to be closed here without
        // asking, or the action would not return.
        e.FUkoncitBezDotazu = true;
        e.close();
      }
    });
    Akce(testeditace::TAkce::Oprava);
    EXPECT_EQ(Vyskytu(": Uložit změny ?") - otazekPred, p.otazka ? 1u : 0u) << konzole.str();
    EXPECT_EQ(otevreno, p.zustaloOtevreno);
    // The lock is free after each of the four ways out, whether a save or an unlocking batch
    // released it.
    EXPECT_EQ(Dotaz("SELECT Nazev,BlokovaniEditoru FROM TabTestEditace WHERE ID=2"),
              (Radky{{p.nazevPak, "NULL"}}));
  }
}

TEST_F(EditorOkno, RowLockedByAnotherEditorOpensReadOnly) {
  settings.currentRecordKey = Variant(3);
  SOknem([](TfrmTestEditor& e) {
    EXPECT_EQ(e.windowTitle(), QStringLiteral("Testovací záznam C (pouze ke čtení)"));
    EXPECT_FALSE(e.ButtonOK->isVisible());
    EXPECT_EQ(e.ButtonStorno->text(), QStringLiteral("Zavřít"));
    EXPECT_TRUE(e.ButtonStorno->isDefault());
    e.ButtonStorno->click();
  });
  Akce(testeditace::TAkce::Oprava);
  // A row found locked is neither locked again nor unlocked on closing, so the other editor's
  // value 7 survives.
  EXPECT_EQ(host->batches(), (std::vector<std::string>{Nacteni(3), KlicPrehledu, CteniRozmeru}));
  EXPECT_EQ(Vyskytu(": Uložit změny ?"), 0u);
  EXPECT_EQ(Dotaz("SELECT BlokovaniEditoru FROM TabTestEditace WHERE ID=3"), (Radky{{"7"}}));
}

// The editor opens with the focus in its first data box: a typed letter lands
// there and Enter does not save the record untouched.
TEST_F(EditorOkno, TheEditorOpensWithTheFocusOnTheFirstDataBox) {
  QString focused, kod;
  SOknem([&](TfrmTestEditor& e) {
    QWidget* f = QApplication::focusWidget();
    focused = f ? f->objectName() : QString();
    QTest::keyClicks(f, QStringLiteral("Z"));
    kod = e.FrameObecne->EditKod->text();
    e.FUkoncitBezDotazu = true;
    e.close();
  });
  Akce(testeditace::TAkce::Oprava);
  EXPECT_EQ(focused, QStringLiteral("EditKod"));
  EXPECT_EQ(kod, QStringLiteral("BZ"));
}

// A record locked by another editor takes no typing in any box, and none of
// them is tinted as editable.
TEST_F(EditorOkno, ALockedRecordTakesNoTyping) {
  settings.currentRecordKey = Variant(3);
  QString kod, nazev;
  bool readOnly = false, tinted = true;
  SOknem([&](TfrmTestEditor& e) {
    QLineEdit* k = e.FrameObecne->EditKod;
    k->setFocus();
    QTest::keyClicks(k, QStringLiteral("Z"));
    kod = k->text();
    readOnly = k->isReadOnly();
    tinted = k->palette().color(QPalette::Base) == QApplication::palette().color(QPalette::ToolTipBase);
    e.FrameObecne->EditNazev->setFocus();
    QTest::keyClicks(e.FrameObecne->EditNazev, QStringLiteral("Z"));
    nazev = e.FrameObecne->EditNazev->text();
    e.ButtonStorno->click();
  });
  Akce(testeditace::TAkce::Oprava);
  EXPECT_EQ(kod, QStringLiteral("C"));
  EXPECT_EQ(nazev, QStringLiteral("Třetí"));
  EXPECT_TRUE(readOnly);
  EXPECT_FALSE(tinted);
}

TEST_F(EditorOkno, ValidationRunsThroughTheFrames) {
  // A frame refusing keeps the editor open and saves nothing; an empty code is named in the message.
  SOknem([](TfrmTestEditor& e) {
    // Both frames have to be listed, in page order. A failed ASSERT leaves the callback, and
    // SOknem then closes the window.
    ASSERT_EQ(e.SeznamFrames(), (std::vector<TFramePLG*>{e.FrameObecne, e.FrameMnozstvi}));
    e.FrameObecne->Odmitnout = true;
    Napis(e.FrameObecne->EditNazev, QStringLiteral("odmítnuto"));
    e.ButtonOK->click();
    EXPECT_TRUE(e.isVisible());
    // The first frame stops refusing, so the next refusal can come from the empty code alone.
    e.FrameObecne->Odmitnout = false;
    Napis(e.FrameObecne->EditKod, QString());
    // The second page is opened on purpose: ending on page 0 afterwards shows that the validation
    // switched back to the faulty control.
    e.PageControlEdit->setCurrentIndex(1);
    e.ButtonOK->click();
    EXPECT_TRUE(e.isVisible());
    // The message's control is focused on its own page.
    EXPECT_EQ(e.PageControlEdit->currentIndex(), 0);
    // Frames can refuse cancelling as well. With "no" scripted for the question the window would
    // otherwise close, so its staying open is due to this refusal.
    e.FrameMnozstvi->OdmitnoutStorno = true;
    e.ButtonStorno->click();
    EXPECT_TRUE(e.isVisible());
    e.FUkoncitBezDotazu = true;
    e.close();
  });
  settings.answers.add({"Uložit změny", "no"});
  Akce(testeditace::TAkce::Oprava);
  EXPECT_NE(konzole.str().find("Prázdná nebo chybně zadaná položka Kód !"), std::string::npos) << konzole.str();
  // Several attempts to save and cancel have left the row as it was, with the lock released.
  EXPECT_EQ(Dotaz("SELECT Kod,Nazev,BlokovaniEditoru FROM TabTestEditace WHERE ID=2"), (Radky{{"B", "Druhý", "NULL"}}));
}

TEST_F(EditorOkno, NavigationMovesThroughTheBrowseRows) {
  // Starting on row 1 lets one run cross a free row, a changed row and a row locked by someone
  // else.
  settings.currentRecordKey = Variant(1);
  std::vector<QString> tituly;
  SOknem([&](TfrmTestEditor& e) {
    EXPECT_TRUE(e.A_Next->isEnabled());
    tituly.push_back(e.windowTitle());
    e.A_Next->trigger();  // row 2, locked for this editor
    tituly.push_back(e.windowTitle());
    Napis(e.FrameObecne->EditNazev, QStringLiteral("Změněno"));
    e.A_Next->trigger();  // the change is asked about and saved, then row 3, locked by another editor
    tituly.push_back(e.windowTitle());
    EXPECT_FALSE(e.ButtonOK->isVisible());
    e.A_Next->trigger();  // past the last row: stays on it and the action is disabled
    EXPECT_FALSE(e.A_Next->isEnabled());
    e.A_Prior->trigger();
    tituly.push_back(e.windowTitle());
    e.ButtonStorno->click();
  });
  // One answer is enough: row 2 is left with a change once, and the other moves leave unchanged
  // rows without asking.
  settings.answers.add({"Uložit změny", "yes"});
  Akce(testeditace::TAkce::Oprava);
  EXPECT_EQ(tituly, (std::vector<QString>{QStringLiteral("Testovací záznam A"), QStringLiteral("Testovací záznam B"),
                                          QStringLiteral("Testovací záznam C (pouze ke čtení)"),
                                          QStringLiteral("Testovací záznam B")}));
  // Row 1 is left unchanged and gets an unlocking batch. Row 2 is left with a change, so its
  // UPDATE releases the lock instead. Row 3 is read but neither locked nor unlocked. Returning to
  // row 2 locks it anew, and Storno releases it.
  EXPECT_EQ(host->batches(),
            (std::vector<std::string>{
                Nacteni(1), Zamek(1), KlicPrehledu, CteniRozmeru,
                Odemceni(1), Nacteni(2), Zamek(2),
                "UPDATE TabTestEditace SET \rZmenil=SUSER_SNAME(),\rDatZmeny=GETDATE(),\rBlokovaniEditoru=NULL,\r"
                "Nazev=N'Změněno'\rWHERE ID=2\rSELECT 2",
                Nacteni(3), Nacteni(3), Nacteni(2), Zamek(2), Odemceni(2)}));
  EXPECT_EQ(Dotaz("SELECT ID,Nazev,BlokovaniEditoru FROM TabTestEditace ORDER BY ID"),
            (Radky{{"1", "První", "NULL"}, {"2", "Změněno", "NULL"}, {"3", "Třetí", "7"}}));
}

TEST_F(EditorOkno, SaveRefusedByTheTableKeepsTheEditorOpen) {
  // Pořadí is NOT NULL: the table refuses the save; the message is shown, the editor stays with its data.
  SOknem([](TfrmTestEditor& e) {
    e.PageControlEdit->setCurrentIndex(1);
    // The emptied edit reaches the table as NULL. The frames let it through, so the refusal comes
    // from the database and not from the validation.
    Napis(e.FrameMnozstvi->EditPoradi, QString());
    e.ButtonOK->click();
    EXPECT_TRUE(e.isVisible());
    EXPECT_TRUE(e.ButtonOK->isVisible());
    EXPECT_EQ(e.FrameMnozstvi->EditPoradi->text(), QString());
    // The same window can be saved after the correction; the failed attempt has not ended the
    // editing.
    Napis(e.FrameMnozstvi->EditPoradi, QStringLiteral("12"));
    e.ButtonOK->click();
  });
  Akce(testeditace::TAkce::Oprava);
  EXPECT_NE(konzole.str().find("Chyba"), std::string::npos) << konzole.str();
  EXPECT_EQ(Dotaz("SELECT Poradi,BlokovaniEditoru FROM TabTestEditace WHERE ID=2"), (Radky{{"12", "NULL"}}));
}

// The tab order around the OK button: the hidden edit before it never keeps the focus.
TEST_F(EditorOkno, FocusSkipsTheHiddenEditBeforeOk) {
  SOknem([](TfrmTestEditor& e) {
    // EditPoradi is on the second page and is the last visible control before OK, so both key
    // presses have to cross the hidden edit.
    e.PageControlEdit->setCurrentIndex(1);
    e.FrameMnozstvi->EditPoradi->setFocus();
    QTest::keyClick(e.FrameMnozstvi->EditPoradi, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), e.ButtonOK);
    QTest::keyClick(e.ButtonOK, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), e.FrameMnozstvi->EditPoradi);
    e.ButtonStorno->click();
  });
  Akce(testeditace::TAkce::Oprava);
}

// A stored placement off the work area's left or top edge is pulled onto it;
// one beyond its right or bottom edge keeps the form where it is.
TEST_F(EditorOkno, StoredPlacementOutsideTheWorkAreaIsPulledIn) {
  // The expected positions are computed from the real work area, so the test does not depend on
  // the screen's resolution.
  const QRect oblast = QGuiApplication::primaryScreen()->availableGeometry();
  QPoint stred;
  SOknem([&stred](TfrmTestEditor& e) {
    // A first run without a stored placement records where the form stands by itself; the case
    // beyond the right and bottom edges has to end up there.
    e.miOriginalniVelikostClick();
    stred = e.pos();
    e.ButtonStorno->click();
  });
  Akce(testeditace::TAkce::Oprava);
  struct Pripad {
    const char* nazev;
    int left, top;
    QPoint ocekavana;
  };
  // A left 50 pixels before the edge and a top 40 pixels above it both move to the edge itself. A
  // position 5 and 6 pixels inside is used as stored.
  const Pripad pripady[] = {
      {"BeforeLeftAndTop", oblast.left() - 50, oblast.top() - 40, oblast.topLeft()},
      {"BeyondRightAndBottom", oblast.right() + 10, oblast.bottom() + 10, stred},
      {"Inside", oblast.left() + 5, oblast.top() + 6, oblast.topLeft() + QPoint(5, 6)},
  };
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(p.nazev);
    // The DELETE clears the row of the previous case, which has the same login and form, so that
    // each case reads its own placement.
    Spust("DELETE TabVelikostEditOkna\rINSERT TabVelikostEditOkna(LoginName,FormIdent,FormLeft,FormTop,FormWidth,FormHeight)"
          "VALUES(N'editor',N'TfrmTestEditorTestEditace'," + std::to_string(p.left) + "," + std::to_string(p.top) +
          ",450,380)");
    QPoint pozice;
    SOknem([&pozice](TfrmTestEditor& e) {
      pozice = e.pos();
      // The stored size applies in each case, even where the stored position is not used.
      EXPECT_EQ(e.size(), QSize(450, 380));
      e.ButtonStorno->click();
    });
    Akce(testeditace::TAkce::Oprava);
    EXPECT_EQ(pozice, p.ocekavana);
  }
}

TEST_F(EditorOkno, NavigationIsOffForASingleRowBrowse) {
  // Row 2, the current one, is the single row left, so there is nowhere to move in either
  // direction.
  Spust("DELETE TabTestEditace WHERE ID<>2");
  SOknem([](TfrmTestEditor& e) {
    EXPECT_FALSE(e.A_Prior->isEnabled());
    EXPECT_FALSE(e.A_Next->isEnabled());
    e.ButtonStorno->click();
  });
  Akce(testeditace::TAkce::Oprava);
}

// The window size per login and browse: stored when it differs, read again,
// removed when back at the designed size; other logins' and browses' rows stay.
TEST_F(EditorOkno, WindowSizeIsStoredAndRestoredPerUserAndBrowse) {
  // One row has the same form but another login, the other the same login but another browse.
  // Neither may be read here, and both have to come through the storing and the deleting below
  // unchanged.
  Spust(
      "INSERT TabVelikostEditOkna(LoginName,FormIdent,FormLeft,FormTop,FormWidth,FormHeight,Maximized)"
      "VALUES(N'jiny',N'TfrmTestEditorTestEditace',1,1,700,500,0)\r"
      "INSERT TabVelikostEditOkna(LoginName,FormIdent,FormLeft,FormTop,FormWidth,FormHeight,Maximized)"
      "VALUES(N'editor',N'TfrmTestEditor29',1,1,650,450,0)");
  QSize navrzena;
  SOknem([&](TfrmTestEditor& e) {
    navrzena = e.size();
    EXPECT_FALSE(e.ByloNactenoDB());
    e.move(20, 30);
    e.resize(520, 410);
    e.ButtonStorno->click();
  });
  Akce(testeditace::TAkce::Oprava);
  // Update or insert in a single batch. The INSERT names no LoginName, yet the stored row belongs
  // to "editor", so the table supplies the login.
  const std::string ulozeni =
      std::string("IF EXISTS(SELECT*FROM TabVelikostEditOkna\rWHERE LoginName = SUSER_SNAME() AND FormIdent = ") + Klic +
      ")\rUPDATE TabVelikostEditOkna SET\rFormLeft=20,\rFormTop=30,\rFormWidth=520,\rFormHeight=410,\rMaximized=0\r"
      "WHERE LoginName = SUSER_SNAME() AND FormIdent = " + Klic +
      "\rELSE\rINSERT TabVelikostEditOkna(\rFormIdent, FormLeft, FormTop, FormWidth, FormHeight, Maximized)\r"
      "VALUES(" + Klic + ",20,30,520,410,0)";
  EXPECT_EQ(host->batches().back(), ulozeni);
  const std::string radky =
      "SELECT LoginName,FormIdent,FormLeft,FormTop,FormWidth,FormHeight,CAST(Maximized AS INT) "
      "FROM TabVelikostEditOkna ORDER BY LoginName,FormIdent";
  EXPECT_EQ(Dotaz(radky), (Radky{{"editor", "TfrmTestEditor29", "1", "1", "650", "450", "0"},
                                 {"editor", "TfrmTestEditorTestEditace", "20", "30", "520", "410", "0"},
                                 {"jiny", "TfrmTestEditorTestEditace", "1", "1", "700", "500", "0"}}));

  // Opened again: the stored size; closed maximised: NULL position and size.
  SOknem([&](TfrmTestEditor& e) {
    EXPECT_TRUE(e.ByloNactenoDB());
    EXPECT_EQ(e.pos(), QPoint(20, 30));
    EXPECT_EQ(e.size(), QSize(520, 410));
    e.showMaximized();
    e.ButtonStorno->click();
  });
  Akce(testeditace::TAkce::Oprava);
  // Index 1 follows from the sorting: "TfrmTestEditor29" comes before "TfrmTestEditorTestEditace",
  // and both "editor" rows come before "jiny". A maximised window is stored as a flag without
  // position or size.
  EXPECT_EQ(Dotaz(radky)[1], (std::vector<std::string>{"editor", "TfrmTestEditorTestEditace", "NULL", "NULL", "NULL",
                                                        "NULL", "1"}));

  // Opened maximised, put back to the designed size: the stored row goes.
  SOknem([&](TfrmTestEditor& e) {
    EXPECT_TRUE(e.isMaximized());
    // Also ends the maximised state; the size compared next is the one measured at the very first
    // opening.
    e.miOriginalniVelikostClick();
    EXPECT_EQ(e.size(), navrzena);
    e.ButtonStorno->click();
  });
  Akce(testeditace::TAkce::Oprava);
  // The designed size needs no stored row, so closing deletes it instead of updating it.
  EXPECT_EQ(host->batches().back(),
            std::string("DELETE FROM TabVelikostEditOkna\rWHERE LoginName = SUSER_SNAME() AND FormIdent = ") + Klic);
  EXPECT_EQ(Dotaz(radky).size(), 2u);
}

TEST_F(EditorOkno, UndefinedUserBrowseStopsTheEditorAndLeavesNoLock) {
  // The row is loaded and locked before the browse is looked up, so the failure comes while the
  // lock is held.
  Spust("DELETE TabObecnyPrehled WHERE Cislo=500");
  try {
    Akce(testeditace::TAkce::Oprava);
    FAIL() << "the editor opened without its browse";
  } catch (const EPlgError& e) {
    // An octal escape takes at most three digits, so \001500 is the character 1 followed by the
    // text 500.
    EXPECT_STREQ(e.what(), "Nebyl nalezen def.přehled číslo \001500\001!\r\r\001Je třeba spustit instalaci pluginu!\001");
  }
  // The exception passes out of the action, yet the last batch is the unlocking one; otherwise the
  // row would stay locked with no editor open.
  EXPECT_EQ(host->batches().back(), Odemceni(2));
  EXPECT_EQ(Dotaz("SELECT BlokovaniEditoru FROM TabTestEditace WHERE ID=2"), (Radky{{"NULL"}}));
}

// ---- the lookup connectors of the frames: organisation and stock card

// Organisations and a stock card the rows link to; their keys as SQL text.
class EditorSNapoji : public EditorOkno {
 protected:
  void SetUp() override {
    // The base has to run first, since it creates the tables filled below. It also switches
    // recording on, but the fixture's own SQL does not show up among the host's batches.
    EditorOkno::SetUp();
    Spust("INSERT TabCisOrg(CisloOrg,Nazev,Firma,Stav)VALUES(1001,N'Alfa',N'Alfa s.r.o.',0)\r"
          "INSERT TabCisOrg(CisloOrg,Nazev,Firma,Stav)VALUES(2001,N'Omega',N'Omega a.s.',0)\r"
          "INSERT TabKmenZbozi(SkupZbo,RegCis,Nazev1,MJEvidence)VALUES(N'100',N'0000000042',N'Šroub M8',N'ks')");
    // The keys are read back rather than assumed, because the database assigns them on insert.
    alfa = Dotaz("SELECT ID FROM TabCisOrg WHERE CisloOrg=1001")[0][0];
    omega = Dotaz("SELECT ID FROM TabCisOrg WHERE CisloOrg=2001")[0][0];
    karta = Dotaz("SELECT ID FROM TabKmenZbozi")[0][0];
  }
  // Reads the texts shown in the combos for a known key. The trailing space is part of the
  // expected batch.
  static std::string NaplneniOrg(const std::string& id) {
    return "SELECT CisloOrg,Firma FROM TabCisOrg WHERE ID=" + id + " ";
  }
  // Expected when an organisation is newly chosen, by typing or picking, and absent when an opened
  // row merely shows the one it has. Its columns are a caption, one flag each for Stav 1 and 2,
  // and the notice.
  static std::string BlokaceOrg(const std::string& id) {
    return "SELECT convert(nvarchar(20),X.CisloOrg)+N' '+ISNULL(X.Firma,''), CASE WHEN X.Stav=1 THEN 1 ELSE 0 END, "
           "CASE WHEN X.Stav=2 THEN 1 ELSE 0 END, X.Upozorneni FROM TabCisOrg X WHERE X.ID=" + id;
  }
  // The save when the organisation is the one changed field: the stamp and the unlocking, then
  // IDOrg.
  static std::string Ulozeni(int radek, const std::string& idOrg) {
    const std::string r = std::to_string(radek);
    return "UPDATE TabTestEditace SET \rZmenil=SUSER_SNAME(),\rDatZmeny=GETDATE(),\rBlokovaniEditoru=NULL,\rIDOrg=" +
           idOrg + "\rWHERE ID=" + r + "\rSELECT " + r;
  }
  std::string IdOrgRadku(int radek) {
    return Dotaz("SELECT IDOrg FROM TabTestEditace WHERE ID=" + std::to_string(radek))[0][0];
  }

  std::string alfa, omega, karta;
};

// An opened row shows its organisation and card (also a row locked by another
// editor, whose combos then take no input) and its quantity with the browse's
// three decimals.
TEST_F(EditorSNapoji, TheOpenedRowShowsItsOrganisationAndCard) {
  Spust("UPDATE TabTestEditace SET IDOrg=" + alfa + ",IDKmenZbozi=" + karta + " WHERE ID IN (1,3)");
  // The separator comes from the format settings, so the expected text, such as 1 and 500 around
  // it, holds under any locale.
  const std::string sep = plgFormatCisla().DesetinnyOddelovac;
  const struct {
    int radek;
    bool zamceno;
    std::string mnozstvi;
  } pripady[] = {{1, false, "1" + sep + "500"}, {3, true, "2" + sep + "000"}};
  for (const auto& p : pripady) {
    SCOPED_TRACE(p.radek);
    settings.currentRecordKey = Variant(p.radek);
    // The host keeps recording through both cases, so the comparison starts behind the batches
    // already there.
    const std::size_t pred = host->batches().size();
    SOknem([&p](TfrmTestEditor& e) {
      const auto& o = *e.FrameObecne;
      const auto& m = *e.FrameMnozstvi;
      EXPECT_EQ(o.cbCisloOrg->text(), QStringLiteral("1001"));
      EXPECT_EQ(o.cbFirma->text(), QStringLiteral("Alfa s.r.o."));
      EXPECT_EQ(m.cbSkupZbo->text(), QStringLiteral("100"));
      EXPECT_EQ(m.cbRegCis->text(), QStringLiteral("0000000042"));
      EXPECT_EQ(m.cbNazev1->text(), QStringLiteral("Šroub M8"));
      EXPECT_EQ(m.LabelMJ->text(), QStringLiteral("ks"));
      EXPECT_EQ(o.cbCisloOrg->isReadOnly(), p.zamceno);
      EXPECT_EQ(m.cbNazev1->isReadOnly(), p.zamceno);
      EXPECT_EQ(m.EditMnozstvi->text().toStdString(), p.mnozstvi);
      // The organisation's caption is the column's.
      EXPECT_EQ(o.LabelOrganizace->text(), QStringLiteral("&Organizace:"));
      e.ButtonStorno->click();
    });
    Akce(testeditace::TAkce::Oprava);
    // Built step by step, because the locked row differs in two places: it has no locking batch
    // after the load and no unlocking batch at the end.
    std::vector<std::string> davky{Nacteni(p.radek)};
    if (!p.zamceno) davky.push_back(Zamek(p.radek));
    davky.insert(davky.end(),
                 {KlicPrehledu, CteniRozmeru, NaplneniOrg(alfa),
                  "SELECT SkupZbo,RegCis,Nazev1,MJEvidence FROM TabKmenZbozi WHERE ID=" + karta + " "});
    if (!p.zamceno) davky.push_back(Odemceni(p.radek));
    EXPECT_EQ(std::vector<std::string>(host->batches().begin() + static_cast<std::ptrdiff_t>(pred), host->batches().end()),
              davky);
  }
}

// An organisation number typed and left is looked up; the save writes its key.
TEST_F(EditorSNapoji, ATypedOrganisationNumberIsLookedUpAndSaved) {
  SOknem([](TfrmTestEditor& e) {
    auto& o = *e.FrameObecne;
    o.cbCisloOrg->setFocus();
    // Sent as single key presses, the way a user types; leaving the combo with Tab starts the
    // lookup.
    QTest::keyClicks(o.cbCisloOrg, QStringLiteral("1001"));
    QTest::keyClick(o.cbCisloOrg, Qt::Key_Tab);
    EXPECT_EQ(o.cbFirma->text(), QStringLiteral("Alfa s.r.o."));
    e.ButtonOK->click();
  });
  Akce(testeditace::TAkce::Oprava);
  // The lookup tries the exact number first and the prefix only if that finds nothing. TOP 2 is
  // enough to tell one match from several. The key found is checked, then used to fill the combos,
  // and the save writes it.
  EXPECT_EQ(host->batches(),
            (std::vector<std::string>{
                Nacteni(2), Zamek(2), KlicPrehledu, CteniRozmeru,
                "IF EXISTS(SELECT ID FROM TabCisOrg WHERE CisloOrg=N'1001' ) \r\n"
                "  SELECT TOP 2 ID FROM TabCisOrg WHERE CisloOrg=N'1001'  \r\n"
                " ELSE \r\n"
                "  SELECT TOP 2 ID FROM TabCisOrg WHERE  (LTRIM(CisloOrg) LIKE N'1001%' )   ",
                BlokaceOrg(alfa), NaplneniOrg(alfa), Ulozeni(2, alfa)}));
  EXPECT_EQ(IdOrgRadku(2), alfa);
  EXPECT_TRUE(host->messages().empty());
}

// Ctrl+Del clears the organisation; required, it then refuses the save with
// one warning and the focus on its combo; Ctrl+Enter picks one in the host's
// browse (a scripted answer) and the save stores it.
TEST_F(EditorSNapoji, ClearedRequiredOrganisationRefusesTheSaveUntilOneIsPicked) {
  Spust("UPDATE TabTestEditace SET IDOrg=" + alfa + " WHERE ID=2");
  // Stands in for the user's choice in the host's browse, giving the organisation's number and not
  // its key.
  settings.answers.add({"pick1", "2001"});
  SOknem([this](TfrmTestEditor& e) {
    auto& o = *e.FrameObecne;
    // Set from the callback because the frame and its connector exist only while the window does.
    o.NapojOrg->Povinny = true;
    o.cbCisloOrg->setFocus();
    QTest::keyClick(o.cbCisloOrg, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(o.cbCisloOrg->text().isEmpty());
    EXPECT_TRUE(o.cbFirma->text().isEmpty());
    // Clearing empties the record's field at once, not just the two texts on the screen.
    EXPECT_TRUE(e.Zaznam().Pole("IDOrg")->JeNull());
    const std::size_t davekPred = host->batches().size();
    e.ButtonOK->click();
    EXPECT_TRUE(e.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), o.cbCisloOrg);
    EXPECT_EQ(host->batches().size(), davekPred) << "nothing saved";
    // An ASSERT, because the next lines index the first message.
    ASSERT_EQ(host->messages().size(), 1u);
    EXPECT_EQ(host->messages()[0].kind, "ShowWarning");
    EXPECT_EQ(host->messages()[0].text, "Údaje nejsou korektně zadány.");

    QTest::keyClick(o.cbCisloOrg, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(o.cbCisloOrg->text(), QStringLiteral("2001"));
    EXPECT_EQ(o.cbFirma->text(), QStringLiteral("Omega a.s."));
    e.ButtonOK->click();
  });
  Akce(testeditace::TAkce::Oprava);
  // Neither the clearing nor the refused save leaves a batch. After the pick come the check and
  // the filling for the new key, then the save.
  EXPECT_EQ(host->batches(),
            (std::vector<std::string>{Nacteni(2), Zamek(2), KlicPrehledu, CteniRozmeru, NaplneniOrg(alfa),
                                      BlokaceOrg(omega), NaplneniOrg(omega), Ulozeni(2, omega)}));
  // The event proves that the organisation came from the host's browse and not from a lookup of
  // typed text.
  EXPECT_NE(std::find(host->events().begin(), host->events().end(), "PickFromBrowse 2 CisloOrg="),
            host->events().end());
  EXPECT_EQ(IdOrgRadku(2), omega);
  // Still the one warning from the refused attempt; the second OK adds none.
  EXPECT_EQ(host->messages().size(), 1u);
}

// ---- the form's own setup: captions, accelerators, pages, limits, inherited calls

// An editor of twelve pages with labels of every kind, and overrides that
// forget the inherited call when asked to.
class TfrmPopisky : public TfrmPlgEditor {
 public:
  // The base constructor has finished before the pages and labels exist, so page numbers and
  // accelerators can only come from what CreateEditor does after construction.
  TfrmPopisky(QWidget* o, const ::Vodovi& v, TplgZdrojEditace& z, TplgEditovanyZaznam& d, int maxVyska,
              bool bezInherited)
      : TfrmPlgEditor(o, v, z, d), bezInherited_(bezInherited) {
    setMaximumHeight(maxVyska);
    PageControlEdit->setTabText(0, QStringLiteral("První"));
    for (int i = 2; i <= 12; ++i) PageControlEdit->addTab(new QWidget(PageControlEdit), QStringLiteral("Strana%1").arg(i));
    // Qt parents own the labels and edits; Labely merely keeps the order in which the expected
    // captions are listed. The buddy matters, as a label without one keeps its caption untouched.
    auto popisek = [this](const char* text, int tag) {
      auto* l = new QLabel(QString::fromUtf8(text), TabSheetEdit1);
      l->setBuddy(new QLineEdit(TabSheetEdit1));
      if (tag) l->setProperty("Tag", tag);
      Labely.push_back(l);
    };
    popisek("Název", 0);
    popisek("Nákup", 0);
    popisek("Cena:", 0);
    popisek("Bez dvojtečky", 1);
    bezBuddy = new QLabel(QStringLiteral("Poznámka"), TabSheetEdit1);
    radio = new TDBRadioGroupHe(QStringLiteral("Typ"), TabSheetEdit1);
    check = new TDBCheckBoxHe(QStringLiteral("Oběh"), TabSheetEdit1);
  }
  std::string NazevTridy() const override { return "TfrmPopisky"; }
  // Returns true without the base call, so the validation succeeds and the missing call is the one
  // thing left to report.
  bool Validace() override { return bezInherited_ ? true : TfrmPlgEditor::Validace(); }
  void OpenAllQueries() override {
    if (!bezInherited_) TfrmPlgEditor::OpenAllQueries();
  }

  std::vector<QLabel*> Labely;
  QLabel* bezBuddy;
  TDBRadioGroupHe* radio;
  TDBCheckBoxHe* check;

 private:
  bool bezInherited_;
};

// A data source that knows no attributes and reports no change, so captions come from the labels
// themselves and no database row is involved.
class ZdrojBezAtributu : public TplgZdrojEditace {
 public:
  bool FieldWasChanged(const TPlgPole&) const override { return false; }
  std::optional<TplgPopisAtributu> PopisAtributu(const std::string&) const override { return std::nullopt; }
  void NactiRadekDoZaznamu(const Variant&) override {}
  void ObnovPrehled() override {}
};

TEST_F(EditorOkno, CaptionsPagesAndLimitsOfANewForm) {
  TplgEditovanyZaznam zaznam;
  TplgSloupecZaznamu nazev;
  nazev.Jmeno = "Nazev";
  nazev.Druh = TplgDruhPole::WideString;
  zaznam.PridejPole(nazev);
  ZdrojBezAtributu zdroj;
  auto e = TfrmPlgEditor::CreateEditor<TfrmPopisky>(nullptr, vodovi, zdroj, zaznam, 768, false);
  // N is taken by Název, á is no letter A-Z, k is free; a caption with a colon or Tag 1 gets none.
  const QStringList ocekavane{QStringLiteral("&Název:"), QStringLiteral("Ná&kup:"), QStringLiteral("&Cena:"),
                              QStringLiteral("&Bez dvojtečky")};
  for (std::size_t i = 0; i < e->Labely.size(); ++i) EXPECT_EQ(e->Labely[i]->text(), ocekavane[static_cast<int>(i)]);
  EXPECT_EQ(e->bezBuddy->text(), QStringLiteral("Poznámka"));
  // The group box title gets two spaces on each side along with its accelerator; the check box
  // below gets the accelerator alone.
  EXPECT_EQ(e->radio->title(), QStringLiteral("  &Typ  "));
  EXPECT_EQ(e->check->text(), QStringLiteral("&Oběh"));
  // Nine numbered pages with Alt shortcuts; the tenth keeps its caption.
  EXPECT_EQ(e->PageControlEdit->tabText(0), QStringLiteral("1 - První"));
  EXPECT_EQ(e->PageControlEdit->tabText(8), QStringLiteral("9 - Strana9"));
  EXPECT_EQ(e->PageControlEdit->tabText(9), QStringLiteral("Strana10"));
  EXPECT_NE(e->findChild<QAction*>(QStringLiteral("Alt9")), nullptr);
  EXPECT_EQ(e->findChild<QAction*>(QStringLiteral("Alt10")), nullptr);
  // The shortcuts count from 1 and the page indexes from 0, so Alt3 opens index 2.
  e->findChild<QAction*>(QStringLiteral("Alt3"))->trigger();
  EXPECT_EQ(e->PageControlEdit->currentIndex(), 2);
  // The designed height limit of 768 is removed; other limits stay.
  EXPECT_EQ(e->maximumHeight(), QWIDGETSIZE_MAX);
  EXPECT_EQ(e->maximumWidth(), QWIDGETSIZE_MAX);
  auto s700 = TfrmPlgEditor::CreateEditor<TfrmPopisky>(nullptr, vodovi, zdroj, zaznam, 700, false);
  EXPECT_EQ(s700->maximumHeight(), 700);
  EXPECT_EQ(e->ButtonOK->text(), QStringLiteral("OK"));
  EXPECT_EQ(e->miOriginalniVelikost->text(), QStringLiteral("Původní velikost"));
  EXPECT_EQ(e->tbAkce->text(), QStringLiteral("Akce"));
}

TEST_F(EditorOkno, OverridesWithoutTheInheritedCallAreReported) {
  TplgEditovanyZaznam zaznam;
  TplgSloupecZaznamu nazev;
  nazev.Jmeno = "Nazev";
  nazev.Druh = TplgDruhPole::WideString;
  zaznam.PridejPole(nazev);
  // The record is put into editing first, so that accept() meets a record as it is in a real
  // editor.
  zaznam.ZacniEditaci();
  ZdrojBezAtributu zdroj;
  auto e = TfrmPlgEditor::CreateEditor<TfrmPopisky>(nullptr, vodovi, zdroj, zaznam, 768, true);
  e->show();
  e->accept();
  // A forgotten base call is reported on the console without an exception, so one run can show
  // both messages.
  EXPECT_NE(konzole.str().find("plgEdit - Není voláno inherited v OpenAllQueries!"), std::string::npos);
  EXPECT_NE(konzole.str().find("plgEdit - Není voláno inherited ve Validace!"), std::string::npos);
  // ValidaceCancel is not overridden in this form, so no report may name it.
  EXPECT_EQ(konzole.str().find("ValidaceCancel"), std::string::npos);
}

}  // namespace
