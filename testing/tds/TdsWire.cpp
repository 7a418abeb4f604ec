// Packets and tokens of TDS 7.4 for the stand-in server.
#include "testing/tds/TdsWire.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "host/Text.h"

namespace tds {

namespace {

// Joins the packets read from a socket into one message, cuts a response into packets, and builds
// and reads the fields between. ReadMessage gathers a payload from which ReadU16, ReadU32 and
// ReadUcs2 take values by offset. The token functions append to a Writer, whose bytes SendMessage
// then sends. Tokens of variable length write a zero length first, then their body, and patch the
// length last.
constexpr std::size_t kHeader = 8;

// recv may give fewer bytes than asked, so this loops until n are in. An n of 0 succeeds without
// touching the socket, as for a packet that is only a header.
bool readFully(int fd, char* into, std::size_t n) {
  while (n > 0) {
    const ssize_t got = ::recv(fd, into, n, 0);
    if (got == 0) return false;
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    into += got;
    n -= static_cast<std::size_t>(got);
  }
  return true;
}

bool writeFully(int fd, const char* from, std::size_t n) {
  while (n > 0) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error return; without it SIGPIPE would
    // end the process.
    const ssize_t put = ::send(fd, from, n, MSG_NOSIGNAL);
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    from += put;
    n -= static_cast<std::size_t>(put);
  }
  return true;
}

}  // namespace

std::optional<Message> ReadMessage(int fd, std::size_t maxBytes) {
  Message m;
  for (;;) {
    char header[kHeader];
    if (!readFully(fd, header, kHeader)) return std::nullopt;
    const auto type = static_cast<std::uint8_t>(header[0]);
    const auto status = static_cast<std::uint8_t>(header[1]);
    // the packet length is the one big-endian field of TDS
    const std::size_t length = (static_cast<unsigned char>(header[2]) << 8) | static_cast<unsigned char>(header[3]);
    // The length counts its own header, so less than 8 would wrap the subtraction below. The size
    // limit is tested before the payload grows.
    if (length < kHeader || m.payload.size() + length > maxBytes) return std::nullopt;
    m.type = type;
    const std::size_t start = m.payload.size();
    m.payload.resize(start + length - kHeader);
    if (!readFully(fd, m.payload.data() + start, length - kHeader)) return std::nullopt;
    if (status & 0x01) return m;  // end of message
  }
}

bool SendMessage(int fd, std::uint8_t type, std::string_view payload, std::size_t packetSize) {
  // packetSize must be above 8: with no room left the loop would not advance.
  const std::size_t room = packetSize - kHeader;
  std::uint8_t packetId = 1;
  std::size_t at = 0;
  // An empty payload still goes out as one header marked last. With packets of 4096 bytes, a
  // payload of 5000 goes as 4088 and then 912 bytes.
  do {
    const std::size_t n = std::min(room, payload.size() - at);
    const bool last = at + n == payload.size();
    const std::size_t length = n + kHeader;
    const char header[kHeader] = {static_cast<char>(type), static_cast<char>(last ? 0x01 : 0x00),
                                  static_cast<char>(length >> 8), static_cast<char>(length & 0xFF),
                                  0, 0, static_cast<char>(packetId++), 0};
    if (!writeFully(fd, header, kHeader) || !writeFully(fd, payload.data() + at, n)) return false;
    at += n;
  } while (at < payload.size());
  return true;
}

Writer& Writer::u8(std::uint8_t v) {
  data_ += static_cast<char>(v);
  return *this;
}

// Low byte first, so 0x1234 is written as 34 12; u32 and u64 build on this order.
Writer& Writer::u16(std::uint16_t v) { return u8(v & 0xFF).u8(v >> 8); }
Writer& Writer::u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
Writer& Writer::u64(std::uint64_t v) { return u32(v & 0xFFFFFFFFu).u32(static_cast<std::uint32_t>(v >> 32)); }

Writer& Writer::bytes(std::string_view b) {
  data_.append(b);
  return *this;
}

