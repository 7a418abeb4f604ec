// A copy of the host database beside it, named with the time.
#include "simhost/DatabaseBackup.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "simhost/bridge/TsqlSession.h"

namespace fs = std::filesystem;

namespace simhost {

std::string BackupBesideDatabase(tsql::Session& session, const DateTime& now) {
  const char* file = sqlite3_db_filename(session.handle(), "main");
  if (!file || !*file) throw std::runtime_error("Databáze nemá soubor (je jen v paměti), zálohu nelze uložit.");
  const fs::path database(file);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "-zaloha-%04d%02d%02d-%02d%02d%02d", now.year, now.month, now.day, now.hour,
                now.minute, now.second);
  const std::string base = (database.parent_path() / database.stem()).string() + stamp;
  const std::string extension = database.extension().string();
  sqlite3_stmt* vacuum = nullptr;
  if (sqlite3_prepare_v2(session.handle(), "VACUUM INTO ?1", -1, &vacuum, nullptr) != SQLITE_OK)
    throw std::runtime_error(std::string("Zálohu nelze uložit: ") + sqlite3_errmsg(session.handle()));
  // The clock may be pinned: a second backup in the same second gets a number.
  for (int n = 1; n <= 100; ++n) {
    const std::string target = base + (n > 1 ? "-" + std::to_string(n) : std::string()) + extension;
    std::error_code ec;
    if (fs::exists(fs::symlink_status(target, ec))) continue;
    sqlite3_reset(vacuum);
    sqlite3_bind_text(vacuum, 1, target.c_str(), -1, SQLITE_TRANSIENT);
    const int rc = sqlite3_step(vacuum);
    if (rc == SQLITE_DONE) {
      sqlite3_finalize(vacuum);
      return target;
    }
    const std::string message = sqlite3_errmsg(session.handle());
    // Taken between the look and the copy: VACUUM INTO never replaces a file.
    if (fs::exists(fs::symlink_status(target, ec))) continue;
    sqlite3_finalize(vacuum);
    throw std::runtime_error("Zálohu do souboru " + target + " nelze uložit: " + message);
  }
  sqlite3_finalize(vacuum);
  throw std::runtime_error("Zálohu nelze uložit: jména " + base + "…" + extension + " jsou obsazena.");
}

}  // namespace simhost
