// A copy of the host database beside it, named with the time.
#include "simhost/DatabaseBackup.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "simhost/HostTexts.h"
#include "simhost/bridge/TsqlSession.h"

namespace fs = std::filesystem;

namespace simhost {

std::string BackupBesideDatabase(tsql::Database& database, const DateTime& now) {
  // A server's database is backed up by the server (BACKUP DATABASE), not by a client beside it.
  auto* file_session = dynamic_cast<tsql::Session*>(&database);
  if (!file_session)
    throw std::runtime_error(Tr("The database is on a server: its backup is the server's (BACKUP DATABASE); vodovi-sim "
                                "backs up only its own database file."));
  tsql::Session& session = *file_session;
  const char* file = sqlite3_db_filename(session.handle(), "main");
  if (!file || !*file) throw std::runtime_error(Tr("The database has no file (it is in memory only); no backup can be saved."));
  const fs::path databaseFile(file);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "-zaloha-%04d%02d%02d-%02d%02d%02d", now.year, now.month, now.day, now.hour,
                now.minute, now.second);
  const std::string base = (databaseFile.parent_path() / databaseFile.stem()).string() + stamp;
  const std::string extension = databaseFile.extension().string();
  sqlite3_stmt* vacuum = nullptr;
  if (sqlite3_prepare_v2(session.handle(), "VACUUM INTO ?1", -1, &vacuum, nullptr) != SQLITE_OK)
    throw std::runtime_error(Fmt(Tr("The backup cannot be saved: {}"), {sqlite3_errmsg(session.handle())}));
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
    throw std::runtime_error(Fmt(Tr("The backup cannot be saved into the file {}: {}"), {target, message}));
  }
  sqlite3_finalize(vacuum);
  throw std::runtime_error(Fmt(Tr("The backup cannot be saved: the names {}…{} are taken."), {base, extension}));
}

}  // namespace simhost
