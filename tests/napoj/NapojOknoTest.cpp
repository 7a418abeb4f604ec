// Lookup connectors on a dialog, against the stand-in host: typing a code and
// leaving the combo, picking from the host's browse (scripted and in its
// window), blocked and forbidden rows, clearing, series, validation and
// payroll periods. The batches and messages are the ones the host received.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>
#include <sstream>

#include "framework/NapojZaklad.h"
#include "framework/qt/NapojPlg.h"
#include "framework/qt/plgForm_Korvel.h"
#include "framework/ui/DBEditHE.h"
#include "simhost/SimVodovi.h"
#include "simhost/bridge/TsqlSession.h"
#include "simhost/gui/HostDialogsQt.h"
#include "simhost/schema/HostSchema.h"
#include "testing/HostDatabaze.h"

namespace simhost {
// GoogleTest finds this printer by argument-dependent lookup, so it has to stand in the namespace
// of SimVodovi. PrintToString escapes control characters, which keeps the marks and carriage
// returns of a message visible in a failure report.
void PrintTo(const SimVodovi::Message& z, std::ostream* os) {
  *os << z.kind << ": " << ::testing::PrintToString(z.text);
}
}  // namespace simhost

namespace {

// Every warning and question about a chosen row starts with this heading. The two carriage returns
// end it and show up as one blank line in the host's window.
const std::string kNadpis = "\001\003Upozornění\003\001\r\r";
using Zprava = simhost::SimVodovi::Message;


// Calls `answer` with the first modal widget that appears, once.
void WhenModal(std::function<void(QWidget*)> answer, int triesLeft = 1000) {
  // A modal window blocks its caller in a nested event loop, so this must be called before the
  // action that opens the window; the timer then fires inside that loop. The callback may capture
  // the test's locals by reference only because the test is still on the stack at that moment.
  QTimer::singleShot(10, [answer, triesLeft] {
    if (QWidget* m = QApplication::activeModalWidget()) {
      answer(m);
      return;
    }
    // With the default of 1000 there are 1001 looks, 10 ms apart, so about ten seconds. After that
    // the polling ends silently and the callback is not run.
    if (triesLeft > 0) WhenModal(answer, triesLeft - 1);
  });
}

// The code lists of the tests, on a fresh host database.
class Databaze : public testhost::Databaze {
 public:
  Databaze() {
    // The tables must exist before the rows below go in.
    simhost::CreateHostSchema(session);
    // The rows are chosen for the lookup rules: Stav 1 is blocked, 2 is forbidden, and a filled
    // Upozorneni is a note to show. 2001 and 2002 share the prefix 20, number 0000000042 exists in
    // both series, and the year 1975 tests the century of a two-digit year. DelkaRegCislaZbozi=10
    // sets the length to which short stock numbers are zero-filled.
    Spust(
        "INSERT TabCisOrg(CisloOrg,Nazev,Firma,Stav,Upozorneni)VALUES(1001,N'Alfa',N'Alfa s.r.o.',0,NULL)\r"
        "INSERT TabCisOrg(CisloOrg,Nazev,Firma,Stav,Upozorneni)VALUES(1002,N'Beta',N'Beta a.s.',1,NULL)\r"
        "INSERT TabCisOrg(CisloOrg,Nazev,Firma,Stav,Upozorneni)VALUES(1003,N'Gama',N'Gama v.o.s.',2,NULL)\r"
        "INSERT TabCisOrg(CisloOrg,Nazev,Firma,Stav,Upozorneni)VALUES(1004,N'Delta',N'Delta',0,N'Platí jen zálohově')\r"
        "INSERT TabCisOrg(CisloOrg,Nazev,Firma,Stav)VALUES(2001,N'Omega',N'Omega',0)\r"
        "INSERT TabCisOrg(CisloOrg,Nazev,Firma,Stav)VALUES(2002,N'Sigma',N'Sigma',0)\r"
        "INSERT TabSkupinyZbozi(SkupZbo,Nazev)VALUES(N'100',N'Spojovací materiál')\r"
        "INSERT TabSkupinyZbozi(SkupZbo,Nazev)VALUES(N'200',N'Podložky')\r"
        "INSERT TabKmenZbozi(SkupZbo,RegCis,Nazev1,MJEvidence)VALUES(N'100',N'0000000042',N'Šroub M8',N'ks')\r"
        "INSERT TabKmenZbozi(SkupZbo,RegCis,Nazev1,MJEvidence,Upozorneni)"
        "VALUES(N'100',N'0000000043',N'Matice M8',N'ks',N'Dodávat po 100 ks')\r"
        "INSERT TabKmenZbozi(SkupZbo,RegCis,Nazev1,MJEvidence)VALUES(N'200',N'0000000042',N'Podložka 8',N'ks')\r"
        "INSERT TabMzdObd(Mesic,Rok)VALUES(3,2024)\r"
        "INSERT TabMzdObd(Mesic,Rok)VALUES(1,1975)\r"
        "UPDATE TabHGlob SET DelkaRegCislaZbozi=10, ZarovnaniRegCislaZbozi=2");
  }