Writer& Writer::ucs2(std::u16string_view text) {
  for (char16_t c : text) u16(static_cast<std::uint16_t>(c));
  return *this;
}

Writer& Writer::bVarchar(std::string_view utf8) {
  std::u16string t = Utf8ToUtf16(utf8);
  // The length byte counts UTF-16 units, not bytes, so longer text is cut at 255.
  if (t.size() > 255) t.resize(255);
  return u8(static_cast<std::uint8_t>(t.size())).ucs2(t);
}

Writer& Writer::usVarchar(std::string_view utf8) {
  std::u16string t = Utf8ToUtf16(utf8);
  if (t.size() > 65535) t.resize(65535);
  return u16(static_cast<std::uint16_t>(t.size())).ucs2(t);
}

// Both bytes at `at` must already be written. Callers pass at + 2 as the start, so the length
// leaves itself out.
void Writer::patchLength16(std::size_t at, std::size_t start) {
  const std::size_t n = data_.size() - start;
  data_[at] = static_cast<char>(n & 0xFF);
  data_[at + 1] = static_cast<char>((n >> 8) & 0xFF);
}

void EnvChangeText(Writer& w, std::uint8_t type, std::string_view newValue, std::string_view oldValue) {
  w.u8(0xE3);
  const std::size_t at = w.size();
  w.u16(0);
  // A change from "master" to "Vodovi" has length 27: 1 for the type and 1 + 12 for either name.
  w.u8(type).bVarchar(newValue).bVarchar(oldValue);
  w.patchLength16(at, at + 2);
}

void EnvChangeBytes(Writer& w, std::uint8_t type, std::string_view newValue, std::string_view oldValue) {
  w.u8(0xE3);
  const std::size_t at = w.size();
  w.u16(0);
  // Lengths here are in bytes and take one byte, so a value may have at most 255.
  w.u8(type).u8(static_cast<std::uint8_t>(newValue.size())).bytes(newValue);
  w.u8(static_cast<std::uint8_t>(oldValue.size())).bytes(oldValue);
  w.patchLength16(at, at + 2);
}

void MessageToken(Writer& w, int number, int state, int severity, std::string_view text, std::string_view server,
                  int line) {
  w.u8(severity > 10 ? 0xAA : 0xAB);
  const std::size_t at = w.size();
  w.u16(0);
  w.u32(static_cast<std::uint32_t>(number)).u8(static_cast<std::uint8_t>(state)).u8(static_cast<std::uint8_t>(severity));
  // The empty text is the token's procedure name field, which must be present even without a name.
  w.usVarchar(text).bVarchar(server).bVarchar("").u32(static_cast<std::uint32_t>(line));
  w.patchLength16(at, at + 2);
}

void DoneToken(Writer& w, std::uint16_t status, std::uint16_t command, std::uint64_t rows) {
  w.u8(0xFD).u16(status).u16(command).u64(rows);
}

std::string_view ServerCollation() {
  static const char collation[5] = {0x05, 0x04, static_cast<char>(0xD0), 0x00, 0x00};
  // The size is given because the bytes include zeros, at which a view made from the pointer alone
  // would end.
  return std::string_view(collation, 5);
}

std::uint16_t ReadU16(std::string_view b, std::size_t at) {
  if (at + 2 > b.size()) return 0;
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}

std::uint32_t ReadU32(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(ReadU16(b, at)) | (static_cast<std::uint32_t>(ReadU16(b, at + 2)) << 16);
}

std::string ReadUcs2(std::string_view b, std::size_t at, std::size_t chars) {
  std::u16string t;
  // A count reaching past the end gives the characters that are there, and an odd last byte is
  // dropped.
  for (std::size_t i = 0; i < chars && at + 2 * i + 2 <= b.size(); ++i) t += static_cast<char16_t>(ReadU16(b, at + 2 * i));
  return Utf16ToUtf8(t);
}

}  // namespace tds
