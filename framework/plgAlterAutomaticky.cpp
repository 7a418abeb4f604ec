// The automatic-installation test: the command -3 or the host's XX switch.
#include "framework/plgAlterAutomaticky.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// Decides whether the installation runs without a user by asking three sources in turn: the
// recorded command flag, the environment variable and the process's parameters. The flag and the
// replacement parameter list are process-wide; the list is held by pointer, so it must outlive its
// use.
bool g_prikaz3 = false;
const std::vector<std::string>* g_radka = nullptr;

std::vector<std::string> radkaProcesu() {
  std::ifstream f("/proc/self/cmdline", std::ios::binary);
  const std::string obsah((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::vector<std::string> parametry;
  std::string p;
  for (char c : obsah) {
    // Each argument ends with a NUL, so an empty one is kept as an empty string. An unreadable
    // file yields no parameters.
    if (c == '\0') {
      parametry.push_back(p);
      p.clear();
    } else {
      p += c;
    }
  }
  if (!p.empty()) parametry.push_back(p);
  // The program itself is no parameter.
  if (!parametry.empty()) parametry.erase(parametry.begin());
  return parametry;
}

}  // namespace

void plgNastavInstalaciPrikazem3(bool ano) { g_prikaz3 = ano; }

void plgNastavPrikazovouRadku(const std::vector<std::string>* parametry) { g_radka = parametry; }

std::vector<std::string> plgPrikazovaRadka() { return g_radka ? *g_radka : radkaProcesu(); }

bool plgJePrepinacXX(const std::vector<std::string>& parametry) {
  for (const std::string& p : parametry) {
    // The length test protects p[2]. "/xxabc" matches, while "--xx" does not, as its second
    // character is no X.
    if (p.size() < 3 || (p[0] != '-' && p[0] != '/')) continue;
    if (std::toupper(static_cast<unsigned char>(p[1])) == 'X' && std::toupper(static_cast<unsigned char>(p[2])) == 'X')
      return true;
  }
  return false;
}

bool AutomatickaInstalace() {
  if (g_prikaz3) return true;
  const char* xx = std::getenv("VODOVI_HOST_XX");
  if (xx && std::strcmp(xx, "1") == 0) return true;
  return plgJePrepinacXX(plgPrikazovaRadka());
}