  int IdOrg(int cislo) {
    // The inserts do not name the ID, so the tests ask for it by the organisation's number instead
    // of assuming a value.
    return static_cast<int>(Hodnota("SELECT ID FROM TabCisOrg WHERE CisloOrg=" + std::to_string(cislo)).asInt());
  }
};

// A dialog of the maker's base with an organisation and a stock card bound
// to a record, on the stand-in host with the given answers.
class Dialog {
 public:
  // The scripted answers go into the settings before the host is created from them. Without okna
  // the host has no window, and its picks and questions are answered from the script.
  Dialog(Databaze& db, const std::vector<simhost::ScriptedAnswer>& odpovedi, simhost::HostDialogs* okna = nullptr) {
    for (const auto& o : odpovedi) settings.answers.add(o);
    host = simhost::SimVodovi::Create(db.session, settings, simhost::HostConsole{konzole, vstup, false, false, okna});
    vodovi = Vodovi(host.get());
    // The connectors below bind to these two fields by name, so the fields are added before any
    // connector is made.
    zaznam.PridejPole("IDOrg", TTypPole::Cele);
    zaznam.PridejPole("IDZbozi", TTypPole::Cele);
    zdroj = plgZdrojZaznamu(zaznam);
    HGlob().Zapomen();  // each database has its own globals
    form = std::make_unique<TfrmPlgPredek_Korvel>(nullptr, vodovi);
    auto* l = new QVBoxLayout(form.get());
    const auto combo = [&](const char* popisek) {
      auto* c = new TComboEditHE(form.get());
      auto* lbl = new QLabel(QString::fromUtf8(popisek), form.get());
      lbl->setBuddy(c);
      l->addWidget(lbl);
      l->addWidget(c);
      return c;
    };
    // The combos are created in the order in which Tab should visit them; the first test expects
    // the focus to land on cbSkup after the organisation's two combos.
    cbCislo = combo("Číslo&Org:");
    cbFirma = combo("Firma:");
    cbSkup = combo("Skupina:");
    cbReg = combo("Registrační číslo:");
    cbNazev = combo("Název:");
    lblMJ = new QLabel(form.get());
    l->addWidget(lblMJ);
    btnOK = new QPushButton(QStringLiteral("OK"), form.get());
    btnStorno = new QPushButton(QStringLiteral("Storno"), form.get());
    plgOznacStorno(btnStorno);
    l->addWidget(btnOK);
    l->addWidget(btnStorno);
    TNapoj& n = *form->napojovatko;
    // Browse 2 is searched by either combo, and the ID found is written to IDOrg. The callback
    // counts changes of the choice, so a test can tell one change from several.
    org = n.napoj_CisOrgDB(form.get(), 2, "", "Organizace", cbCislo, cbFirma, "IDOrg", &zdroj,
                           [this](TLocalField&) { ++zmenyOrg; });
    // The stock card has three combos and a label for the unit. The series combo narrows the
    // search of the other two, which is why it is treated differently when they are edited.
    zbozi = n.napoj_KmenZboziDB(form.get(), 14, "", "Kmen zboží", cbSkup, cbReg, cbNazev, lblMJ, "IDZbozi", &zdroj,
                                {}, {}, {});
    form->show();
    // Lookups hang on focus changes, and Qt delivers those only to widgets of the active window,
    // so the constructor waits until the form is active.
    QApplication::setActiveWindow(form.get());
    form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // Recording starts last, so batches()[0] is the first batch caused by the test's own action
    // and not one from building the dialog.
    host->RecordBatches(true);
  }
  // The form goes first, while the host, the record and the data source its connectors refer to
  // still exist. The combo, label and button pointers are its children and die with it.
  ~Dialog() { form.reset(); }

