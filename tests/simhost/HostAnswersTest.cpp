// Scripted answers of a headless run: option parsing and question matching.
#include <gtest/gtest.h>

#include "simhost/HostAnswers.h"

using namespace simhost;

TEST(HostAnswers, ParsesOptionsIntoKeyValuePairs) {
  struct Case {
    std::string option;
    std::vector<std::pair<std::string, std::string>> expected;
  } cases[] = {
      {"format=1", {{"format", "1"}}},
      {"Exportovat označené doklady?=yes", {{"Exportovat označené doklady?", "yes"}}},
      {"attachment=/tmp/a=b,c.pdf", {{"attachment", "/tmp/a=b,c.pdf"}}},  // first "=" splits, commas stay
      {"ask1=yes,ask2=no", {{"ask1", "yes"}, {"ask2", "no"}}},
      {"ask1=yes,format=2", {{"ask1", "yes,format=2"}}},  // a mixed list is one pair
      {"pick1=1001,ask1=no,pick2=storno", {{"pick1", "1001"}, {"ask1", "no"}, {"pick2", "storno"}}},
      {"note=", {{"note", ""}}},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseAnswerOption(c.option);
    ASSERT_EQ(parsed.size(), c.expected.size()) << c.option;
    for (size_t i = 0; i < parsed.size(); ++i) {
      EXPECT_EQ(parsed[i].key, c.expected[i].first) << c.option;
      EXPECT_EQ(parsed[i].value, c.expected[i].second) << c.option;
    }
  }
  EXPECT_THROW(ParseAnswerOption("noequals"), std::invalid_argument);
  EXPECT_THROW(ParseAnswerOption("=yes"), std::invalid_argument);
}

TEST(HostAnswers, YesNoSpellingsAndEnvironmentNames) {
  for (const char* yes : {"yes", "YES", "y", "ano", "A", "true", "1"}) EXPECT_EQ(ParseYesNo(yes), true) << yes;
  for (const char* no : {"no", "n", "Ne", "false", "0"}) EXPECT_EQ(ParseYesNo(no), false) << no;
  for (const char* other : {"", "maybe", "2", "cancel"}) EXPECT_EQ(ParseYesNo(other), std::nullopt) << other;
  EXPECT_EQ(AnswerEnvironmentName("attachment"), "VODOVI_ANSWER_ATTACHMENT");
  EXPECT_EQ(AnswerEnvironmentName("save-log_2"), "VODOVI_ANSWER_SAVE-LOG_2");
}

// One run says yes to the export question and no to every re-export question.
TEST(HostAnswers, OneRunAnswersDifferentQuestionsDifferently) {
  HostAnswers answers;
  for (const char* option : {"Exportovat označené doklady?=yes", "Export byl již proveden.=no", "format=3"})
    for (const auto& a : ParseAnswerOption(option)) answers.add(a);
  EXPECT_EQ(answers.find(1, "Exportovat označené doklady?"), "yes");
  EXPECT_EQ(answers.find(2, "Export byl již proveden. Exportovat doklad?"), "no");
  EXPECT_EQ(answers.find(3, "Export byl již proveden. Exportovat doklad?"), "no");
  EXPECT_EQ(answers.find(4, "Opravdu si přejete smazat aktuální záznam ?"), std::nullopt);
}

TEST(HostAnswers, NumberedKeyWinsAndLongestPrefixWins) {
  HostAnswers answers;
  for (const auto& a : ParseAnswerOption("ask2=no")) answers.add(a);
  answers.add({"Export", "yes"});
  answers.add({"Export byl", "no"});
  EXPECT_EQ(answers.find(1, "Exportovat označené doklady?"), "yes");
  EXPECT_EQ(answers.find(2, "Exportovat označené doklady?"), "no");
  EXPECT_EQ(answers.find(3, "Export byl již proveden. Exportovat doklad?"), "no");
  // Emphasis marks in the question do not hide a prefix.
  EXPECT_EQ(answers.find(4, "Export \x01" "byl\x01 již"), "no");
  answers.add({"Upozornění", "yes"});
  EXPECT_EQ(answers.find(5, "\x01\x03Upozornění\x03\x01\r\r1002 Beta a.s."), "yes");
}

TEST(HostAnswers, PicksAreNumberedApartFromQuestions) {
  HostAnswers answers;
  for (const auto& a : ParseAnswerOption("pick2=1001,ask1=yes")) answers.add(a);
  answers.add({"pick", "Delta"});
  EXPECT_EQ(answers.findPick(2), "1001");
  EXPECT_EQ(answers.findPick(1), "Delta");  // every other pick
  // A pick's key never answers a question, even one starting with its text.
  EXPECT_EQ(answers.find(2, "pick"), std::nullopt);
  for (const char* none : {"", "storno", "Cancel", "no", "NE"}) EXPECT_TRUE(IsCancelledPick(none)) << none;
  EXPECT_FALSE(IsCancelledPick("1001"));
}

// --yes and --no answer every question but the re-export one, which sends a
// document again: only --resend answers that (scripted answers still do).
TEST(HostAnswers, YesAndNoLeaveTheReexportQuestionToResend) {
  const std::string reexport = "Export byl již proveden. Exportovat doklad?";
  const std::string other = "Exportovat označené doklady?";
  struct Case {
    std::optional<bool> all;
    bool resend;
    const char* question;
    std::optional<bool> yes;  // nothing: no blanket answer, the question is asked or takes its safe answer
  } cases[] = {
      {true, false, "reexport", std::nullopt}, {false, false, "reexport", std::nullopt},
      {std::nullopt, true, "reexport", true},  {true, true, "reexport", true},
      {true, true, "other", true},             {false, true, "other", false},
      {std::nullopt, true, "other", std::nullopt},
  };
  for (const auto& c : cases) {
    HostAnswers answers;
    answers.setAnswerAll(c.all);
    answers.setResend(c.resend);
    const auto blanket = answers.blanket(std::string(c.question) == "reexport" ? reexport : other);
    SCOPED_TRACE(std::string(c.question) + (c.all ? (*c.all ? " --yes" : " --no") : "") + (c.resend ? " --resend" : ""));
    ASSERT_EQ(blanket.has_value(), c.yes.has_value());
    if (blanket) EXPECT_EQ(blanket->yes, *c.yes);
  }
  EXPECT_TRUE(HostAnswers::IsResendQuestion("\x01" "Export byl již proveden." "\x01" " Exportovat doklad?"));
}
