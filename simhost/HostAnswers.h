// Scripted answers of a headless host run (--answer KEY=VALUE, --yes, --no).
// One answer table serves the host's own questions (AskYesNo, AskYesNoCancel)
// and, through environment variables, the plug-in's dialogs.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace simhost {

struct ScriptedAnswer {
  std::string key;
  std::string value;
};

// Parses one --answer argument. "KEY=VALUE" splits at the first "="; a list of
// numbered answers "ask1=yes,ask2=no" gives one entry per item. A missing "="
// or an empty key throws std::invalid_argument.
std::vector<ScriptedAnswer> ParseAnswerOption(const std::string& option);

// "yes"/"no" in the usual spellings (yes, y, ano, a, true, 1 / no, n, ne, false, 0),
// case-insensitive; anything else is no answer.
std::optional<bool> ParseYesNo(const std::string& value);

// A pick's answer that picks nothing: empty, storno, cancel, no, ne, n (any case).
bool IsCancelledPick(const std::string& value);

// The environment variable through which the plug-in reads an answer:
// VODOVI_ANSWER_ followed by the key with ASCII letters upper-cased.
std::string AnswerEnvironmentName(const std::string& key);

// The answers of one run. A host question is answered by
//  1. a numbered key "askN" (N = 1 for the run's first question, counting
//     AskYesNo and AskYesNoCancel together), else
//  2. the longest key that is a prefix of the question text (emphasis marks
//     removed), else
//  3. --resend for the re-export question, --yes / --no for every other one.
// The re-export question sends a document again: --yes and --no never answer it.
class HostAnswers {
 public:
  void add(const ScriptedAnswer& answer) { answers_.push_back(answer); }
  void setAnswerAll(std::optional<bool> yes) { answerAll_ = yes; }
  std::optional<bool> answerAll() const { return answerAll_; }
  void setResend(bool resend) { resend_ = resend; }

  struct Blanket {
    bool yes;
    const char* source;  // "--yes", "--no", "--resend"
  };
  // The answer of --yes, --no or --resend to this question, if they give one.
  std::optional<Blanket> blanket(const std::string& question) const;
  // The question whether to export again a document that was exported already.
  static bool IsResendQuestion(const std::string& question);
  const std::vector<ScriptedAnswer>& all() const { return answers_; }

  // The scripted value for the questionNumber-th question with this text.
  std::optional<std::string> find(int questionNumber, const std::string& question) const;
  // The scripted row of the pickNumber-th pick from a code list: key "pickN",
  // else "pick" (every pick). The value names the row by its shown column
  // (or its key column); a cancel word picks nothing.
  std::optional<std::string> findPick(int pickNumber) const;

 private:
  std::vector<ScriptedAnswer> answers_;
  std::optional<bool> answerAll_;
  bool resend_ = false;
};

}  // namespace simhost