  // Types into a combo and leaves it for `kam`.
  void Napis(TComboEditHE* c, const QString& text, QWidget* kam) {
    // The lookup runs when the focus leaves the combo. The focus need not stay on `kam`: a chosen
    // row may move it further on, and a refused one brings it back.
    c->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(c, text);
    kam->setFocus(Qt::TabFocusReason);
  }
  // Reads the bound record and not the controls, so it shows what would be stored.
  Variant Pole(const char* jmeno) { return zaznam.Pole(jmeno)->Hodnota(); }
  bool Udalost(const std::string& u) const {
    // The whole event text must match, including the browse number, the column and the starting
    // text.
    for (const auto& e : host->events())
      if (e == u) return true;
    return false;
  }
  int Vyberu() const {
    int n = 0;
    // rfind with position 0 matches only at the start of the event; each match adds 1, whatever
    // browse was opened.
    for (const auto& e : host->events()) n += e.rfind("PickFromBrowse", 0) == 0;
    return n;
  }

  // Members are destroyed in reverse order, so the settings and the console streams outlive the
  // host, and the host outlives the record, the source and the form.
  simhost::HostSettings settings;
  std::ostringstream konzole;
  std::istringstream vstup;
  ComPtr<simhost::SimVodovi> host;
  Vodovi vodovi;
  TPlgZaznam zaznam;
  TplgDataSource zdroj;
  std::unique_ptr<TfrmPlgPredek_Korvel> form;
  TComboEditHE *cbCislo, *cbFirma, *cbSkup, *cbReg, *cbNazev;
  QLabel* lblMJ;
  QPushButton *btnOK, *btnStorno;
  TObjNapojStandard* org;
  TObjNapojKmenZbozi* zbozi;
  int zmenyOrg = 0;
};

class NapojNaHostu : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so rows added by one test are not seen by
  // another.
  Databaze db;
};

TEST_F(NapojNaHostu, AFoundOrganisationIsChosenThroughTheExactLookupBatch) {
  Dialog d(db, {});
  // The leading blank is deliberate: the batches below search for '1001' without it, and the combo
  // ends up showing the stored number.
  d.Napis(d.cbCislo, QStringLiteral(" 1001"), d.cbFirma);
  EXPECT_EQ(d.Pole("IDOrg").asInt(), db.IdOrg(1001));
  EXPECT_EQ(d.cbCislo->text(), QStringLiteral("1001"));
  EXPECT_EQ(d.cbFirma->text(), QStringLiteral("Alfa s.r.o."));
  EXPECT_EQ(d.zmenyOrg, 1);
  // The focus moved on past the connector's last combo.
  EXPECT_EQ(QApplication::focusWidget(), d.cbSkup);
  EXPECT_TRUE(d.host->messages().empty());
  // One choice takes three batches in this order: find the key, check the row, fill the combos.
  ASSERT_GE(d.host->batches().size(), 3u);
  // An exact match wins over a prefix match, so a full code is found even if longer codes begin
  // with it. TOP 2 is enough to tell a single hit from an ambiguous one.
  EXPECT_EQ(d.host->batches()[0],
            "IF EXISTS(SELECT ID FROM TabCisOrg WHERE CisloOrg=N'1001' ) \r\n"
            "  SELECT TOP 2 ID FROM TabCisOrg WHERE CisloOrg=N'1001'  \r\n"
            " ELSE \r\n"
            "  SELECT TOP 2 ID FROM TabCisOrg WHERE  (LTRIM(CisloOrg) LIKE N'1001%' )   ");
  const std::string id = std::to_string(db.IdOrg(1001));
  // The columns are the text for messages, the blocked flag, the forbidden flag and the note. For
  // 1002, with Stav 1, the flags are 1 and 0; for 1003, with Stav 2, they are 0 and 1.
  EXPECT_EQ(d.host->batches()[1],
            "SELECT convert(nvarchar(20),X.CisloOrg)+N' '+ISNULL(X.Firma,''), CASE WHEN X.Stav=1 THEN 1 ELSE 0 END, "
            "CASE WHEN X.Stav=2 THEN 1 ELSE 0 END, X.Upozorneni FROM TabCisOrg X WHERE X.ID=" + id);
  EXPECT_EQ(d.host->batches()[2], "SELECT CisloOrg,Firma FROM TabCisOrg WHERE ID=" + id + " ");
}

