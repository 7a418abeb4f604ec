// The installation: registers its steps, runs them with the gauge and the
// step markers, records the version in TabPluginInfo (ZmenyOK 0 while it
// works, 1 after a complete run) and writes the journal entries.
#include "plugin/plgInstalace.h"

#include <iostream>

#include "framework/plgAlterAutoImport.h"
#include "framework/plgAlterAutomaticky.h"
#include "framework/plgAlterForm.h"
#include "framework/plgAlterZurnal.h"
#include "host/PlgError.h"
#include "plugin/plgAkce.h"
#include "plugin/plgInicializace.h"
#include "framework/plgFormat.h"
#include "framework/plgHeadless.h"
#include "plugin/plgInstalaceSql.h"
#include "plugin/plgKonfig.h"
#include "plugin/plgKontrolaVerzi.h"
#include "framework/plgVerze.h"

namespace {

// Remembers the command -3 for AutomatickaInstalace while the window lives.
class PrikazInstalace {
 public:
  explicit PrikazInstalace(bool automaticka) { plgNastavInstalaciPrikazem3(automaticka); }
  ~PrikazInstalace() { plgNastavInstalaciPrikazem3(false); }
  PrikazInstalace(const PrikazInstalace&) = delete;
  PrikazInstalace& operator=(const PrikazInstalace&) = delete;
};

class KonzolovyView : public TplgInstalaceView {
 public:
  explicit KonzolovyView(std::ostream& out) : out_(out) {}
  void Zobraz(const std::string& titulek) override {
    if (plgKonzoleRozsah() != plgKonzole::Ticha) out_ << "=== " << titulek << " ===\n" << std::flush;
  }
  void CoTestuji(const std::string& text) override {
    // Quiet: only the last step, which tells how the installation ended.
    if (plgKonzoleRozsah() == plgKonzole::Ticha && pozice_ < maximum_) return;
    out_ << "[" << pozice_ << "/" << maximum_ << "] " << text << "\n" << std::flush;
  }
  void Ukazatel(int pozice, int maximum) override {
    pozice_ = pozice;
    maximum_ = maximum;
  }

 private:
  std::ostream& out_;
  int pozice_ = 0, maximum_ = 0;
};

TplgInstalaceViewFactory g_instalaceViewFactory = nullptr;

}  // namespace

int TplgInstalaceView::Modalne(TfrmInstalace& okno) { return okno.bOKClick() ? mrOk : mrCancel; }

void SetInstalaceViewFactory(TplgInstalaceViewFactory factory) { g_instalaceViewFactory = factory; }

void AutomatickyImport(const Vodovi& vodovi, TplgAutoImportView* view) {
  AutomatickyImport(vodovi, view ? *view : plgAutoImportView(), plgSlozkaAutoImportu(), plgLegislativa(),
                    PluginKonfig());
}

std::unique_ptr<TplgInstalaceView> plgKonzolovyInstalaceView(std::ostream& out) {
  return std::make_unique<KonzolovyView>(out);
}

int TfrmInstalace::ShowModalEx(const Vodovi& vodovi, bool automaticka) {
  if (g_instalaceViewFactory)
    if (std::unique_ptr<TplgInstalaceView> view = g_instalaceViewFactory())
      return ShowModalEx(vodovi, automaticka, *view);
  KonzolovyView view(std::cout);
  return ShowModalEx(vodovi, automaticka, view);
}

int TfrmInstalace::ShowModalEx(const Vodovi& vodovi, bool automaticka, TplgInstalaceView& view,
                               const TplgDefiniceInstalace& definice) {
  PrikazInstalace prikaz(automaticka);
  TfrmInstalace okno(vodovi, view, definice);
  {
    HeQuery q = vodovi.OpenQuery("SELECT Legislativa FROM TabHGlob");
    if (!q.AtEnd()) okno.FLegislativa = static_cast<int>(q.FieldValueAt(0).asInt());
  }
  okno.PridejKrok(20, &TfrmInstalace::Krok01_ZmenoveSkripty);
  okno.PridejKrok(111, &TfrmInstalace::Krok02_ExtAtributy);
  okno.PridejKrok(21, &TfrmInstalace::Krok03_Tabulky);
  okno.PridejKrok(22, &TfrmInstalace::Krok04_Atributy);
  okno.PridejKrok(23, &TfrmInstalace::Krok05_UnikatniKlice);
  okno.PridejKrok(24, &TfrmInstalace::Krok06_IntegritniOmezeni);
  okno.PridejKrok(25, &TfrmInstalace::Krok07_CiziKlice);
  okno.PridejKrok(27, &TfrmInstalace::Krok08_Triggery);
  okno.PridejKrok(28, &TfrmInstalace::Krok09_Indexy);
  okno.PridejKrok(29, &TfrmInstalace::Krok10_PrehledyAkce);
  okno.PridejKrok(26, &TfrmInstalace::Krok11_UlozeneProcedury);
  okno.PridejKrok(133, &TfrmInstalace::Krok12_UzivatelskeFunkce);
  view.Zobraz(okno.Titulek());
  // Without a window to press, the console starts the installation at once;
  // the change windows still ask before anything is changed.
  return view.Modalne(okno);
}

