// Writing a file where a user said, by what is at that name.
#include "framework/plgCilSouboru.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/PlgError.h"

namespace {

[[noreturn]] void Nelze(const std::string& cesta, const std::string& proc) {
  throw EPlgError("Soubor nelze zapsat: " + cesta + " (" + proc + ")");
}

void ZapisSkrz(const std::string& cesta, const std::string& bajty) {
  // Without O_NONBLOCK a FIFO with no reader would hold the open forever.
  const int fd = ::open(cesta.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) Nelze(cesta, errno == ENXIO ? "roura, kterou nikdo nečte" : std::strerror(errno));
  struct stat st;
  if (::fstat(fd, &st) != 0 || !(S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))) {
    ::close(fd);
    Nelze(cesta, "cíl se mezitím změnil");
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::size_t hotovo = 0;
  int chyba = 0;
  while (hotovo < bajty.size()) {
    const ssize_t n = ::write(fd, bajty.data() + hotovo, bajty.size() - hotovo);
    if (n < 0) {
      if (errno == EINTR) continue;
      chyba = errno;
      break;
    }
    hotovo += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0 && !chyba && errno != EINTR) chyba = errno;
  if (chyba) Nelze(cesta, std::strerror(chyba));
}

}  // namespace

void plgZapisNaCil(const std::string& cesta, const std::string& bajty,
                   const std::function<void(const std::string&, const std::string&)>& nahradObycejny) {
  struct stat st;
  if (::lstat(cesta.c_str(), &st) != 0) {
    if (errno != ENOENT) Nelze(cesta, std::strerror(errno));
    nahradObycejny(cesta, bajty);
  } else if (S_ISREG(st.st_mode)) {
    nahradObycejny(cesta, bajty);
  } else if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) {
    ZapisSkrz(cesta, bajty);
  } else if (S_ISLNK(st.st_mode)) {
    Nelze(cesta, "symbolický odkaz; zadejte soubor, na který ukazuje");
  } else if (S_ISDIR(st.st_mode)) {
    Nelze(cesta, std::strerror(EISDIR));
  } else {
    Nelze(cesta, "není obyčejný soubor, znakové zařízení ani roura");
  }
}
