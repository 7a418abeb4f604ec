// The TDS 7.4 wire as the stand-in server speaks it: packets (an 8-byte header,
// messages split at the packet size), little-endian fields, and the tokens of a
// response (login acknowledgement, environment changes, messages, column
// metadata, rows, done). Test double only: nothing here is installed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tds {

// Message types of the packet header.
enum : std::uint8_t {
  kSqlBatch = 0x01,
  kRpc = 0x03,
  kTabularResult = 0x04,
  kAttention = 0x06,
  kLogin7 = 0x10,
  kPrelogin = 0x12,
};

// Status of a DONE token.
enum : std::uint16_t { kDoneFinal = 0x00, kDoneMore = 0x01, kDoneError = 0x02, kDoneCount = 0x10, kDoneAttention = 0x20 };

struct Message {
  std::uint8_t type = 0;
  std::string payload;
};

// Reads one whole message (its packets up to the one marked end of message).
// Nothing when the peer closed the connection or sent what is no TDS packet.
std::optional<Message> ReadMessage(int fd, std::size_t maxBytes);
// Sends a message in packets of at most `packetSize` bytes; false when the peer is gone.
bool SendMessage(int fd, std::uint8_t type, std::string_view payload, std::size_t packetSize);

// A token stream being built, field by field.
class Writer {
 public:
  Writer& u8(std::uint8_t v);
  Writer& u16(std::uint16_t v);
  Writer& u32(std::uint32_t v);
  Writer& u64(std::uint64_t v);
  Writer& bytes(std::string_view b);
  // UTF-16LE text without a length.
  Writer& ucs2(std::u16string_view text);
  // B_VARCHAR / US_VARCHAR: a length in characters (1 / 2 bytes), then UTF-16LE.
  Writer& bVarchar(std::string_view utf8);
  Writer& usVarchar(std::string_view utf8);
  std::string& data() { return data_; }
  std::size_t size() const { return data_.size(); }
  // Writes a 16-bit length of what was appended since `start` at `at`.
  void patchLength16(std::size_t at, std::size_t start);

 private:
  std::string data_;
};

// Environment change types.
enum : std::uint8_t {
  kEnvDatabase = 1,
  kEnvLanguage = 2,
  kEnvPacketSize = 4,
  kEnvCollation = 7,
  kEnvBeginTransaction = 8,
  kEnvCommitTransaction = 9,
  kEnvRollbackTransaction = 10,
};

void EnvChangeText(Writer& w, std::uint8_t type, std::string_view newValue, std::string_view oldValue);
void EnvChangeBytes(Writer& w, std::uint8_t type, std::string_view newValue, std::string_view oldValue);
// An ERROR (severity above 10) or INFO token as SQL Server writes them.
void MessageToken(Writer& w, int number, int state, int severity, std::string_view text, std::string_view server,
                  int line);
void DoneToken(Writer& w, std::uint16_t status, std::uint16_t command, std::uint64_t rows);

// Czech_CI_AS: LCID 0x405 (code page 1250), case, kana and width insensitive.
std::string_view ServerCollation();

// Little-endian reads of a received message; out of range reads give zero.
std::uint16_t ReadU16(std::string_view b, std::size_t at);
std::uint32_t ReadU32(std::string_view b, std::size_t at);
// `chars` UTF-16LE characters from `at`, as UTF-8.
std::string ReadUcs2(std::string_view b, std::size_t at, std::size_t chars);

}  // namespace tds