TfrmInstalace::TfrmInstalace(const Vodovi& vodovi, TplgInstalaceView& view, const TplgDefiniceInstalace& definice)
    : FVodovi(vodovi), FView(view), FDefinice(definice) {
  FTitulek = plgFormat(plgTxt(18), {PluginKonfig().PluginVerejneJmeno(), sqVerzeSUnicode(PluginKonfig())});
}

void TfrmInstalace::PridejKrok(TplgTxt nazev, TAkce akce) {
  if (FKroky.size() >= MaxKroku) throw EPlgError("Chybny pocet kroku !!");
  FKroky.push_back(TplgKrokKontroly{plgTxt(nazev), akce});
}

void TfrmInstalace::NastavLabel(const std::string& text) {
  FLabelCoTestuji = text;
  FView.CoTestuji(text);
}

void TfrmInstalace::Posun() {
  ++FPozice;
  FView.Ukazatel(FPozice, FMaximum);
}

std::string TfrmInstalace::VerzeText() const { return VerzeCtyrdilna(plgVerzePluginu); }

bool TfrmInstalace::ProLegislativu(const TplgLegislativa& l) const {
  return l.none() || (FLegislativa >= 0 && FLegislativa < 256 && l.test(static_cast<std::size_t>(FLegislativa)));
}

void TfrmInstalace::RegisterPluginInfo(const std::string& verze, bool zmenyOK) {
  FVodovi.RunSQL(plgRegisterPluginInfoSql(verze, zmenyOK));
}

bool TfrmInstalace::SpustKrok(std::size_t i) {
  const TplgKrokKontroly& k = FKroky.at(i);
  Posun();
  NastavLabel(k.nazev);
  FVodovi.RunSQL("/* " + k.nazev + " */");
  return (this->*k.akce)();
}

bool TfrmInstalace::SpustRozsah(std::size_t od, std::size_t po) {
  const bool prepinat = FDatabaze.size() > 1;
  bool ok = true;
  for (std::size_t i = od; ok && i <= po && i < FKroky.size(); ++i)
    for (const std::string& db : FDatabaze) {
      if (prepinat) FVodovi.RunSQL("USE " + plgHranate(db));
      if (!SpustKrok(i)) {
        ok = false;
        break;
      }
    }
  if (prepinat) FVodovi.RunSQL("USE " + plgHranate(FAktDB));
  // The checker's final confirmation would show the collected structure
  // changes here; with no own objects nothing is ever collected.
  return ok;
}

void TfrmInstalace::Ukonci() {
  if (!FPracuji) return;
  FPracuji = false;
  FView.PraceSkoncila();
}

bool TfrmInstalace::bOKClick() {
  FPracuji = true;
  TplgInstalaceGUIDu guidy;  // the duplicate check of the registration scripts
  struct Konec {
    TfrmInstalace& okno;
    ~Konec() { okno.Ukonci(); }
  } konec{*this};

  const TPluginKonfigBase& k = PluginKonfig();
  FAktVerze = plgNactiStavInstalace(FVodovi, k).VerzeVDB;
  RegisterPluginInfo(FAktVerze, false);

  {
    HeQuery q = FVodovi.OpenQuery("SELECT DB_NAME()");
    if (!q.AtEnd()) FAktDB = q.FieldValueAt(0).asText();
  }
  // Procedures, functions and tables of other databases would add theirs.
  FDatabaze = {FAktDB};
  FMaximum = 13 + 9 * static_cast<int>(FDatabaze.size() - 1);
  FView.Ukazatel(FPozice, FMaximum);

  const bool ok = SpustKrok(0) && SpustKrok(1) && SpustRozsah(2, 8) && SpustKrok(9) && SpustRozsah(10, 11);
  if (!ok) {
    ZapisDoZurnalu(FVodovi, PluginKonfig(), 0, 77, plgFormat("%s %s - %s", {plgTxt(96), "ERROR", VerzeText()}));
    return false;
  }

  NastavLabel(plgTxt(138));
  if (!PluginKonfig().VlastniInstalacniProcedura(FVodovi)) return false;

  NastavLabel(plgTxt(34));
  RegisterPluginInfo(VerzeDvanactimistna(plgVerzePluginu), true);
  ZapisDoZurnalu(FVodovi, PluginKonfig(), 0, 77, plgFormat("%s %s - %s", {plgTxt(96), "OK", VerzeText()}));

  NastavLabel(plgTxt(30));
  Posun();
  AutomatickyImport(FVodovi);

  NastavLabel("===  " + plgTxt(139) + "  ===");
  Ukonci();

  if (!AutomatickaInstalace()) {
    FVodovi.ShowWarning(plgFormat(plgTxt(35), {"Vodovi"}));
    // The host application is ended by its own user; a plug-in of a
    // console host has no application object of its own to terminate.
  } else if (k.PluginJeVyzadovanRestartVodoviu()) {
    FVodovi.RunSQL(plgSqlRestartPlease());
  }
  return true;
}
