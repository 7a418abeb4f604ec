// Length-prefixed statement log: unambiguous for texts with any characters.
#include "simhost/bridge/StatementLog.h"

#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <unordered_set>

namespace tsql::detail {
namespace {

struct LogState {
  std::mutex mutex;
  std::string file;
  std::unordered_set<std::string> seen;
};

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

void EnableStatementLogFile(const std::string& file) {
  auto& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.file = file;
  s.seen.clear();
  // Texts already in the file count as seen, so that several runs append only what is new.
  for (auto& t : ReadStatementLogFile(file)) s.seen.insert(std::move(t));
}

void LogStatement(const std::string& text) {
  auto& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.file.empty() || !s.seen.insert(text).second) return;
  std::ofstream out(s.file, std::ios::binary | std::ios::app);
  out << "-- batch " << text.size() << " bytes\n" << text << "\n";
}

std::vector<std::string> ReadStatementLogFile(const std::string& file) {
  std::vector<std::string> texts;
  std::ifstream in(file, std::ios::binary);
  if (!in) return texts;
  std::string header;
  while (std::getline(in, header)) {
    if (header.empty()) continue;
    unsigned long long n = 0;
    if (std::sscanf(header.c_str(), "-- batch %llu bytes", &n) != 1)
      throw std::runtime_error("statement log " + file + ": bad record header '" + header + "'");
    std::string text(n, '\0');
    in.read(text.data(), static_cast<std::streamsize>(n));
    if (static_cast<unsigned long long>(in.gcount()) != n)
      throw std::runtime_error("statement log " + file + ": truncated record");
    texts.push_back(std::move(text));
    in.get();  // the line break after the text
  }
  return texts;
}

}  // namespace tsql::detail
