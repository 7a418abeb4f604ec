#include "framework/plgHeadless.h"

#include "host/Text.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iostream>

std::optional<std::string> plgHeadlessAnswer(const std::string& key) {
  std::string name = "VODOVI_ANSWER_";
  // toupper is defined only for unsigned char values and EOF, hence the inner cast.
  for (char c : key) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

bool plgIsHeadless() {
  const char* h = std::getenv("VODOVI_HEADLESS");
  if (h && std::string(h) == "1") return true;
  return !isatty(STDIN_FILENO);
}

bool plgResultListWaits() {
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && std::string(v) == "1";
  };
  if (set("VODOVI_NO_WAIT") || !set("VODOVI_ASKED_ON_TERMINAL")) return false;
  return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
}

void plgNoteAskedOnTerminal() { setenv("VODOVI_ASKED_ON_TERMINAL", "1", 1); }

plgKonzole plgKonzoleRozsah() {
  const char* v = std::getenv("VODOVI_CONSOLE_VERBOSITY");
  const std::string value = v ? v : "";
  if (value == "quiet") return plgKonzole::Ticha;
  if (value == "normal") return plgKonzole::Bezna;
  return plgKonzole::Podrobna;
}

void plgReportOutcome(const std::string& line) {
  const char* file = std::getenv("VODOVI_RUN_OUTCOME");
  if (!file || !*file) return;
  // Append mode keeps the lines of earlier calls.
  std::ofstream out(file, std::ios::app);
  out << line << '\n';
}

void plgReportDocumentOutcome(const std::vector<std::string>& fields) {
  const char* wanted = std::getenv("VODOVI_DOCUMENT_OUTCOMES");
  if (!wanted || std::string(wanted) != "1") return;
  std::string line = "document";
  for (const auto& field : fields) {
    line += '\t' + TsvEscaped(field);
  }
  plgReportOutcome(line);
}

plgVysledky plgVysledkyKam() {
  const char* v = std::getenv("VODOVI_RESULT_LINES");
  const std::string value = v ? v : "";
  if (value == "none") return plgVysledky::Zadne;
  if (value == "stderr") return plgVysledky::ChybovyVystup;
  return plgVysledky::Vystup;
}

void plgHeadlessDefaultTaken(const std::string& key, const std::string& howToAnswer) {
  std::cerr << "Dialog \"" << key << "\" bez odpovědi -> storno\n"
            << "  Nápověda: odpovězte " << howToAnswer << ".\n";
  std::cerr.flush();
  plgReportOutcome("default " + key);
}
