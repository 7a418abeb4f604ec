#include "framework/plgVerze.h"

#include <cstdio>

namespace {

std::string hexByteNoLeadingZero(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%x", v & 0xFF);
  return buf;
}

}  // namespace

std::string VerzeHlavniCast(std::uint64_t packed) { return hexByteNoLeadingZero(static_cast<unsigned>(packed >> 40)); }

std::string VerzeCtyrdilna(std::uint64_t packed) {
  char build[16];
  std::snprintf(build, sizeof build, "%08x", static_cast<unsigned>(packed & 0xFFFFFFFFu));
  std::string b(build);
  return VerzeHlavniCast(packed) + "." + hexByteNoLeadingZero(static_cast<unsigned>(packed >> 32)) + "." +
         b.substr(0, 4) + "." + b.substr(4, 4);
}

std::string VerzeDvanactimistna(std::uint64_t packed) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.12llx", static_cast<unsigned long long>(packed));
  return buf;
}
