// Connection strings of odbc: host databases.
#include "simhost/OdbcConnectionString.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "simhost/HostTexts.h"

namespace simhost {

namespace {

std::string lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

bool isPasswordKey(const std::string& key) {
  const std::string k = lower(key);
  return k == "pwd" || k == "password";
}

// Encrypt's values of Microsoft's driver as FreeTDS's Encryption levels.
std::string freeTdsEncryption(const std::string& encrypt) {
  const std::string v = lower(encrypt);
  if (v == "no" || v == "false" || v == "optional" || v == "0") return "off";
  return "require";
}

}  // namespace

bool IsOdbcTarget(const std::string& database) { return database.rfind(kOdbcPrefix, 0) == 0; }

ConnectionPairs ParseConnectionString(const std::string& text) {
  ConnectionPairs pairs;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t eq = text.find('=', at);
    const std::size_t semi = text.find(';', at);
    if (semi != std::string::npos && (eq == std::string::npos || semi < eq)) {
      if (!trimmed(text.substr(at, semi - at)).empty())
        throw std::invalid_argument(Fmt(Tr("The connection string lacks '=' after '{}'."), {trimmed(text.substr(at, semi - at))}));
      at = semi + 1;
      continue;
    }
    if (eq == std::string::npos) {
      if (!trimmed(text.substr(at)).empty())
        throw std::invalid_argument(Fmt(Tr("The connection string lacks '=' after '{}'."), {trimmed(text.substr(at))}));
      break;
    }
    const std::string key = trimmed(text.substr(at, eq - at));
    if (key.empty()) throw std::invalid_argument(Tr("The connection string has a value without a key."));
    std::size_t v = eq + 1;
    while (v < text.size() && text[v] == ' ') ++v;
    std::string value;
    if (v < text.size() && text[v] == '{') {
      std::size_t i = v + 1;
      for (;; ++i) {
        if (i >= text.size()) throw std::invalid_argument(Fmt(Tr("The connection string lacks the closing brace of {}."), {key}));
        if (text[i] == '}') {
          if (i + 1 < text.size() && text[i + 1] == '}') {
            value += '}';
            ++i;
            continue;
          }
          break;
        }
        value += text[i];
      }
      at = i + 1;
      while (at < text.size() && text[at] == ' ') ++at;
      if (at < text.size() && text[at] != ';')
        throw std::invalid_argument(Fmt(Tr("The connection string has more text after the closing brace of {}."), {key}));
      if (at < text.size()) ++at;
    } else {
      const std::size_t end = text.find(';', v);
      value = trimmed(text.substr(v, end == std::string::npos ? std::string::npos : end - v));
      at = end == std::string::npos ? text.size() : end + 1;
    }
    // A password on the command line is visible to every user of the machine (ps, /proc).
    if (isPasswordKey(key))
      throw std::invalid_argument(
          Tr("A password does not belong in the odbc: connection string (a command line is visible to everyone on "
             "the machine); give it in the variable VODOVI_ODBC_PASSWORD or in the DSN's settings, or vodovi-sim asks "
             "for it on the terminal."));
    pairs.emplace_back(key, value);
  }
  if (pairs.empty()) throw std::invalid_argument(Tr("The odbc: connection string is empty (for example odbc:DSN=vodovi)."));
  return pairs;
}

std::string ConnectionValue(const ConnectionPairs& pairs, const std::string& key) {
  const std::string k = lower(key);
  for (const auto& [name, value] : pairs)
    if (lower(name) == k) return value;
  return {};
}

bool HasConnectionKey(const ConnectionPairs& pairs, const std::string& key) {
  const std::string k = lower(key);
  return std::any_of(pairs.begin(), pairs.end(), [&](const auto& p) { return lower(p.first) == k; });
}

std::string ConnectionText(const ConnectionPairs& pairs) {
  std::string out;
  for (const auto& [key, value] : pairs) {
    const bool braces = value.find_first_of(";{}") != std::string::npos ||
                        (!value.empty() && (value.front() == ' ' || value.back() == ' '));
    out += key + "=";
    if (braces) {
      out += '{';
      for (char c : value) {
        out += c;
        if (c == '}') out += '}';
      }
      out += '}';
    } else {
      out += value;
    }
    out += ';';
  }
  return out;
}

OdbcDriverKind DriverKindOf(const std::string& driver) {
  const std::string d = lower(driver);
  if (d.find("freetds") != std::string::npos || d.find("tdsodbc") != std::string::npos) return OdbcDriverKind::FreeTds;
  if (d.find("odbc driver") != std::string::npos || d.find("msodbcsql") != std::string::npos ||
      d.find("sql server") != std::string::npos)
    return OdbcDriverKind::Microsoft;
  return OdbcDriverKind::Other;
}

ConnectionPairs WithHostDefaults(ConnectionPairs pairs, OdbcDriverKind kind, const ConnectionPairs& dsnKeys) {
  const auto has = [&](const char* key) { return HasConnectionKey(pairs, key) || HasConnectionKey(dsnKeys, key); };
  if (kind == OdbcDriverKind::FreeTds) {
    // FreeTDS knows Encryption (off / request / require), not Encrypt: an Encrypt it
    // would ignore becomes the level it means.
    for (auto it = pairs.begin(); it != pairs.end(); ++it) {
      if (lower(it->first) != "encrypt") continue;
      const std::string level = freeTdsEncryption(it->second);
      pairs.erase(it);
      if (!HasConnectionKey(pairs, "Encryption")) pairs.emplace_back("Encryption", level);
      break;
    }
    if (!has("Encryption") && !HasConnectionKey(dsnKeys, "Encrypt")) pairs.emplace_back("Encryption", "require");
    if (!has("TDS_Version")) pairs.emplace_back("TDS_Version", "7.4");
  } else if (!has("Encrypt")) {
    pairs.emplace_back("Encrypt", "yes");
  }
  return pairs;
}

std::string DescribeConnection(const ConnectionPairs& pairs) {
  ConnectionPairs shown;
  for (const auto& p : pairs)
    if (!isPasswordKey(p.first)) shown.push_back(p);
  return std::string(kOdbcPrefix) + ConnectionText(shown);
}

}  // namespace simhost
