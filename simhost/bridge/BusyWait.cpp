// The session's busy handler: bounded waits for a database another connection holds.
#include "simhost/bridge/BusyWait.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace tsql::detail {

namespace {

std::chrono::milliseconds Milliseconds(const char* variable, long fallback) {
  const char* v = std::getenv(variable);
  if (!v || !*v) return std::chrono::milliseconds(fallback);
  char* end = nullptr;
  const long n = std::strtol(v, &end, 10);
  return std::chrono::milliseconds(*end || n < 0 ? fallback : n);
}

}  // namespace

BusyWait::BusyWait(sqlite3* db)
    : timeout_(Milliseconds("VODOVI_SQL_BUSY_TIMEOUT_MS", 5000)),
      heldLimit_(Milliseconds("VODOVI_SQL_HELD_LIMIT_MS", 30000)),
      openDeadline_(Clock::now() + timeout_) {
  sqlite3_busy_handler(db, &BusyWait::Handler, this);
}

int BusyWait::Handler(void* self, int count) { return static_cast<BusyWait*>(self)->Wait(count); }

int BusyWait::Wait(int count) {
  const Clock::time_point now = Clock::now();
  if (count == 0) {
    waitStart_ = now;
    if (!heldSince_) heldSince_ = now;
  }
  Clock::time_point deadline = waitStart_ + timeout_;
  if (openDeadline_) deadline = std::min(deadline, *openDeadline_);
  if (now - *heldSince_ >= heldLimit_) deadline = std::min(deadline, waitStart_);
  if (now >= deadline) return 0;
  // short sleeps first, as SQLite's own busy timeout does: most holds are brief
  static constexpr int kSleepMs[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
  const auto sleep = std::chrono::milliseconds(kSleepMs[std::min<int>(count, std::size(kSleepMs) - 1)]);
  std::this_thread::sleep_for(std::min<Clock::duration>(sleep, deadline - now));
  return 1;
}

}  // namespace tsql::detail
