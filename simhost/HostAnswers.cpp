// Scripted answers: parsing of --answer and matching of host questions.
#include "simhost/HostAnswers.h"

#include "simhost/HostTexts.h"

#include <cctype>
#include <stdexcept>

namespace simhost {

namespace {

std::string lowerAscii(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The number N of a key "askN", or nothing for other keys.
// N of a key "<prefix>N" (prefix in any case), else nothing.
std::optional<int> numberOfKey(const std::string& key, const std::string& prefix) {
  if (key.size() <= prefix.size() || lowerAscii(key.substr(0, prefix.size())) != prefix) return std::nullopt;
  int n = 0;
  for (size_t i = prefix.size(); i < key.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(key[i]))) return std::nullopt;
    if (n > 100000) return std::nullopt;
    n = n * 10 + (key[i] - '0');
  }
  return n;
}

std::optional<int> questionNumberOfKey(const std::string& key) { return numberOfKey(key, "ask"); }
std::optional<int> pickNumberOfKey(const std::string& key) { return numberOfKey(key, "pick"); }

ScriptedAnswer splitPair(const std::string& text) {
  const auto eq = text.find('=');
  if (eq == std::string::npos) throw std::invalid_argument(Fmt(Tr("--answer needs KEY=VALUE: {}"), {text}));
  ScriptedAnswer a{text.substr(0, eq), text.substr(eq + 1)};
  if (a.key.empty()) throw std::invalid_argument(Fmt(Tr("--answer needs a key: {}"), {text}));
  return a;
}

std::string withoutEmphasis(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '\x01' && c != '\x03') out += c;
  return out;
}

}  // namespace

std::vector<ScriptedAnswer> ParseAnswerOption(const std::string& option) {
  // Only a list made entirely of numbered answers is split at commas, so that
  // values of other keys (paths, texts) may contain commas.
  std::vector<ScriptedAnswer> items;
  size_t start = 0;
  bool allNumbered = option.find(',') != std::string::npos;
  while (allNumbered) {
    const size_t comma = option.find(',', start);
    const std::string part = option.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    const auto eq = part.find('=');
    if (eq == std::string::npos ||
        (!questionNumberOfKey(part.substr(0, eq)) && !pickNumberOfKey(part.substr(0, eq)))) {
      allNumbered = false;
      break;
    }
    items.push_back(splitPair(part));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (allNumbered) return items;
  return {splitPair(option)};
}

std::optional<bool> ParseYesNo(const std::string& value) {
  const std::string v = lowerAscii(value);
  if (v == "yes" || v == "y" || v == "ano" || v == "a" || v == "true" || v == "1") return true;
  if (v == "no" || v == "n" || v == "ne" || v == "false" || v == "0") return false;
  return std::nullopt;
}

std::string AnswerEnvironmentName(const std::string& key) {
  std::string name = "VODOVI_ANSWER_";
  for (char c : key) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

std::optional<std::string> HostAnswers::find(int questionNumber, const std::string& question) const {
  for (const auto& a : answers_)
    if (questionNumberOfKey(a.key) == questionNumber) return a.value;
  const std::string text = withoutEmphasis(question);
  const ScriptedAnswer* best = nullptr;
  for (const auto& a : answers_) {
    if (questionNumberOfKey(a.key) || pickNumberOfKey(a.key) || lowerAscii(a.key) == "pick") continue;
    if (text.compare(0, a.key.size(), a.key) == 0 && (!best || a.key.size() > best->key.size())) best = &a;
  }
  if (best) return best->value;
  return std::nullopt;
}

std::optional<std::string> HostAnswers::findPick(int pickNumber) const {
  for (const auto& a : answers_)
    if (pickNumberOfKey(a.key) == pickNumber) return a.value;
  for (const auto& a : answers_)
    if (lowerAscii(a.key) == "pick") return a.value;
  return std::nullopt;
}

bool HostAnswers::IsResendQuestion(const std::string& question) {
  static const std::string kResend = "Export byl již proveden.";
  return withoutEmphasis(question).compare(0, kResend.size(), kResend) == 0;
}

std::optional<HostAnswers::Blanket> HostAnswers::blanket(const std::string& question) const {
  if (IsResendQuestion(question)) {
    if (resend_) return Blanket{true, "--resend"};
    return std::nullopt;
  }
  if (answerAll_) return Blanket{*answerAll_, *answerAll_ ? "--yes" : "--no"};
  return std::nullopt;
}

bool IsCancelledPick(const std::string& value) {
  const std::string v = lowerAscii(value);
  return v.empty() || v == "storno" || v == "cancel" || v == "no" || v == "ne" || v == "n";
}

}  // namespace simhost
