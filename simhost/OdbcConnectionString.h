// The ODBC connection string of a host database given as odbc:...: its
// key=value pairs, the driver it names, TLS the standard way (encryption with
// the driver's certificate checks unless the string itself says otherwise) and
// the rule that a password never comes from the command line.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace simhost {

inline constexpr const char* kOdbcPrefix = "odbc:";

// Whether a DB argument names an ODBC connection rather than an SQLite file.
bool IsOdbcTarget(const std::string& database);

using ConnectionPairs = std::vector<std::pair<std::string, std::string>>;

// "DSN=x;Server={a;b}" -> pairs in order (keys as written; a value in braces
// may hold ';' and '}}' stands for '}'). Throws std::invalid_argument naming
// what cannot be read, and for a password in the string (PWD, Password).
ConnectionPairs ParseConnectionString(const std::string& text);
// The value of a key (ASCII case ignored), empty when absent.
std::string ConnectionValue(const ConnectionPairs& pairs, const std::string& key);
bool HasConnectionKey(const ConnectionPairs& pairs, const std::string& key);
// Back to text; a value with ';', '{', '}' or spaces at its ends goes in braces.
std::string ConnectionText(const ConnectionPairs& pairs);

enum class OdbcDriverKind { FreeTds, Microsoft, Other };
// From the Driver the string (or its DSN's settings, `dsnDriver`) names.
OdbcDriverKind DriverKindOf(const std::string& driver);

// The pairs with the defaults of this host added: encryption required unless
// the string (or the DSN, whose own keys are in `dsnKeys`) says otherwise
// (FreeTDS: Encryption=require, a generic Encrypt=yes/no translated to it,
// since FreeTDS would ignore it; TDS_Version=7.4), TrustServerCertificate never
// added. The password is not part of it.
ConnectionPairs WithHostDefaults(ConnectionPairs pairs, OdbcDriverKind kind, const ConnectionPairs& dsnKeys);

// The text without any password, for messages.
std::string DescribeConnection(const ConnectionPairs& pairs);

}  // namespace simhost
