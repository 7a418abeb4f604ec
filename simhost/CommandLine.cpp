// Parsing of the vodovi-sim command line.
#include "simhost/CommandLine.h"

#include <cctype>
#include <set>

namespace simhost {

namespace {

std::int64_t parseInteger(const std::string& option, const std::string& text) {
  try {
    size_t used = 0;
    const long long v = std::stoll(text, &used, 0);
    if (used == text.size()) return v;
  } catch (const std::exception&) {
  }
  throw UsageError(option + " needs a number, not '" + text + "'");
}

std::uint64_t parseUnsigned(const std::string& option, const std::string& text) {
  try {
    size_t used = 0;
    if (!text.empty() && text[0] != '-') {
      const unsigned long long v = std::stoull(text, &used, 0);
      if (used == text.size()) return v;
    }
  } catch (const std::exception&) {
  }
  throw UsageError(option + " needs a number (0x... or decimal), not '" + text + "'");
}

// "1,2, 3" -> "1,2,3": keys must be integers, since the plug-in puts them into SQL.
std::string checkedKeyList(const std::string& text) {
  std::string out, item;
  auto flush = [&]() {
    if (item.empty()) return;
    parseInteger("--marked", item);
    if (!out.empty()) out += ',';
    out += item;
    item.clear();
  };
  for (char c : text) {
    if (c == ',' || std::isspace(static_cast<unsigned char>(c)))
      flush();
    else
      item += c;
  }
  flush();
  return out;
}

const std::set<std::string> kCommands = {"init", "sql", "plugin", "action", "journal"};

}  // namespace

std::string UsageText() {
  return "usage:\n"
         "  vodovi-sim init DB [--demo DIR [--documents N]]\n"
         "  vodovi-sim sql DB [FILE|-] [--ids \"SELECT ...\"]\n"
         "  vodovi-sim plugin DB --command N\n"
         "  vodovi-sim action DB --browse N --action GUID|NAME [--current ID] [--marked ID,ID,...]\n"
         "                       [--save-log FILE] [--save-states all|ok|errwarn|err] [--attachment PATH]\n"
         "  vodovi-sim journal DB\n"
         "init --demo: the demo data, the plug-in installed by its installation (browse 871,\n"
         "  command -3, with --now and the answers given), then the buyers' settings\n"
         "action names: the action's GUID, its system or handler name (ActionExportEdiFak,\n"
         "  ExportEdiInvoices), or its caption in TabExtKom (\"Export faktury EDI\")\n"
         "common options:\n"
         "  --plugin PATH            plug-in module (default: its registration record)\n"
         "  --now YYYY-MM-DDTHH:MM[:SS]  the host's clock (GETDATE())\n"
         "  --user NAME              the login (SUSER_SNAME())\n"
         "  --yes | --no             answer every host question without a scripted answer\n"
         "  --answer KEY=VALUE       scripted answer: KEY askN (the N-th question), a prefix of the\n"
         "                           question text, or a key of a plug-in dialog; repeatable\n"
         "  --xx                     the host's XX switch\n"
         "  --host-version 0x...     packed host version (default 0x30020260101)\n"
         "  --sql-version 0x...      SQL Server version number (default 0x0C000000)\n"
         "  --installation-code CODE the host's installation code (default DEMO)\n"
         "  --show-sql-errors        print every batch of the plug-in that fails, with its errors\n";
}

Invocation ParseCommandLine(const std::vector<std::string>& args) {
  Invocation inv;
  if (args.empty()) throw UsageError("no command given");
  inv.command = args[0];
  if (inv.command == "help" || inv.command == "--help" || inv.command == "-h") {
    inv.command = "help";
    return inv;
  }
  if (!kCommands.count(inv.command)) throw UsageError("unknown command '" + inv.command + "'");

  std::vector<std::string> operands;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
      return args[++i];
    };
    if (a == "--demo") inv.demoDirectory = value();
    else if (a == "--documents") inv.documents = static_cast<int>(parseInteger(a, value()));
    else if (a == "--ids") inv.idsQuery = value();
    else if (a == "--command") inv.adminCommand = static_cast<int>(parseInteger(a, value()));
    else if (a == "--browse") inv.browse = static_cast<int>(parseInteger(a, value()));
    else if (a == "--action") inv.action = value();
    else if (a == "--current") inv.currentKey = parseInteger(a, value());
    else if (a == "--marked") inv.markedKeys = checkedKeyList(value());
    else if (a == "--save-log") inv.saveLog = value();
    else if (a == "--save-states") {
      inv.saveStates = value();
      if (*inv.saveStates != "all" && *inv.saveStates != "ok" && *inv.saveStates != "errwarn" &&
          *inv.saveStates != "err")
        throw UsageError("--save-states takes all, ok, errwarn or err");
    } else if (a == "--attachment") inv.attachment = value();
    else if (a == "--plugin") inv.pluginPath = value();
    else if (a == "--now") {
      const std::string& t = value();
      inv.now = DateTime::parse(t);
      if (!inv.now) throw UsageError("--now needs YYYY-MM-DDTHH:MM[:SS], not '" + t + "'");
    } else if (a == "--user") inv.user = value();
    else if (a == "--yes") inv.answerAll = true;
    else if (a == "--no") inv.answerAll = false;
    else if (a == "--answer") {
      try {
        for (auto& x : ParseAnswerOption(value())) inv.answers.push_back(x);
      } catch (const std::invalid_argument& e) {
        throw UsageError(e.what());
      }
    } else if (a == "--xx") inv.xx = true;
    else if (a == "--host-version") inv.hostVersion = parseUnsigned(a, value());
    else if (a == "--sql-version") inv.sqlVersion = static_cast<std::int32_t>(parseUnsigned(a, value()));
    else if (a == "--installation-code") inv.installationCode = value();
    else if (a == "--show-sql-errors") inv.showSqlErrors = true;
    else if (a.size() > 1 && a[0] == '-' && a != "-") throw UsageError("unknown option " + a);
    else operands.push_back(a);
  }

  if (operands.empty()) throw UsageError(inv.command + " needs the database file");
  inv.database = operands[0];
  const size_t allowed = inv.command == "sql" ? 2 : 1;
  if (operands.size() > allowed) throw UsageError("unexpected operand '" + operands[allowed] + "'");
  if (operands.size() == 2) inv.sqlFile = operands[1];

  if (inv.documents < 0) throw UsageError("--documents cannot be negative");
  if (inv.documents > 0 && !inv.demoDirectory) throw UsageError("--documents needs --demo");
  if (inv.command == "plugin" && !inv.adminCommand) throw UsageError("plugin needs --command N");
  if (inv.command == "action") {
    if (inv.browse == 0) throw UsageError("action needs --browse N");
    if (inv.action.empty()) throw UsageError("action needs --action GUID|NAME");
  }
  return inv;
}

}  // namespace simhost