TEST_F(NapojNaHostu, LeavingACodeLooksItUpAndOnlyTheRulesOfTheListDecide) {
  struct Pripad {
    const char* popis;
    QString napsano;
    std::vector<simhost::ScriptedAnswer> odpovedi;
    int vybranaOrg;  // 0: no key
    std::vector<Zprava> zpravy;
    std::string vyber;  // the pick the host was asked for; empty: none
  };
  const std::string otazka = "\r\rPřesto vybrat ?";
  // For "20" no number is equal, but the prefix search returns 2001 and 2002, so the user has to
  // pick. A blocked row asks a question, a forbidden one is refused outright, and a note alone
  // does not stop the choice.
  const std::vector<Pripad> pripady = {
      {"nothing matches: the pick opens with the typed text", "999", {{"pick1", "storno"}}, 0, {},
       "PickFromBrowse 2 CisloOrg=999"},
      {"two rows match the prefix: the pick opens", "20", {{"pick1", "2002"}}, 2002, {},
       "PickFromBrowse 2 CisloOrg=20"},
      {"blocked, refused on No", "1002", {{"ask1", "no"}}, 0,
       {{"AskYesNo", kNadpis + "1002 Beta a.s.\r\rVybraná organizace je blokovaná." + otazka}}, ""},
      {"blocked, taken on Yes", "1002", {{"ask1", "yes"}}, 1002,
       {{"AskYesNo", kNadpis + "1002 Beta a.s.\r\rVybraná organizace je blokovaná." + otazka}}, ""},
      {"forbidden: a message and no question", "1003", {}, 0,
       {{"ShowWarning", kNadpis + "1003 Gama v.o.s.\r\rVybraná organizace je zakázána."}}, ""},
      {"a note is shown and the row accepted", "1004", {}, 1004,
       {{"ShowWarning", kNadpis + "1004 Delta\r\rPlatí jen zálohově"}}, ""},
  };
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(p.popis);
    // A new host for each case starts with no messages or events and numbers its picks and
    // questions from 1 again, which pick1 and ask1 rely on.
    Dialog d(db, p.odpovedi);
    d.Napis(d.cbCislo, p.napsano, d.cbFirma);
    if (p.vybranaOrg) {
      EXPECT_EQ(d.Pole("IDOrg").asInt(), db.IdOrg(p.vybranaOrg));
      EXPECT_EQ(d.cbCislo->text().toStdString(), std::to_string(p.vybranaOrg));
    } else {
      EXPECT_TRUE(d.Pole("IDOrg").isNullOrEmpty());
      // The typed text stays for the user to correct, and so does the focus.
      EXPECT_EQ(d.cbCislo->text(), p.napsano);
      EXPECT_EQ(QApplication::focusWidget(), d.cbCislo);
    }
    // The complete list is compared, so an empty expectation also proves that no message appeared.
    EXPECT_EQ(d.host->messages(), p.zpravy);
    if (p.vyber.empty())
      EXPECT_EQ(d.Vyberu(), 0);
    else
      EXPECT_TRUE(d.Udalost(p.vyber)) << ::testing::PrintToString(d.host->events());
  }
}

