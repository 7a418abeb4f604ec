// Input files a user names (a batch of SQL, an attachment): only a regular file
// of bounded size is read, so that a FIFO, a device such as /dev/zero or a folder
// gives a clear error at once instead of a wait or a read without end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Reads the whole regular file at `path` into `data`. On failure returns why, in
// Czech ("není obyčejný soubor", "je větší než 67108864 bajtů", the system's
// reason) and leaves `data` empty.
std::optional<std::string> ReadRegularFile(const std::string& path, std::uint64_t maxBytes, std::string& data);
