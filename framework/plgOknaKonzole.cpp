// Console views of the translations and About windows.
#include "framework/plgOknaKonzole.h"

#include <termios.h>
#include <unistd.h>

#include <iostream>
#include <optional>
#include <string>

#include "framework/plgHeadless.h"

namespace {

// One line typed on the terminal after the prompt (on standard error);
// without echo for a password. Nothing when no one can type.
std::optional<std::string> Zeptej(const std::string& vyzva, bool skryte) {
  if (plgIsHeadless()) return std::nullopt;
  plgNoteAskedOnTerminal();
  std::cerr << vyzva << ' ' << std::flush;
  termios puvodni{};
  const bool ztlumit = skryte && tcgetattr(STDIN_FILENO, &puvodni) == 0;
  if (ztlumit) {
    termios tiche = puvodni;
    tiche.c_lflag &= static_cast<tcflag_t>(~ECHO);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &tiche);
  }
  std::string radek;
  const bool ok = static_cast<bool>(std::getline(std::cin, radek));
  if (ztlumit) {
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &puvodni);
    std::cerr << '\n';
  }
  if (!ok) return std::nullopt;
  return radek;
}

}  // namespace

int plgPrekladyKonzole(TfrmPrekladyModel& model, const Vodovi& host, std::ostream& out) {
  std::optional<std::string> heslo = plgHeadlessAnswer("password");
  if (!heslo) heslo = Zeptej(model.TitulekHeslo(), true);
  model.NastavHeslo(heslo.value_or(""));
  if (model.CestaViditelna()) {
    // A scripted answer is taken as it is, an empty one too (OK refuses it);
    // an empty line typed on the terminal takes the offered folder.
    const std::string nabidka = model.NabidkaSlozek().front();
    std::string cesta = nabidka;
    if (std::optional<std::string> skriptem = plgHeadlessAnswer("folder")) {
      cesta = *skriptem;
    } else if (std::optional<std::string> napsano = Zeptej(model.TitulekCesta() + " [" + nabidka + "]", false);
               napsano && !napsano->empty()) {
      cesta = *napsano;
    }
    model.NastavCestu(cesta);
  }
  model.PriRadku([&out](const std::string& r) { out << r << '\n' << std::flush; });
  const TfrmPrekladyModel::TPole pole = model.Potvrdit(host);
  return pole == TfrmPrekladyModel::TPole::Zadne ? 1 : 2;
}

void plgAboutKonzole(const TfrmAboutModel& model, std::ostream& out) {
  out << model.Titulek() << '\n';
  for (const TplgAboutRadek& r : model.Radky()) {
    out << r.Nazev;
    if (!r.Hodnota.empty() || r.Znacka == zrVarovani) out << '\t' << r.Hodnota;
    if (r.Znacka == zrVarovani) out << "\t(!)";
    out << '\n';
  }
  for (auto s : {TfrmAboutModel::stTechPopis, TfrmAboutModel::stHistorieVerzi}) {
    if (!model.StranaViditelna(s)) continue;
    out << '\n' << model.TitulekStrany(s) << '\n';
    out << (s == TfrmAboutModel::stTechPopis ? model.TechnickyPopis() : model.HistorieVerzi()) << '\n';
  }
  out << std::flush;
}
