// The statistics by which SQLite chooses its indexes.
#pragma once

struct sqlite3;

namespace tsql {

// Runs ANALYZE, then corrects what it says of an index whose first column is
// mostly NULL: ANALYZE counts the NULLs as one value shared by every such row,
// so a foreign key that is still empty in most rows (a link that only some
// items have) looks as unselective as a yes/no column and the planner scans
// the table instead. An equality never matches NULL, so the index's first
// column is rated by its non-NULL values alone (one row per value when it has
// none yet). The connection's planner reloads the corrected figures.
void GatherStatistics(sqlite3* db);

}  // namespace tsql
