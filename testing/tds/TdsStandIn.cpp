// vodovi-tds-standin: a TEST DOUBLE of Microsoft SQL Server, for the tests of
// vodovi-sim's odbc: host database where no real SQL Server can run. It is not
// installed and serves no one but the tests.
//
// It listens on the loopback address and speaks as much of TDS 7.4 as FreeTDS's
// ODBC driver needs: pre-login (no encryption offered), LOGIN7 with the login
// checked against --login and the password in VODOVI_STANDIN_PASSWORD, SQL
// batches, and in the answers column metadata, rows, done counts, errors and
// informational messages with SQL Server's numbers and severities, and
// environment changes for the database and for transactions. Each connection
// is served by a process of its own with a T-SQL bridge session over the one
// SQLite file, so that connections share data and locks but not temporary
// tables or transactions, as on SQL Server.
//
//   vodovi-tds-standin --database FILE [--port N] [--port-file FILE] [--login NAME]
//                      [--now YYYY-MM-DDTHH:MM[:SS]] [--lose-connection-at TEXT]
//
// --port 0 (the default) takes a free port; the port is written to --port-file
// (renamed into place once the server listens) and to standard output.
// --now pins GETDATE(); --lose-connection-at closes a connection without an
// answer when a batch contains TEXT (a lost connection, for the error tests).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "host/Text.h"
#include "simhost/HostProcedures.h"
#include "simhost/bridge/TsqlSession.h"
#include "testing/tds/TdsResults.h"
#include "testing/tds/TdsWire.h"

namespace {

constexpr std::size_t kPacketSize = 4096;
constexpr std::size_t kMaxMessage = 64 * 1024 * 1024;
const char kServerName[] = "VODOVI-STANDIN";

struct Options {
  std::string database;
  int port = 0;
  std::string portFile;
  std::string login = "sa";
  std::optional<DateTime> now;
  std::string loseConnectionAt;
};

// Pre-login answer: version 12.0.2000 (SQL Server 2014), encryption not
// supported, no instance, no MARS.
std::string preloginAnswer() {
  tds::Writer w;
  const std::uint16_t options = 4, headerBytes = options * 5 + 1;
  const std::uint16_t lengths[options] = {6, 1, 1, 1};
  std::uint16_t offset = headerBytes;
  for (std::uint16_t i = 0; i < options; ++i) {
    const std::uint8_t token = i == 3 ? 4 : static_cast<std::uint8_t>(i);  // VERSION, ENCRYPTION, INSTOPT, MARS
    w.u8(token).u8(offset >> 8).u8(offset & 0xFF).u8(lengths[i] >> 8).u8(lengths[i] & 0xFF);
    offset = static_cast<std::uint16_t>(offset + lengths[i]);
  }
  w.u8(0xFF);
  w.u8(12).u8(0).u8(0x07).u8(0xD0).u8(0).u8(0);  // 12.0.2000, sub-build 0
  w.u8(0x02);  // ENCRYPT_NOT_SUP
  w.u8(0x00);
  w.u8(0x00);
  return w.data();
}

// The password of LOGIN7 crosses with each byte's nibbles swapped and XOR 0xA5.
std::string decodePassword(std::string_view b, std::size_t at, std::size_t chars) {
  std::string raw;
  for (std::size_t i = 0; i < 2 * chars && at + i < b.size(); ++i) {
    auto c = static_cast<unsigned char>(b[at + i]) ^ 0xA5;
    raw += static_cast<char>(((c & 0x0F) << 4) | (c >> 4));
  }
  std::u16string t;
  for (std::size_t i = 0; i + 1 < raw.size(); i += 2)
    t += static_cast<char16_t>(static_cast<unsigned char>(raw[i]) | (static_cast<unsigned char>(raw[i + 1]) << 8));
  return Utf16ToUtf8(t);
}

bool constantTimeEqual(const std::string& a, const std::string& b) {
  unsigned char diff = a.size() == b.size() ? 0 : 1;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ (i < b.size() ? b[i] : 0));
  return diff == 0;
}

class Connection {
 public:
  Connection(int fd, const Options& options) : fd_(fd), options_(options) {}

