// Reading a regular input file of bounded size.
#include "host/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::optional<std::string> ReadRegularFile(const std::string& path, std::uint64_t maxBytes, std::string& data) {
  data.clear();
  // O_NONBLOCK: opening a FIFO nobody writes to would otherwise wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::string(std::strerror(errno));
  struct stat st;
  std::optional<std::string> why;
  if (::fstat(fd, &st) != 0)
    why = std::strerror(errno);
  else if (S_ISDIR(st.st_mode))
    why = "je to složka";
  else if (!S_ISREG(st.st_mode))
    why = "není obyčejný soubor";
  else if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
    why = "je větší než " + std::to_string(maxBytes) + " bajtů";
  if (!why) {
    data.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        why = std::strerror(errno);
        break;
      }
      if (n == 0) break;
      // a file that grows while read is bounded too
      if (data.size() + static_cast<std::size_t>(n) > maxBytes) {
        why = "je větší než " + std::to_string(maxBytes) + " bajtů";
        break;
      }
      data.append(buf, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  if (why) data.clear();
  return why;
}
