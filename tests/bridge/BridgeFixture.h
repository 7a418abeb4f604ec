// Shared fixture of the bridge tests: a fresh session on an in-memory
// database with a pinned clock, and helpers that run a batch and read values.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "simhost/bridge/TsqlSession.h"

class BridgeTest : public ::testing::Test {
 protected:
  BridgeTest() : session(":memory:", Context()) {}

  static tsql::HostContext Context() {
    tsql::HostContext c;
    c.now = [] { return DateTime{2026, 2, 26, 10, 30, 15, 250}; };
    c.userName = "tester";
    c.databaseName = "Vodovi";
    return c;
  }

  // Runs a batch that must succeed and returns its last result set.
  tsql::ResultSet Rows(const std::string& batch) {
    auto r = session.Execute(batch);
    EXPECT_TRUE(r.ok()) << batch << "\n-> " << (r.errors.empty() ? "" : r.errors[0].message) << " at "
                        << (r.errors.empty() ? 0 : r.errors[0].line) << ":" << (r.errors.empty() ? 0 : r.errors[0].column);
    EXPECT_TRUE(r.lastResult.has_value()) << batch;
    return r.lastResult.value_or(tsql::ResultSet{});
  }

  // The single value of a batch's last result set.
  Variant Value(const std::string& batch) {
    auto rs = Rows(batch);
    if (rs.rows.size() != 1 || rs.rows[0].empty()) {
      ADD_FAILURE() << "expected one value from: " << batch << " got " << rs.rows.size() << " rows";
      return Variant();
    }
    return rs.rows[0][0];
  }

  void Ok(const std::string& batch) {
    auto r = session.Execute(batch);
    EXPECT_TRUE(r.ok()) << batch << "\n-> " << (r.errors.empty() ? "" : r.errors[0].message);
  }

  tsql::Session session;
};