  void Serve() {
    auto prelogin = tds::ReadMessage(fd_, kMaxMessage);
    if (!prelogin || prelogin->type != tds::kPrelogin) return;
    if (!send(preloginAnswer())) return;
    auto login = tds::ReadMessage(fd_, kMaxMessage);
    if (!login || login->type != tds::kLogin7 || !Login(login->payload)) return;
    while (auto m = tds::ReadMessage(fd_, kMaxMessage)) {
      if (m->type == tds::kSqlBatch) {
        if (!Batch(m->payload)) return;
      } else if (m->type == tds::kAttention) {
        tds::Writer w;
        tds::DoneToken(w, tds::kDoneAttention, 0, 0);
        if (!send(w.data())) return;
      } else {
        tds::Writer w;
        tds::MessageToken(w, 40000, 1, 16, "The TDS stand-in answers SQL batches only (message type " +
                                                std::to_string(m->type) + ").", kServerName, 1);
        tds::DoneToken(w, tds::kDoneError, 0, 0);
        if (!send(w.data())) return;
      }
    }
  }

 private:
  bool send(const std::string& payload) { return tds::SendMessage(fd_, tds::kTabularResult, payload, kPacketSize); }

  bool Login(const std::string& b) {
    // LOGIN7: fixed part, then offset/length pairs of its variable fields (MS-TDS 2.2.6.4)
    const auto field = [&](std::size_t pair) {
      return std::make_pair(static_cast<std::size_t>(tds::ReadU16(b, pair)), static_cast<std::size_t>(tds::ReadU16(b, pair + 2)));
    };
    const auto [userAt, userChars] = field(40);
    const auto [passwordAt, passwordChars] = field(44);
    const auto [databaseAt, databaseChars] = field(68);
    const std::string user = tds::ReadUcs2(b, userAt, userChars);
    const std::string password = decodePassword(b, passwordAt, passwordChars);
    database_ = tds::ReadUcs2(b, databaseAt, databaseChars);
    if (database_.empty()) database_ = "Vodovi";
    const char* expected = std::getenv("VODOVI_STANDIN_PASSWORD");
    tds::Writer w;
    if (!expected || user != options_.login || !constantTimeEqual(password, expected)) {
      tds::MessageToken(w, 18456, 1, 14, "Login failed for user '" + user + "'.", kServerName, 1);
      tds::DoneToken(w, tds::kDoneError, 0, 0);
      send(w.data());
      return false;
    }
    tsql::HostContext context;
    if (options_.now) {
      const DateTime pinned = *options_.now;
      context.now = [pinned] { return pinned; };
    } else {
      context.now = DateTime::localNow;
    }
    context.userName = user;
    context.databaseName = database_;
    try {
      session_ = std::make_unique<tsql::Session>(options_.database, context);
      session_->KeepEveryResult(true);  // a client gets every result set of a batch
      simhost::RegisterHostProcedures(*session_);
    } catch (const std::exception& e) {
      tds::MessageToken(w, 4060, 1, 11, std::string("Cannot open database \"") + database_ + "\": " + e.what(),
                        kServerName, 1);
      tds::DoneToken(w, tds::kDoneError, 0, 0);
      send(w.data());
      return false;
    }
    sqlite3_rollback_hook(session_->handle(), [](void* self) { static_cast<Connection*>(self)->rolledBack_ = true; }, this);
    tds::EnvChangeText(w, tds::kEnvDatabase, database_, "master");
    tds::MessageToken(w, 5701, 2, 0, "Changed database context to '" + database_ + "'.", kServerName, 1);
    tds::EnvChangeBytes(w, tds::kEnvCollation, tds::ServerCollation(), "");
    tds::EnvChangeText(w, tds::kEnvLanguage, "us_english", "");
    tds::MessageToken(w, 5703, 1, 0, "Changed language setting to us_english.", kServerName, 1);
    // LOGINACK: SQL interface, TDS 7.4, the program's name and version
    w.u8(0xAD);
    const std::size_t at = w.size();
    w.u16(0).u8(1).u8(0x74).u8(0x00).u8(0x00).u8(0x04).bVarchar("Microsoft SQL Server").u8(12).u8(0).u8(0x07).u8(0xD0);
    w.patchLength16(at, at + 2);
    tds::EnvChangeText(w, tds::kEnvPacketSize, std::to_string(kPacketSize), std::to_string(kPacketSize));
    tds::DoneToken(w, tds::kDoneFinal, 0, 0);
    return send(w.data());
  }

