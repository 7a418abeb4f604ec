// Corpus test: every batch recorded (VODOVI_SQL_LOG) while the stand-in host
// created its schema and demo data, installed the plug-in and exported the
// demo invoices is replayed on an empty database; each must run without error.
// Re-record the corpus with scripts/demo.sh and VODOVI_SQL_LOG set.
#include <gtest/gtest.h>

#include <cstdio>

#include "simhost/HostProcedures.h"
#include "simhost/bridge/TsqlSession.h"

namespace {

TEST(CorpusTest, EveryRecordedBatchRunsOnAFreshDatabase) {
  const std::string corpus = std::string(TEST_SOURCE_DIR) + "/tests/bridge/data/plugin-session.log";
  auto texts = tsql::Session::ReadStatementLog(corpus);
  ASSERT_GT(texts.size(), 100u);

  tsql::HostContext context;
  context.now = [] { return DateTime{2026, 12, 14, 9, 30, 0, 0}; };
  tsql::Session session(":memory:", context);
  simhost::RegisterHostProcedures(session);
  auto results = session.ReplayStatementLog(corpus);
  ASSERT_EQ(results.size(), texts.size());
  for (size_t i = 0; i < results.size(); ++i) {
    for (const auto& e : results[i].errors)
      ADD_FAILURE() << "batch " << i << ": error " << e.number << " at " << e.line << ":" << e.column << ": " << e.message
                    << "\n" << texts[i].substr(0, 400);
  }
  // The export stamped the exported documents and advanced the buyers' message counters.
  auto stamped = session.Execute("SELECT COUNT(*) FROM TabDokladyZbozi_EXT WHERE _DatumExpEDI = '2026-12-14T09:30:00'");
  ASSERT_TRUE(stamped.ok() && stamped.lastResult);
  EXPECT_GT(stamped.lastResult->rows[0][0].asInt(), 10);
}

}  // namespace
