// How long a session waits for a database that another connection holds. One
// wait is bounded by the busy timeout; the opening of the database as a whole by
// one busy timeout too; and once the database has been held against the session
// for the held limit without a batch getting through, statements no longer wait
// at all (each fails at once as SQL Server's lock timeout 1222) until one does.
#pragma once

#include <chrono>
#include <optional>

struct sqlite3;

namespace tsql::detail {

class BusyWait {
 public:
  using Clock = std::chrono::steady_clock;

  // VODOVI_SQL_BUSY_TIMEOUT_MS (default 5000) and VODOVI_SQL_HELD_LIMIT_MS
  // (default 30000); installs itself as the connection's busy handler.
  explicit BusyWait(sqlite3* db);
  BusyWait(const BusyWait&) = delete;
  BusyWait& operator=(const BusyWait&) = delete;

  long long TimeoutMs() const { return std::chrono::duration_cast<std::chrono::milliseconds>(timeout_).count(); }
  // Everything until OpenDone shares one busy timeout.
  void OpenDone() { openDeadline_.reset(); }
  // A batch ended: `heldOff` when a statement of it gave up waiting (1222), `wrote`
  // when it changed the database or holds its write lock. One that wrote and was not
  // held off ends the held time.
  void BatchDone(bool heldOff, bool wrote) {
    if (!heldOff && wrote) heldSince_.reset();
  }

 private:
  static int Handler(void* self, int count);
  int Wait(int count);

  Clock::duration timeout_;
  Clock::duration heldLimit_;
  Clock::time_point waitStart_{};
  std::optional<Clock::time_point> heldSince_;
  std::optional<Clock::time_point> openDeadline_;
};

}  // namespace tsql::detail
