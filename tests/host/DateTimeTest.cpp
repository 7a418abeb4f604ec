// Date and time texts as the database hands them over: the forms read, the
// values they give and the texts refused.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host/Variant.h"

namespace {

TEST(DateTime, ParsesTheDatabaseForms) {
  const struct {
    std::string text;
    DateTime value;
  } cases[] = {
      {"2026-12-14", {2026, 12, 14, 0, 0, 0, 0}},
      {"2026-12-14 09:30", {2026, 12, 14, 9, 30, 0, 0}},
      {"2026-12-14T09:30", {2026, 12, 14, 9, 30, 0, 0}},
      {"2026-12-14 09:30:15", {2026, 12, 14, 9, 30, 15, 0}},
      {"2026-12-14T23:59:59", {2026, 12, 14, 23, 59, 59, 0}},
      {"2026-12-14 09:30:15.250", {2026, 12, 14, 9, 30, 15, 250}},
      {"2026-12-14 09:30:15.007", {2026, 12, 14, 9, 30, 15, 7}},
      {"2026-12-14 09:30:15.5", {2026, 12, 14, 9, 30, 15, 5}},  // digits, not a fraction
      {"20261214", {2026, 12, 14, 0, 0, 0, 0}},
      {"20261214 09:30", {2026, 12, 14, 9, 30, 0, 0}},
      {"20261214T09:30:15", {2026, 12, 14, 9, 30, 15, 0}},
      {"2024-02-29", {2024, 2, 29, 0, 0, 0, 0}},
      {"2000-02-29", {2000, 2, 29, 0, 0, 0, 0}},
      {"1899-12-30 00:00:00", {1899, 12, 30, 0, 0, 0, 0}},
      {"0001-01-01", {1, 1, 1, 0, 0, 0, 0}},
      {"9999-12-31 23:59:59.999", {9999, 12, 31, 23, 59, 59, 999}},
      {"2026-1-5", {2026, 1, 5, 0, 0, 0, 0}},  // one-digit month and day
      {"2026-12-14 9:5", {2026, 12, 14, 9, 5, 0, 0}},
      {"2026-12-14 9:05:7", {2026, 12, 14, 9, 5, 7, 0}},
      {" 2026-12-14", {2026, 12, 14, 0, 0, 0, 0}},  // leading white space
  };
  for (const auto& c : cases) {
    const std::optional<DateTime> got = DateTime::parse(c.text);
    ASSERT_TRUE(got) << c.text;
    EXPECT_EQ(*got, c.value) << c.text;
  }
}

TEST(DateTime, RefusesTextsThatAreNoDate) {
  const char* const refused[] = {
      "",
      "2026",
      "2026-12",
      "2026121",                   // too short for the compact form
      "14.12.2026",                // the display form is not read back
      "abcdefgh",
      "2026-13-01",
      "2026-00-10",
      "2026-12-00",
      "2026-12-32",
      "2026-02-30",
      "2025-02-29",                // no leap year
      "1900-02-29",
      "2026-12-14X09:30",          // only a space or T between date and time
      "2026-12-14x",
      "2026-12-14 ",
      "2026-12-14T",
      "2026-12-14 09",
      "2026-12-14 09:",
      "2026-12-14 24:00",
      "2026-12-14 23:60",
      "2026-12-14 23:59:60",
      "2026-12-14 09:30x",
      "2026-12-14 09:30:",
      "2026-12-14 09:30:15x",
      "2026-12-14 09:30:15.",
      "2026-12-14 09:30:15.1234",  // at most milliseconds
      "2026-12-14 09:30:15.123x",
      "2026121409:30",
      "20261314",
      "12345-01-01",
  };
  for (const char* text : refused) EXPECT_FALSE(DateTime::parse(text)) << text;
  EXPECT_FALSE(DateTime::parse(std::string("2026-12-14\0 09:30", 16))) << "text with a NUL";
}

}  // namespace
