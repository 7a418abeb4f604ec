// Showing the SQL change window: the openers and the console view.
#include "framework/plgAlter.h"

#include <iostream>

#include "framework/plgHeadless.h"
#include "framework/plgTxt.h"

namespace {

// Runs the change window from start to finish on behalf of four openers, which differ in the
// lists, the label and the start rule they pass. Each opener calls ukazModalne, which builds the
// form, lets the current view show it, takes the decision and has the form run the scripts while
// the view reports progress. The view comes from g_view, or is a console view on standard output
// when that is null. The pointer is not owned, so a view set here must stay alive until it is
// replaced.
TsqAlterView* g_view = nullptr;

// Turns CR LF and a lone CR into one LF and keeps a lone LF, so "a\r\nb\rc" becomes "a\nb\nc".
// Label texts here are joined with a bare CR, which a terminal would take as a return to the line
// start.
std::string radkyKonzole(const std::string& text) {
  std::string s;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      s += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      s += text[i];
    }
  }
  return s;
}

class KonzolovyView : public TsqAlterView {
 public:
  explicit KonzolovyView(std::ostream& out) : out_(out) {}

  void Zobraz(const TsqAlterForm& form) override {
    const plgKonzole rozsah = plgKonzoleRozsah();
    if (rozsah == plgKonzole::Ticha) return;
    out_ << "=== " << form.Caption << " ===\n";
    // The listing of the changes only when asked for: it runs to a thousand lines.
    if (rozsah == plgKonzole::Podrobna)
      out_ << radkyKonzole(form.Label1) << "\n" << sqStromJakoText(form) << form.LbVerze << "\n";
    out_.flush();
  }

  bool Potvrd(const Vodovi& vodovi, TsqAlterForm& form) override {
    return vodovi.AskYesNo(form.Label1 + "\r" + form.Label3, true);
  }

  // The form calls this before the first PredSkriptem, which prints the number as the total in
  // "[1/3]".
  void Maximum(int pocet) override { pocet_ = pocet; }

  void PredSkriptem(int poradi, const std::string& skript) override {
    if (plgKonzoleRozsah() != plgKonzole::Podrobna) return;
    out_ << "--- [" << poradi << "/" << pocet_ << "]\n" << radkyKonzole(skript) << "\n";
    out_.flush();
  }

 private:
  std::ostream& out_;
  int pocet_ = 0;
};

TsqAlterView& aktualniView() {
  static KonzolovyView standardni(std::cout);
  return g_view ? *g_view : standardni;
}

bool ukazModalne(const Vodovi& vodovi, const TPluginKonfigBase& k, const TsqAlterTabulky* tabulky, const TsqAlterObjekty* objekty,
                 std::vector<std::string>& skripty, const std::string& pomText, bool testujGermany) {
  // Resolved once, so the same view serves the window from Zobraz to Zavri even if sqNastavView is
  // called in between.
  TsqAlterView& view = aktualniView();
  TsqAlterForm form(vodovi, k, tabulky, objekty, skripty, pomText, testujGermany);
  // Calls Zavri on each way out, exceptions included. It is declared after form and therefore
  // destroyed first, so the view still gets a living form.
  struct Zavreni {
    TsqAlterView& view;
    const TsqAlterForm& form;
    ~Zavreni() { view.Zavri(form); }
  } zavreni{view, form};
  view.Zobraz(form);
  // FormActivate comes first: when it returns true the scripts start and Potvrd is not asked.
  if (!form.FormActivate() && !view.Potvrd(vodovi, form)) {
    form.ButtonStornoClick();
    return false;
  }
  try {
    form.ButtonProvestClick(view);
  } catch (const std::exception& e) {
    // The window stays open after a failed script and the user can only
    // cancel: show the error as the application's handler would.
    try {
      // If showing the message throws as well, the text goes to standard error, so the script's
      // failure still ends in a plain false.
      vodovi.ShowError(plgMapujHlasku(e.what()));
    } catch (const std::exception&) {
      std::cerr << plgMapujHlasku(e.what()) << "\n";
    }
    form.ButtonStornoClick();
    return false;
  }
  // A silent abort does not throw out of ButtonProvestClick; it shows only as the result Cancel,
  // which gives false here.
  return form.ModalResult() == TsqModalniVysledek::Ok;
}

const char* nazevIkony(TsqIkona i) {
  switch (i) {
    case TsqIkona::iiDatabase: return "databaze";
    case TsqIkona::iiTabulka: return "tabulka";
    case TsqIkona::iiAtribut: return "atribut";
    case TsqIkona::iiTrigger: return "trigger";
    case TsqIkona::iiChange: return "zmena";
    case TsqIkona::iiInfo: return "info";
    case TsqIkona::iiSestavy: return "view";
    case TsqIkona::iiSystem: return "system";
    case TsqIkona::iiDatabaseExt: return "soudek";
    case TsqIkona::iiChar: return "hlasky";
    case TsqIkona::iiStoredProc: return "procedura";
    case TsqIkona::iiLock: return "prava";
  }
  return "";
}

}  // namespace

std::unique_ptr<TsqAlterView> sqKonzolovyView(std::ostream& out) { return std::make_unique<KonzolovyView>(out); }

void sqNastavView(TsqAlterView* view) { g_view = view; }

std::string sqStromJakoText(const TsqAlterForm& form) {
  const auto& uzly = form.Uzly();
  std::string s;
  for (std::size_t i = 0; i < uzly.size(); ++i) {
    // Two spaces a level: a node at depth 3 starts after six spaces.
    s += std::string(static_cast<std::size_t>(sqHloubkaUzlu(uzly, i)) * 2, ' ');
    if (form.ZobrazujeStavy() && uzly[i].Stav != TsqStav::Zadny)
      s += uzly[i].Stav == TsqStav::iiChecked ? "[x] " : "[ ] ";
    s += std::string("(") + nazevIkony(uzly[i].Ikona) + ") " + uzly[i].Text + "\n";
  }
  return s;
}

bool SqAlterAktualizace(const Vodovi& vodovi, const TPluginKonfigBase& k, const std::string& nadpis, std::vector<std::string>& skripty) {
  // One table without lines, so the tree is the root and this heading. The list is local, which
  // suffices because ukazModalne returns only after the window has closed.
  const TsqAlterTabulky tabulky{TsqAlterTabulka{nadpis, {}}};
  return ukazModalne(vodovi, k, &tabulky, nullptr, skripty, plgTxt(36), false);
}

bool SqAlterChybejiciTabulky(const Vodovi& vodovi, const TPluginKonfigBase& k, const TsqAlterTabulky& tabulky,
                             std::vector<std::string>& skripty) {
  return ukazModalne(vodovi, k, &tabulky, nullptr, skripty, plgTxt(36) + "\r" + plgTxt(37), true);
}

bool SqAlterStruktura(const Vodovi& vodovi, const TPluginKonfigBase& k, const TsqAlterTabulky* tabulky, const TsqAlterObjekty* objekty,
                      std::vector<std::string>& skripty) {
  return ukazModalne(vodovi, k, tabulky, objekty, skripty, plgTxt(36), true);
}

bool SqAlterObjekty(const Vodovi& vodovi, const TPluginKonfigBase& k, const TsqAlterObjekty& objekty, std::vector<std::string>& skripty) {
  return ukazModalne(vodovi, k, nullptr, &objekty, skripty, plgTxt(38), true);
}