TEST_F(NapojNaHostu, CtrlEnterPicksInTheHostsBrowseWindowStartingAtTheTypedText) {
  simhost::HostDialogsQt okna(nullptr, {});
  Dialog d(db, {}, &okna);
  QString zacatek;
  // The answer is registered before the key press, because keyClick does not return until the
  // browse window is closed.
  WhenModal([&](QWidget* m) {
    auto* radky = m->findChild<QTableWidget*>(QStringLiteral("Radky"));
    ASSERT_NE(radky, nullptr);
    // Read before the selection is moved: the browse should open on the first number starting with
    // 20, which is 2001. The test then picks 1001 to show that the start does not limit the
    // choice.
    zacatek = radky->item(radky->currentRow(), 1)->text();  // CisloOrg is the table's second column
    for (int r = 0; r < radky->rowCount(); ++r)
      if (radky->item(r, 1)->text() == QStringLiteral("1001")) radky->setCurrentCell(r, 1);
    m->findChild<QPushButton*>(QStringLiteral("Vybrat"))->click();
  });
  d.cbCislo->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(d.cbCislo, QStringLiteral("20"));
  QTest::keyClick(d.cbCislo, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(zacatek, QStringLiteral("2001"));
  EXPECT_EQ(d.Pole("IDOrg").asInt(), db.IdOrg(1001));
  EXPECT_EQ(d.cbFirma->text(), QStringLiteral("Alfa s.r.o."));
  // The event holds the typed text, not the number that was finally picked.
  EXPECT_TRUE(d.Udalost("PickFromBrowse 2 CisloOrg=20"));
}

// The blocking warning in the host's window: the heading "Upozornění" is shown
// emphasised, and the host's marks around it (characters 1 and 3) are not shown.
TEST_F(NapojNaHostu, TheBlockingWarningShowsItsHeadingWithoutTheMarks) {
  simhost::HostDialogsQt okna(nullptr, {});
  Dialog d(db, {}, &okna);
  QString text, shown;
  WhenModal([&](QWidget* m) {
    auto* box = qobject_cast<QMessageBox*>(m);
    ASSERT_NE(box, nullptr);
    text = box->text();
    // The box's own label carries the same markup as text(). Turning it into plain text gives what
    // the user reads, with the line breaks as newlines.
    for (QLabel* l : box->findChildren<QLabel*>())
      if (l->text() == text) {
        QTextDocument doc;
        doc.setHtml(l->text());
        shown = doc.toPlainText();
      }
    // Closing the box lets the focus change that opened it finish, so Napis can return.
    box->accept();
  });
  d.Napis(d.cbCislo, QStringLiteral("1003"), d.cbFirma);
  EXPECT_EQ(shown, QStringLiteral("Upozornění\n\n1003 Gama v.o.s.\n\nVybraná organizace je zakázána."));
  EXPECT_FALSE(text.contains(QChar(3))) << text.toStdString();
  EXPECT_TRUE(text.startsWith(QStringLiteral("<b><u>Upozornění</u></b>"))) << text.toStdString();
}

// "Hledat" of the host's pick list finds a buyer by name in a list that shows
// numbers: any column holding the text keeps its row.
TEST_F(NapojNaHostu, ThePickListFindsARowByAnyOfItsColumns) {
  simhost::HostDialogsQt okna(nullptr, {});
  Dialog d(db, {}, &okna);
  QStringList shown;
  WhenModal([&](QWidget* m) {
    auto* hledat = m->findChild<QLineEdit*>(QStringLiteral("Hledat"));
    auto* radky = m->findChild<QTableWidget*>(QStringLiteral("Radky"));
    ASSERT_NE(hledat, nullptr);
    hledat->setFocus();
    // Typed in lower case although the stored name is "Alfa s.r.o.", so the search must ignore
    // case.
    QTest::keyClicks(hledat, QStringLiteral("alfa s.r"));
    // Rows that do not match are hidden and not removed, so rowCount stays the same and visibility
    // has to be asked row by row.
    for (int r = 0; r < radky->rowCount(); ++r)
      if (!radky->isRowHidden(r)) shown << radky->item(r, 1)->text();
    // No row is selected here, so the search itself must have moved the current row to the match.
    m->findChild<QPushButton*>(QStringLiteral("Vybrat"))->click();
  });
  d.cbCislo->setFocus(Qt::TabFocusReason);
  QTest::keyClick(d.cbCislo, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(shown, QStringList{QStringLiteral("1001")});
  EXPECT_EQ(d.Pole("IDOrg").asInt(), db.IdOrg(1001));
}

// A long name filled into the connector's name box shows its beginning, also
// when the focus has just moved into that box.
TEST_F(NapojNaHostu, ALongNameShowsItsBeginning) {
  db.Spust("INSERT TabCisOrg(CisloOrg,Nazev,Firma,Stav)VALUES(3001,N'ALIS',"
           "N'Automotive Lighting and Interior Systems Bohemia s.r.o.',0)");
  Dialog d(db, {});
  // The box is made too narrow for the name; otherwise its beginning would show wherever the
  // cursor stood.
  d.cbFirma->setFixedWidth(120);
  d.Napis(d.cbCislo, QStringLiteral("3001"), d.cbFirma);
  ASSERT_EQ(d.cbFirma->text(), QStringLiteral("Automotive Lighting and Interior Systems Bohemia s.r.o."));
  EXPECT_EQ(d.cbFirma->cursorPosition(), 0);
}

TEST_F(NapojNaHostu, ScriptedPickByTheShownColumnAndCtrlDelClearsTheChoice) {
  // The pick starts from the name combo, so the scripted value is compared with Firma and not with
  // the number.
  Dialog d(db, {{"pick1", "Delta"}});
  d.cbFirma->setFocus(Qt::TabFocusReason);
  QTest::keyClick(d.cbFirma, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_TRUE(d.Udalost("PickFromBrowse 2 Firma="));
  EXPECT_EQ(d.Pole("IDOrg").asInt(), db.IdOrg(1004));
  EXPECT_EQ(d.cbCislo->text(), QStringLiteral("1004"));
  // The picked row went through the same check: its note was shown.
  ASSERT_EQ(d.host->messages().size(), 1u);
  EXPECT_EQ(d.host->messages()[0].text, kNadpis + "1004 Delta\r\rPlatí jen zálohově");
  // Remembered so that the clearing below can be shown to report exactly one change, although it
  // empties two combos and the key.
  const int zmeny = d.zmenyOrg;

  d.cbCislo->setFocus(Qt::TabFocusReason);
  QTest::keyClick(d.cbCislo, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_TRUE(d.cbCislo->text().isEmpty());
  EXPECT_TRUE(d.cbFirma->text().isEmpty());
  EXPECT_TRUE(d.Pole("IDOrg").isNullOrEmpty());
  EXPECT_EQ(d.zmenyOrg, zmeny + 1);
  // The hint names the keys once the user changed the text.
  EXPECT_NE(d.cbCislo->toolTip().indexOf(QStringLiteral("Návazný číselník = ")), -1);
  EXPECT_NE(d.cbCislo->toolTip().indexOf(QStringLiteral("Vymazat = ")), -1);
}

TEST_F(NapojNaHostu, EditingOneComboClearsTheOthersButTheSeriesStays) {
  Dialog d(db, {});
  // The number alone is ambiguous, since both series have a 0000000042.
  const int id = static_cast<int>(db.Hodnota("SELECT ID FROM TabKmenZbozi WHERE RegCis=N'0000000042' AND "
                                             "SkupZbo=N'100'").asInt());
  // Setting the record directly bypasses the controls; UpdateAndNaplnAll then has to bring them in
  // line with it.
  d.zaznam.Pole("IDZbozi")->NastavHodnotu(Variant(id));
  d.zaznam.Pole("IDOrg")->NastavHodnotu(Variant(db.IdOrg(1001)));
  d.form->napojovatko->UpdateAndNaplnAll(true, false, false);
  EXPECT_EQ(d.cbSkup->text(), QStringLiteral("100"));
  EXPECT_EQ(d.cbReg->text(), QStringLiteral("0000000042"));
  EXPECT_EQ(d.cbNazev->text(), QStringLiteral("Šroub M8"));
  EXPECT_EQ(d.lblMJ->text(), QStringLiteral("ks"));

  // Keys go straight to the combos: leaving one with an unknown name would look it up.
  QTest::keyClick(d.cbNazev, Qt::Key_X);
  EXPECT_EQ(d.cbSkup->text(), QStringLiteral("100"));
  EXPECT_TRUE(d.cbReg->text().isEmpty());
  EXPECT_TRUE(d.lblMJ->text().isEmpty());
  EXPECT_TRUE(d.Pole("IDZbozi").isNullOrEmpty());

  // Without a series every other combo is cleared.
  QTest::keyClick(d.cbFirma, Qt::Key_X);
  EXPECT_TRUE(d.cbCislo->text().isEmpty());
  EXPECT_TRUE(d.Pole("IDOrg").isNullOrEmpty());

  // A stored 0 is no value: the controls are empty.
  d.zaznam.Pole("IDOrg")->NastavHodnotu(Variant(0));
  // The leftover text makes sure the empty combo below is the result of the update and not of its
  // earlier state.
  d.cbCislo->setText(QStringLiteral("x"));
  d.form->napojovatko->UpdateAndNaplnAll(true, false, false);
  EXPECT_TRUE(d.cbCislo->text().isEmpty());
  EXPECT_TRUE(d.cbFirma->text().isEmpty());
}

TEST_F(NapojNaHostu, AShortCodeIsZeroFilledAndLookedUpWithinTheSeries) {
  Dialog d(db, {});
  d.Napis(d.cbSkup, QStringLiteral("100"), d.cbReg);
  EXPECT_EQ(d.cbSkup->text(), QStringLiteral("100"));
  // Leaving the series combo may already have sent batches, so the number's lookup is found by its
  // position after them.
  const size_t pred = d.host->batches().size();
  d.Napis(d.cbReg, QStringLiteral("43"), d.cbNazev);
  ASSERT_GT(d.host->batches().size(), pred);
  std::string prefix = " (LTRIM(RegCis) LIKE N'43%' ";
  // A stored number has ten digits and "43" has two, so up to eight zeros may precede it. The
  // conditions run from '43%' through '043%' to '0000000043%'.
  for (int k = 1; k <= 8; ++k) prefix += " OR LTRIM(RegCis) LIKE N'" + std::string(k, '0') + "43%' ";
  prefix += ") ";
  const std::string serie = " AND TabKmenZbozi.SkupZbo=N'100'";
  // The series condition stands in all three searches; without it a number used in several series
  // could return the wrong card.
  EXPECT_EQ(d.host->batches()[pred],
            "IF EXISTS(SELECT ID FROM TabKmenZbozi WHERE RegCis=N'0000000043' " + serie + ") \r\n" +
                "  SELECT TOP 2 ID FROM TabKmenZbozi WHERE RegCis=N'0000000043' " + serie + " \r\n" +
                " ELSE \r\n" + "  SELECT TOP 2 ID FROM TabKmenZbozi WHERE " + prefix + " " + serie + " ");
  EXPECT_EQ(d.cbReg->text(), QStringLiteral("0000000043"));
  EXPECT_EQ(d.cbNazev->text(), QStringLiteral("Matice M8"));
  // Not blocked, but the card's note is shown; the card is taken.
  ASSERT_EQ(d.host->messages().size(), 1u);
  EXPECT_EQ(d.host->messages()[0], (Zprava{"ShowWarning", kNadpis + "100 0000000043 Matice M8\r\rDodávat po 100 ks"}));
  EXPECT_FALSE(d.Pole("IDZbozi").isNullOrEmpty());
}

TEST_F(NapojNaHostu, ClosingWithStornoOpensNoBrowse) {
  Dialog d(db, {});
  d.cbCislo->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(d.cbCislo, QStringLiteral("999"));
  // The same unknown code opens the pick when it is left for another combo; leaving it for the
  // button marked as Storno must not.
  QTest::mouseClick(d.btnStorno, Qt::LeftButton);
  EXPECT_EQ(d.Vyberu(), 0);
  EXPECT_TRUE(d.Pole("IDOrg").isNullOrEmpty());
}

TEST_F(NapojNaHostu, ValidationFailsOnceOnAnUnknownCodeAndFocusesIt) {
  // Validation looks the code up and the pick is cancelled, so the connector stays without a key.
  Dialog d(db, {{"pick1", "storno"}});
  d.cbCislo->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(d.cbCislo, QStringLiteral("999"));
  // The focus is still in the combo, so no lookup has run yet and Validace has to start it itself.
  EXPECT_FALSE(d.form->Validace(d.btnOK));
  EXPECT_EQ(d.host->messages(), (std::vector<Zprava>{{"ShowWarning", "Údaje nejsou korektně zadány."}}));
  EXPECT_EQ(QApplication::focusWidget(), d.cbCislo);
  // Emptied, the connector is simply not filled in.
  d.cbCislo->clear();
  EXPECT_TRUE(d.form->napojovatko->AllDataOK());
}

TEST_F(NapojNaHostu, APayrollPeriodIsLookedUpByMonthAndYear) {
  struct Pripad {
    QString text;
    int mesic, rok;
  };
  // The texts as the mask takes them: "03 \ 24  " and, with the month left blank, "   \ 75  ".
  for (const Pripad& p : {Pripad{QStringLiteral("03 \\ 24"), 3, 2024}, Pripad{QStringLiteral(" \\ 75"), 1, 1975}}) {
    SCOPED_TRACE(p.text.toStdString());
    Dialog d(db, {});
    auto* cb = new TComboEditHE(d.form.get());
    d.form->layout()->addWidget(cb);
    cb->show();
    // The key goes to a free-standing field here instead of the dialog's record.
    TLocalField obdobi(Variant::null(), false, {});
    TObjectMzdObd* mzd = d.form->napojovatko->napoj_MzdObdFr(d.form.get(), 60, "", "Období", cb, &obdobi);
    EXPECT_EQ(mzd->Combo->Text(), QString::fromLatin1(TObjectMzdObd::kPrazdnyText));
    cb->setFocus(Qt::TabFocusReason);
    // The text is set at once and not typed key by key; leaving the combo then starts the lookup.
    cb->setText(p.text);
    d.btnOK->setFocus(Qt::TabFocusReason);
    const std::string hledani = "SELECT TOP 2 IdObdobi FROM TabMzdObd WHERE Mesic=" + std::to_string(p.mesic) +
                                " AND Rok=" + std::to_string(p.rok) + " ";
    ASSERT_FALSE(d.host->batches().empty());
    EXPECT_EQ(d.host->batches()[0], hledani);
    EXPECT_EQ(obdobi.AsInteger(),
              db.Hodnota("SELECT IdObdobi FROM TabMzdObd WHERE Mesic=" + std::to_string(p.mesic)).asInt());
    // obdobi is destroyed before the dialog, so the connectors that point to it are dropped first.
    d.form->napojovatko->ClearSeznam();
  }
}

}  // namespace

namespace {

// The stand-in host's pick without a window: the connector's filter narrows
// the rows, a scripted value names a row, and nothing is guessed.
TEST_F(NapojNaHostu, TheHostPicksOnlyAmongTheFilteredRowsOfAKnownBrowse) {
  simhost::HostSettings settings;
  // The number after "pick" is the order of the pick within this host. The third has no answer on
  // purpose.
  for (const auto& a : simhost::ParseAnswerOption("pick1=1002,pick2=Omega,pick4=storno")) settings.answers.add(a);
  std::ostringstream konzole;
  std::istringstream vstup;
  auto host = simhost::SimVodovi::Create(db.session, settings, simhost::HostConsole{konzole, vstup});
  Vodovi v(host.get());
  Variant start, klic;
  try {
    // 1002 has Stav 1, so the filter removes it. The scripted value is then an error that names
    // the pick, not a reason to take another row.
    v.PickFromBrowse(2, "CisloOrg", "ID", start, klic, "TabCisOrg.Stav=0", "", false, false, false, 1);
    ADD_FAILURE() << "a blocked organisation is not in the filtered browse";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Výběr 1: řádek '1002' v přehledu 2 není.");
  }
  // The failed pick still used up number 1, so the next call takes pick2. start goes in as the
  // starting text and comes back as the picked row's value in the shown column.
  start = Variant(std::string("O"));
  klic = Variant::null();
  ASSERT_TRUE(v.PickFromBrowse(2, "Firma", "ID", start, klic, "", "", false, false, false, 1));
  EXPECT_EQ(start.asText(), "Omega");
  EXPECT_EQ(klic.asInt(), db.IdOrg(2001));

  // Without a scripted answer the pick counts as cancelled, is added to safeDefaultAnswers, and
  // the console prints the option that would answer it.
  EXPECT_FALSE(v.PickFromBrowse(2, "CisloOrg", "ID", start, klic, "", "", false, false, false, 1));
  EXPECT_EQ(settings.safeDefaultAnswers, 1);
  EXPECT_NE(konzole.str().find("--answer pick3=HODNOTA"), std::string::npos) << konzole.str();
  // pick4 is cancelled by the script, so the count of defaults stays at 1.
  EXPECT_FALSE(v.PickFromBrowse(2, "CisloOrg", "ID", start, klic, "", "", false, false, false, 1));
  EXPECT_EQ(settings.safeDefaultAnswers, 1);

  try {
    v.PickFromBrowse(999, "Kod", "", start, klic, "", "", false, false, false, 1);
    ADD_FAILURE() << "an unknown browse";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Přehled 999 není znám.");
  }
}

}  // namespace

namespace {

TEST_F(NapojNaHostu, AFailingHostCallEndsTheStepWithTheHostsMessage) {
  Dialog d(db, {});
  auto* cb = new TComboEditHE(d.form.get());
  d.form->layout()->addWidget(cb);
  cb->show();
  TLocalField klic(Variant::null(), false, {});
  // No organisation has the number 999, so leaving the combo goes on to the pick, and that throws
  // because browse 999 is unknown.
  d.form->napojovatko->napoj_CisOrgFr(d.form.get(), 999, "", "", cb, nullptr, &klic);
  d.Napis(cb, QStringLiteral("999"), d.btnOK);
  // The exception does not escape from the focus change; its text reaches the user as one error
  // message.
  EXPECT_EQ(d.host->messages(), (std::vector<Zprava>{{"ShowError", "Přehled 999 není znám."}}));
  EXPECT_TRUE(klic.isNull());
  d.form->napojovatko->ClearSeznam();
}

}  // namespace

namespace {

// A record that cannot be modified gives its combos the no-input look, and
// neither typing keys nor Ctrl+Del change the chosen row.
TEST_F(NapojNaHostu, AReadOnlyRecordShowsAndKeepsItsChoice) {
  Dialog d(db, {});
  bool lze = false;
  // The connectors hold a pointer to this source, so a condition set after they were made still
  // applies, and changing lze takes effect at the next update.
  d.zdroj.LzeModifikovat = [&lze] { return lze; };
  d.zaznam.Pole("IDOrg")->NastavHodnotu(Variant(db.IdOrg(1001)));
  d.form->napojovatko->UpdateAndNaplnAll(true, false, false);
  EXPECT_TRUE(d.org->IsRO());
  EXPECT_TRUE(d.cbCislo->isReadOnly());
  // A read-only combo takes the background of the form, which is how the user sees that it accepts
  // no input.
  EXPECT_EQ(d.cbCislo->palette().color(QPalette::Base), d.form->palette().color(QPalette::Window));
  QTest::keyClick(d.cbCislo, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(d.cbCislo->text(), QStringLiteral("1001"));
  EXPECT_EQ(d.Pole("IDOrg").asInt(), db.IdOrg(1001));

  lze = true;
  d.form->napojovatko->UpdateAll(true, false);
  EXPECT_FALSE(d.org->IsRO());
  EXPECT_FALSE(d.cbCislo->isReadOnly());
  // A combo the form itself made read-only stays so.
  d.org->ComboX[1]->SetReadOnly(true);
  d.form->napojovatko->UpdateAll(true, false);
  EXPECT_TRUE(d.cbFirma->isReadOnly());
  EXPECT_FALSE(d.cbCislo->isReadOnly());
}

}  // namespace
