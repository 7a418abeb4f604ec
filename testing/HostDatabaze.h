// A fresh stand-in host database in memory for the tests that drive the host:
// its clock stands still, the batches that set a test up must succeed, and
// what a test reads back comes as plain values or rows of text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/Variant.h"
#include "simhost/bridge/TsqlSession.h"

namespace testhost {

using Radky = std::vector<std::vector<std::string>>;

class Databaze {
 public:
  // `uzivatel`: the login SUSER_SNAME() answers; empty keeps the host's own.
  explicit Databaze(const std::string& uzivatel = {}) : session(":memory:", Kontext(uzivatel)) {}

  static tsql::HostContext Kontext(const std::string& uzivatel = {}) {
    tsql::HostContext c;
    c.now = [] { return DateTime{2026, 12, 14, 9, 30, 0}; };
    if (!uzivatel.empty()) c.userName = uzivatel;
    return c;
  }

  void Spust(const std::string& sql) {
    const tsql::BatchResult r = session.Execute(sql);
    ASSERT_TRUE(r.ok()) << r.errors.front().message;
  }
  // The first column of the first row; Null when there is none or the batch failed.
  Variant Hodnota(const std::string& sql) {
    const tsql::BatchResult r = session.Execute(sql);
    if (!r.ok() || !r.lastResult || r.lastResult->rows.empty()) return Variant::null();
    return r.lastResult->rows[0][0];
  }
  // The last result's rows, each value as text ("NULL" for Null).
  Radky Dotaz(const std::string& sql) {
    const tsql::BatchResult r = session.Execute(sql);
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.errors.front().message);
    Radky radky;
    if (r.lastResult)
      for (const auto& row : r.lastResult->rows) {
        radky.emplace_back();
        for (const auto& v : row) radky.back().push_back(v.isNull() ? "NULL" : v.asText());
      }
    return radky;
  }

  tsql::Session session;
};

}  // namespace testhost
