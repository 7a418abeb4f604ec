// The stand-in host's answer to the plug-in's backup request (host function
// 138, "Zálohování..." of the SQL change window): a consistent copy of the
// database file written beside it by SQLite's VACUUM INTO.
#pragma once

#include <string>

#include "host/Variant.h"

namespace tsql {
class Database;
}

namespace simhost {

// Writes the copy as <name>-zaloha-YYYYMMDD-HHMMSS<extension> beside the
// database (-2, -3, ... added when that name is taken: an existing file is
// never replaced) and returns its path. Throws std::runtime_error with a message
// in the host's language when the database is a server's or has no file, or the
// copy cannot be written.
std::string BackupBesideDatabase(tsql::Database& database, const DateTime& now);

}  // namespace simhost