  bool Batch(const std::string& b) {
    // ALL_HEADERS (the transaction descriptor) comes first: its total length leads it
    std::size_t at = tds::ReadU32(b, 0);
    if (at < 4 || at > b.size()) at = 0;
    const std::string text = tds::ReadUcs2(b, at, (b.size() - at) / 2);
    if (!options_.loseConnectionAt.empty() && text.find(options_.loseConnectionAt) != std::string::npos) return false;
    const bool inTransactionBefore = !sqlite3_get_autocommit(session_->handle());
    rolledBack_ = false;
    tsql::BatchResult result = session_->Execute(text);
    const bool inTransactionAfter = !sqlite3_get_autocommit(session_->handle());
    tds::Writer w;
    if (inTransactionBefore != inTransactionAfter) {
      const std::string descriptor = transactionDescriptor(inTransactionAfter);
      if (inTransactionAfter) tds::EnvChangeBytes(w, tds::kEnvBeginTransaction, descriptor, "");
      else tds::EnvChangeBytes(w, rolledBack_ ? tds::kEnvRollbackTransaction : tds::kEnvCommitTransaction, "", descriptor);
    }
    for (const auto& m : result.messages) tds::MessageToken(w, m.number, m.state, m.severity, m.message, kServerName, m.line);
    const auto resultSet = [&](const tsql::ResultSet& rs) {
      tds::WriteResultSet(w, rs);
      tds::DoneToken(w, tds::kDoneMore | tds::kDoneCount, 0xC1, rs.rows.size());
    };
    for (const auto& rs : result.results) resultSet(rs);
    for (const auto& e : result.errors) tds::MessageToken(w, e.number, e.state, e.severity, e.message, kServerName, e.line);
    tds::DoneToken(w, result.errors.empty() ? tds::kDoneFinal : tds::kDoneError, 0, 0);
    return send(w.data());
  }

  std::string transactionDescriptor(bool fresh) {
    if (fresh) ++transaction_;
    tds::Writer d;
    d.u64(transaction_);
    return d.data();
  }

  int fd_;
  const Options& options_;
  std::string database_;
  std::unique_ptr<tsql::Session> session_;
  std::uint64_t transaction_ = 0;
  bool rolledBack_ = false;
};

int usage(const std::string& why) {
  std::cerr << "vodovi-tds-standin: " << why << "\n"
            << "usage: vodovi-tds-standin --database FILE [--port N] [--port-file FILE] [--login NAME]\n"
               "                          [--now YYYY-MM-DDTHH:MM[:SS]] [--lose-connection-at TEXT]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return usage("option " + a + " needs a value");
    const std::string v = argv[++i];
    if (a == "--database") options.database = v;
    else if (a == "--port") options.port = std::atoi(v.c_str());
    else if (a == "--port-file") options.portFile = v;
    else if (a == "--login") options.login = v;
    else if (a == "--lose-connection-at") options.loseConnectionAt = v;
    else if (a == "--now") {
      options.now = DateTime::parse(v);
      if (!options.now) return usage("--now " + v + " is no date and time");
    } else {
      return usage("unknown option " + a);
    }
  }
  if (options.database.empty()) return usage("--database is required");
  if (!std::getenv("VODOVI_STANDIN_PASSWORD")) return usage("VODOVI_STANDIN_PASSWORD is not set");

  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int one = 1;
  ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(options.port));
  if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 16) != 0) {
    std::perror("vodovi-tds-standin: listen");
    return 1;
  }
  socklen_t length = sizeof address;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  const int port = ntohs(address.sin_port);
  if (!options.portFile.empty()) {
    const std::string temp = options.portFile + ".tmp";
    std::ofstream(temp) << port << '\n';
    std::rename(temp.c_str(), options.portFile.c_str());
  }
  std::cout << port << std::endl;

  ::signal(SIGCHLD, SIG_IGN);  // connection processes are reaped by the system
  const pid_t server = ::getpid();
  for (;;) {
    const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR) continue;
      std::perror("vodovi-tds-standin: accept");
      return 1;
    }
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(listener);
      // a connection ends with the server
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (::getppid() != server) _exit(0);
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      {
        Connection connection(fd, options);
        connection.Serve();
      }
      ::close(fd);
      _exit(0);
    }
    ::close(fd);
  }
}
