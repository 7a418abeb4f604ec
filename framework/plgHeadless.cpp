#include "framework/plgHeadless.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>

std::optional<std::string> plgHeadlessAnswer(const std::string& key) {
  std::string name = "VODOVI_ANSWER_";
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
