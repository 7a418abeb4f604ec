// Parsing of the vodovi-sim command line: one table of options says which
// subcommand takes which option, and the per-subcommand usage is printed
// from it, so that help and parser cannot disagree.
#include "simhost/CommandLine.h"

#include "simhost/HostTexts.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace simhost {

namespace {

constexpr std::int64_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kIntMax = std::numeric_limits<std::int32_t>::max();

const std::vector<CommandSpec> kCommands = {
    {"init", "DB [--demo DIR [--documents N]]",
     N_("Creates a new host database. With --demo: the demo data (one buyer per export format,\n"
     "export folders under DIR, at least N invoices and credit notes), the plug-in installed\n"
     "by its own installation (browse 871, command -3, with --now and the answers given),\n"
     "then the buyers' settings. A failed step leaves no database behind.")},
    {"sql", "DB [FILE|-] [--ids \"SELECT ...\"] [--format table|tsv|csv|json]",
     N_("Runs a T-SQL batch (FILE, or standard input for - or no FILE) and prints every result\n"
        "set, one after another; at a terminal a line GO runs what was typed; --ids prints the\n"
        "first column of the query given as a comma-separated list.")},
    {"plugin", "DB --command N",
     N_("Runs an administration command of the plug-in browse 871: -1 installation,\n"
        "-3 automatic installation (updates in place), -2 About, -5/-6 translations, -7 uninstall.")},
    {"action",
     "DB --browse N --action GUID|NAME [--current ID] [--marked ID,ID,...]\n"
     "     [--save-log FILE] [--save-states all|ok|errwarn|err] [--attachment PATH]",
     N_("Runs an external action of a browse as the user would start it on the current and\n"
        "marked rows (without --current the first marked key is current; one of them is needed).\n"
        "NAME: the action's GUID, its system or handler name (ActionExportEdiFak,\n"
        "ExportEdiInvoices) or its caption in TabExtKom (\"Export faktury EDI\").")},
    {"export",
     "DB [--pending] [--documents NUMBER,...] [--ids ID,...] [--from-file FILE|-]\n"
     "     [--buyer CISLO] [--since DATE] [--until DATE] [--dry-run DIR|-] [--resend] [--strict]\n"
     "     [--format text|tsv|json]",
     N_("Exports the selected issued invoices and credit notes as the action \"Export faktury EDI\"\n"
        "of browse 29 does (the same plug-in code, questions and files): one result line per\n"
        "document (OK, WARN, ERR, SKIPPED), then the summary. A document exported before and\n"
        "named by number or key is SKIPPED unless --resend. Totals and interchanges are checked\n"
        "before a file is written: a WARN line, with --strict an ERR and no file.")},
    {"status", "DB [--pending] [--documents NUMBER,...] [--ids ID,...] [--from-file FILE|-]\n"
               "     [--buyer CISLO] [--since DATE] [--until DATE] [--format text|tsv|json]",
     N_("Lists the selected issued invoices and credit notes: number, row key, kind, buyer,\n"
        "format, when exported (or \"čeká\") and the files in the buyer's export folder named for\n"
        "the document. --pending lists what the next export --pending sends.")},
    {"journal", "DB [--format table|tsv|csv|json]", N_("Lists the host's journal (TabZurnal).")},
    {"org", "DB [CISLO] [--set NAME=VALUE ...] [--format table|tsv|csv|json]",
     N_("Without CISLO: lists the organisations. With CISLO: shows that organisation's user\n"
     "attributes (caption, system name, type, value and its meaning from the value list);\n"
     "--set changes them after checking every value against the attribute's type and value\n"
     "list (NAME= or NAME=NULL clears). Nothing is written when one value is refused.")},
    {"gui", "DB [--screenshots DIR] [--test-browse]",
     N_("The host's main window over the database (needs a display, or QT_QPA_PLATFORM=offscreen):\n"
     "browse 29 with marking and its external actions, the plug-in commands of browse 871,\n"
     "the organisations' user attributes; the plug-in's own windows appear over it.\n"
     "--screenshots DIR drives the windows once and saves a PNG of each into DIR.\n"
     "--test-browse adds a test browse over the test-only table TabTestEditace (created in the\n"
     "database when missing) with New (F2), Edit (Enter) and Delete (Del), which open the\n"
     "framework's record editor; with --screenshots only that browse and its editor are shot.")},
};

// The subcommands that run the plug-in (init with --demo installs it): they
// take the host's settings and the answers to its questions.
const std::vector<std::string> kRunsPlugin = {"init", "plugin", "action", "export", "gui"};
// The subcommands whose SQL or plug-in reads the host's clock and login.
const std::vector<std::string> kHostSession = {"init", "sql", "plugin", "action", "export", "gui"};
// The subcommands that select documents.
const std::vector<std::string> kSelects = {"export", "status"};

const std::vector<OptionSpec> kOptions = {
    {"--demo", "DIR", {"init"}, N_("create the demo data with its export folders under DIR")},
    {"--documents", "N", {"init"}, N_("at least N demo invoices and credit notes (with --demo)")},
    {"--ids", "QUERY", {"sql"}, N_("print the first column of QUERY as ID,ID,...")},
    {"--format", "FORMAT", {"sql", "journal", "org"},
     N_("table (default), tsv or csv (header line, NULL empty), json (NULL as null)")},
    {"--format", "FORMAT", kSelects,
     N_("text (default), tsv (header line, then the summary) or json (JSON Lines: one object a line)")},
    {"--pending", nullptr, kSelects, N_("the issued invoices and credit notes without an export stamp")},
    {"--documents", "NUMBER,...", kSelects, N_("the documents with these numbers (ParovaciZnak)")},
    {"--ids", "ID,...", kSelects, N_("the documents with these row keys")},
    {"--from-file", "FILE|-", kSelects,
     N_("the documents listed in FILE or on standard input, one a line: digits a row key,\n"
        "anything else a document number")},
    {"--buyer", "CISLO", kSelects, N_("only the documents of this buyer (CisloOrg)")},
    {"--since", "DATE", kSelects, N_("only documents dated on or after DATE (YYYY-MM-DD)")},
    {"--until", "DATE", kSelects, N_("only documents dated on or before DATE (YYYY-MM-DD)")},
    {"--dry-run", "DIR|-", {"export"},
     N_("build each message and write it under its would-be name into DIR (- standard output);\n"
        "no counter, stamp or export folder changes")},
    {"--strict", nullptr, {"export"}, N_("a failed check is an ERR and nothing is written")},
    {"--command", "N", {"plugin"}, N_("the administration command (-1, -2, -3, -5, -6, -7)")},
    {"--browse", "N", {"action"}, N_("the browse number (29: issued invoices)")},
    {"--action", "GUID|NAME", {"action"}, N_("the external action")},
    {"--current", "ID", {"action"}, N_("the key of the current row")},
    {"--marked", "ID,ID,...", {"action"}, N_("the keys of the marked rows")},
    {"--save-log", "FILE", {"action"}, N_("save the result list to FILE when the run ends")},
    {"--save-states", "STATES", {"action"}, N_("which lines are saved: all, ok, errwarn, err")},
    {"--attachment", "PATH", {"action", "export"}, N_("the Škoda archive's attachment")},
    {"--set", "NAME=VALUE", {"org"}, N_("set a user attribute of the organisation (repeatable)"), false, true},
    {"--screenshots", "DIR", {"gui"}, N_("drive the windows once and save a PNG of each into DIR")},
    {"--test-browse", nullptr, {"gui"}, N_("add the test browse over TabTestEditace with its record editor")},
    {"--plugin", "PATH", kRunsPlugin, N_("plug-in module (default: its registration record)"), true},
    {"--now", "YYYY-MM-DDTHH:MM[:SS]", kHostSession, N_("the host's clock (GETDATE())"), true},
    {"--user", "NAME", kHostSession, N_("the login (SUSER_SNAME())"), true},
    {"--yes", nullptr, kRunsPlugin,
     N_("answer yes to every host question without a scripted answer, except a re-export's"), true},
    {"--no", nullptr, kRunsPlugin,
     N_("answer no to every host question without a scripted answer, except a re-export's"), true},
    {"--resend", nullptr, {"action", "export"}, N_("answer yes to \"Export byl již proveden. Exportovat doklad?\" (send again)")},
    {"--no-wait", nullptr, {"action", "plugin", "export"}, N_("never wait for Enter after the result list")},
    {"--answer", "KEY=VALUE", kRunsPlugin,
     N_("scripted answer: KEY askN (the N-th question), a prefix of the question text,\n"
        "pickN or pick (the row of a pick from a code list by its shown value, storno for none),\n"
        "or a key of a plug-in dialog (format, attachment); repeatable"),
     true, true},
    {"--xx", nullptr, kRunsPlugin, N_("the host's XX switch"), true},
    {"--host-version", "0x...", kRunsPlugin, N_("packed host version (default 0x30020260101)"), true},
    {"--sql-version", "0x...", kRunsPlugin, N_("SQL Server version number (default 0x0C000000)"), true},
    {"--installation-code", "CODE", kRunsPlugin, N_("the host's installation code (default DEMO)"), true},
    {"--show-sql-errors", nullptr, kRunsPlugin, N_("print every batch of the plug-in that fails, with its errors"), true},
    {"--quiet", nullptr, {}, N_("only errors, questions and the summary (also -q)"), true},
    {"--verbose", nullptr, kRunsPlugin, N_("also the SQL the installation runs, with its change listing"), true},
    {"--help", nullptr, {}, N_("this command's usage (also -h)")},
};

const CommandSpec* findCommand(const std::string& name) {
  for (const auto& c : kCommands)
    if (name == c.name) return &c;
  return nullptr;
}

// The option of that name that the command takes; else the first of the name.
const OptionSpec* findOption(const std::string& name, const std::string& command) {
  const OptionSpec* any = nullptr;
  for (const auto& o : kOptions) {
    if (name != o.name) continue;
    if (TakesOption(o, command)) return &o;
    if (!any) any = &o;
  }
  return any;
}

bool takes(const OptionSpec& o, const std::string& command) { return TakesOption(o, command); }

std::vector<std::string> commandNames() {
  std::vector<std::string> names;
  for (const auto& c : kCommands) names.emplace_back(c.name);
  names.emplace_back("help");
  return names;
}

std::vector<std::string> optionNames(const std::string& command) {
  std::vector<std::string> names;
  for (const auto& o : kOptions)
    if (takes(o, command) && std::find(names.begin(), names.end(), o.name) == names.end()) names.emplace_back(o.name);
  return names;
}

std::string didYouMean(const std::string& nearest) {
  return nearest.empty() ? std::string() : Fmt(Tr(" (did you mean {}?)"), {nearest});
}

std::uint64_t parseVersionNumber(const std::string& option, const std::string& text, std::uint64_t max) {
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::string digits = hex ? text.substr(2) : text;
  const std::string error =
      Fmt(Tr("{} needs 0x followed by hexadecimal digits, or a decimal number, not '{}'"), {option, text});
  if (digits.empty()) throw UsageError(error);
  std::uint64_t value = 0;
  const unsigned base = hex ? 16 : 10;
  for (char c : digits) {
    unsigned d;
    if (c >= '0' && c <= '9')
      d = static_cast<unsigned>(c - '0');
    else if (hex && std::isxdigit(static_cast<unsigned char>(c)))
      d = static_cast<unsigned>(std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
    else
      throw UsageError(error);
    if (value > (max - d) / base)
      throw UsageError(Fmt(Tr("{} {} is out of range (at most 0x{})"), {option, text, [&] {
                             static const char* x = "0123456789ABCDEF";
                             std::string s;
                             for (std::uint64_t m = max; m; m >>= 4) s.insert(s.begin(), x[m & 15]);
                             return s;
                           }()}));
    value = value * base + d;
  }
  return value;
}

// "1,2, 3" -> "1,2,3": keys must be integers, since the plug-in puts them into SQL.
std::string checkedKeyList(const std::string& text) {
  std::string out, item;
  auto flush = [&]() {
    if (item.empty()) return;
    out += (out.empty() ? "" : ",") + std::to_string(ParseDecimal("--marked", item, kIntMin, kIntMax));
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

Invocation parseCommand(Invocation inv, const std::vector<std::string>& args);

// "a, b,,c" -> a b c
std::vector<std::string> splitList(const std::string& text) {
  std::vector<std::string> out;
  std::string item;
  for (char c : text + ",") {
    if (c == ',' || std::isspace(static_cast<unsigned char>(c))) {
      if (!item.empty()) out.push_back(item);
      item.clear();
    } else {
      item += c;
    }
  }
  return out;
}

// Document numbers: printable, as a number can be.
std::vector<std::string> checkedNumberList(const std::string& text) {
  std::vector<std::string> out = splitList(text);
  if (out.empty()) throw UsageError(Tr("--documents needs NUMBER,..."));
  for (const auto& n : out)
    if (n.size() > 100 || std::any_of(n.begin(), n.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; }))
      throw UsageError(Fmt(Tr("'{}' is not a document number"), {n}));
  return out;
}

// YYYY-MM-DD only: a day, no time.
std::optional<DateTime> parseDay(const std::string& text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  std::optional<DateTime> d = DateTime::parse(text);
  if (!d || d->toString().substr(0, 10) != text) return std::nullopt;  // 2026-02-30 is no day
  return d;
}

std::string optionLines(const std::string& command, bool own) {
  std::string s;
  for (const auto& o : kOptions) {
    const bool common = o.common || o.commands.empty();
    if (own == common || (!command.empty() && !takes(o, command))) continue;
    std::string head = std::string("  ") + o.name + (o.value ? std::string(" ") + o.value : std::string());
    if (head.size() < 28)
      head.resize(28, ' ');
    else
      head += "\n" + std::string(28, ' ');
    std::string help = Tr(o.help);
    for (size_t p = 0; (p = help.find('\n', p)) != std::string::npos; p += 29) help.insert(p + 1, 28, ' ');
    s += head + help + "\n";
  }
  return s;
}

}  // namespace

const std::vector<CommandSpec>& Commands() { return kCommands; }
const std::vector<OptionSpec>& Options() { return kOptions; }

bool TakesOption(const OptionSpec& o, const std::string& command) {
  return o.commands.empty() || std::find(o.commands.begin(), o.commands.end(), command) != o.commands.end();
}

std::int64_t ParseDecimal(const std::string& what, const std::string& text, std::int64_t min, std::int64_t max) {
  const bool negative = !text.empty() && text[0] == '-';
  const std::string digits = negative ? text.substr(1) : text;
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    throw UsageError(Fmt(Tr("{} needs a decimal number, not '{}'"), {what, text}));
  const std::string outOfRange =
      Fmt(Tr("{} {} is out of range ({} to {})"), {what, text, std::to_string(min), std::to_string(max)});
  // Digits beyond what the range can hold are refused before they can overflow.
  const size_t significant = digits.size() - std::min(digits.find_first_not_of('0'), digits.size());
  if (significant > 18) throw UsageError(outOfRange);
  std::int64_t value = std::stoll(digits);
  if (negative) value = -value;
  if (value < min || value > max) throw UsageError(outOfRange);
  return value;
}

std::string NearestWord(const std::string& word, const std::vector<std::string>& candidates) {
  // Optimal string alignment distance: a swapped pair of letters counts once.
  auto distance = [](const std::string& a, const std::string& b) {
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
      for (size_t j = 1; j <= b.size(); ++j) {
        const size_t cost = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                                    std::tolower(static_cast<unsigned char>(b[j - 1]))
                                ? 0
                                : 1;
        d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
        if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
          d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    return d[a.size()][b.size()];
  };
  const size_t limit = std::clamp<size_t>(word.size() / 3, 1, 3);
  std::string best;
  size_t bestDistance = limit + 1;
  for (const auto& c : candidates) {
    const size_t d = distance(word, c);
    if (d < bestDistance) {
      bestDistance = d;
      best = c;
    }
  }
  return best;
}

std::string UsageText() {
  std::string s = Tr("usage:\n");
  for (const auto& c : kCommands) s += std::string("  vodovi-sim ") + c.name + " " + c.synopsis + "\n";
  s += Tr("  vodovi-sim help [COMMAND]      the usage of one command (also: vodovi-sim COMMAND --help)\n"
          "  vodovi-sim --version           versions of vodovi-sim and of the plug-in module (also -V)\n"
          "init --demo: the demo data, the plug-in installed by its installation (browse 871,\n"
          "  command -3, with --now and the answers given), then the buyers' settings\n"
          "action names: the action's GUID, its system or handler name (ActionExportEdiFak,\n"
          "  ExportEdiInvoices), or its caption in TabExtKom (\"Export faktury EDI\")\n"
          "options take their value as --opt VALUE or --opt=VALUE; numbers are decimal; -- ends the options\n"
          "common options:\n");
  return s + optionLines("", false) +
         Tr("without a terminal, a question with no scripted answer and no --yes/--no takes the safe\n"
            "  answer (no, or cancel where offered) and says how to answer it\n"
            "exit status: 0 done (action: every result line OK or WARN), 1 the command could not do\n"
            "  its work (also --current/--marked naming no row of the browse), 2 usage error,\n"
            "  3 action/plugin/export ran but wrote an ERR line or a question took the safe answer\n"
            "  (export: SKIPPED and WARN lines count as done; status: a number or key names no document)\n") +
         Tr("DB: an SQLite file, or (all but init) odbc:CONNECTION-STRING for SQL Server through\n"
            "  ODBC (odbc:DSN=name, odbc:Driver=FreeTDS;Server=...;Database=...;UID=...), the\n"
            "  password from VODOVI_ODBC_PASSWORD, the DSN or a prompt on the terminal\n");
}

std::string CommandUsageText(const std::string& command) {
  const CommandSpec* c = findCommand(command);
  if (!c) return UsageText();
  std::string s = Tr("usage: ") + std::string("vodovi-sim ") + c->name + " " + c->synopsis + "\n\n" + Tr(c->about) + "\n";
  const std::string own = optionLines(command, true);
  if (!own.empty()) s += Tr("\noptions:\n") + own;
  return s + Tr("\ncommon options (--opt VALUE or --opt=VALUE; numbers are decimal):\n") + optionLines(command, false);
}

Invocation ParseCommandLine(const std::vector<std::string>& args) {
  Invocation inv;
  if (args.empty()) throw UsageError(Tr("no command given"));
  inv.command = args[0];
  if (inv.command == "help" || inv.command == "--help" || inv.command == "-h") {
    inv.command = "help";
    if (args.size() > 1) {
      if (!findCommand(args[1]))
        throw UsageError(Fmt(Tr("unknown command '{}'"), {args[1]}) + didYouMean(NearestWord(args[1], commandNames())));
      inv.helpFor = args[1];
    }
    return inv;
  }
  if (inv.command == "--version" || inv.command == "-V") {
    inv.command = "version";
    for (size_t i = 1; i < args.size(); ++i) {
      if (args[i] == "--plugin" && i + 1 < args.size())
        inv.pluginPath = args[++i];
      else if (args[i].rfind("--plugin=", 0) == 0)
        inv.pluginPath = args[i].substr(9);
      else
        throw UsageError(Fmt(Tr("--version takes only --plugin PATH, not '{}'"), {args[i]}));
    }
    return inv;
  }
  if (!findCommand(inv.command)) {
    const std::string hint = inv.command.rfind("--", 0) == 0 ? std::string(Tr(" (options follow the command)"))
                                                              : didYouMean(NearestWord(inv.command, commandNames()));
    throw UsageError(Fmt(Tr("unknown command '{}'"), {inv.command}) + hint);
  }
  const std::string& cmd = inv.command;
  // Help wins over everything else on the line, so that a half-typed
  // command can still be asked about.
  for (size_t i = 1; i < args.size() && args[i] != "--"; ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      inv.helpFor = cmd;
      inv.command = "help";
      return inv;
    }
  }

  try {
    return parseCommand(inv, args);
  } catch (const UsageError& e) {
    if (!e.command().empty()) throw;
    throw UsageError(e.what(), cmd);  // the command's usage helps more than the program's
  }
}

namespace {

Invocation parseCommand(Invocation inv, const std::vector<std::string>& args) {
  const std::string cmd = inv.command;
  std::vector<std::string> operands;
  std::vector<std::string> given;  // options seen, to refuse one given twice
  bool optionsEnded = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (optionsEnded) {
      operands.push_back(a);
      continue;
    }
    if (a == "--") {  // what follows is operands, even when it begins with "-"
      optionsEnded = true;
      continue;
    }
    if (a.size() < 2 || a[0] != '-' || (a[1] != '-' && !std::isalpha(static_cast<unsigned char>(a[1])))) {
      operands.push_back(a);  // "-" (standard input) and negative numbers are operands
      continue;
    }
    std::string name = a == "-q" ? std::string("--quiet") : a;
    std::optional<std::string> inlineValue;
    if (const size_t eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = a.substr(0, eq);
      inlineValue = a.substr(eq + 1);
    }
    const OptionSpec* spec = findOption(name, cmd);
    if (!spec)
      throw UsageError(Fmt(Tr("unknown option {}"), {name}) + didYouMean(NearestWord(name, optionNames(cmd))), cmd);
    if (!takes(*spec, cmd))
      throw UsageError(Fmt(Tr("{} is not an option of {} (see vodovi-sim {} --help)"), {name, cmd, cmd}), cmd);
    // A second value would silently win over the first: say so instead.
    // Pairs of which one excludes the other.
    static const std::pair<const char*, const char*> kOpposites[] = {{"--yes", "--no"}, {"--quiet", "--verbose"}};
    for (const auto& g : given) {
      if (g == name && !spec->repeatable) throw UsageError(Fmt(Tr("{} is given more than once"), {name}), cmd);
      for (const auto& [a, b] : kOpposites)
        if ((g == a && name == b) || (g == b && name == a))
          throw UsageError(Fmt(Tr("{} and {} contradict each other; give one of them"), {a, b}), cmd);
    }
    given.push_back(name);
    std::string v;
    if (spec->value) {
      if (inlineValue)
        v = *inlineValue;
      else if (i + 1 < args.size())
        v = args[++i];
      else
        throw UsageError(Fmt(Tr("{} needs a value ({})"), {name, spec->value}), cmd);
    } else if (inlineValue) {
      throw UsageError(Fmt(Tr("{} takes no value"), {name}), cmd);
    }

    if (name == "--demo") inv.demoDirectory = v;
    else if (name == "--documents" && cmd == "init") inv.documents = static_cast<int>(ParseDecimal(name, v, 0, 1000000));
    else if (name == "--documents") inv.documentNumbers = checkedNumberList(v);
    else if (name == "--ids" && cmd == "sql") inv.idsQuery = v;
    else if (name == "--ids") {
      for (const auto& key : splitList(v)) inv.documentKeys.push_back(ParseDecimal(name, key, kIntMin, kIntMax));
      if (inv.documentKeys.empty()) throw UsageError(Tr("--ids needs ID,..."), cmd);
    } else if (name == "--format" && (cmd == "export" || cmd == "status")) {
      if (v != "text" && v != "tsv" && v != "json")
        throw UsageError(Fmt(Tr("--format takes text, tsv or json, not '{}'"), {v}), cmd);
      inv.format = v;
    } else if (name == "--pending") inv.pending = true;
    else if (name == "--from-file") inv.fromFile = v;
    else if (name == "--buyer") inv.buyer = static_cast<std::int32_t>(ParseDecimal(name, v, kIntMin, kIntMax));
    else if (name == "--since" || name == "--until") {
      std::optional<DateTime> date = parseDay(v);
      if (!date) throw UsageError(Fmt(Tr("{} needs a date YYYY-MM-DD, not '{}'"), {name, v}), cmd);
      (name == "--since" ? inv.since : inv.until) = date;
    } else if (name == "--dry-run") inv.dryRun = v;
    else if (name == "--strict") inv.strict = true;
    else if (name == "--format") {
      if (v != "table" && v != "tsv" && v != "csv" && v != "json")
        throw UsageError(Fmt(Tr("--format takes table, tsv, csv or json, not '{}'"), {v}), cmd);
      inv.format = v;
    } else if (name == "--command") inv.adminCommand = static_cast<int>(ParseDecimal(name, v, kIntMin, kIntMax));
    else if (name == "--browse") inv.browse = static_cast<int>(ParseDecimal(name, v, 1, 99999));
    else if (name == "--action") inv.action = v;
    else if (name == "--current") inv.currentKey = ParseDecimal(name, v, kIntMin, kIntMax);
    else if (name == "--marked") inv.markedKeys = checkedKeyList(v);
    else if (name == "--save-log") inv.saveLog = v;
    else if (name == "--save-states") {
      if (v != "all" && v != "ok" && v != "errwarn" && v != "err")
        throw UsageError(Fmt(Tr("--save-states takes all, ok, errwarn or err, not '{}'"), {v}), cmd);
      inv.saveStates = v;
    } else if (name == "--attachment") inv.attachment = v;
    else if (name == "--set") {
      const size_t eq = v.find('=');
      if (eq == std::string::npos || eq == 0) throw UsageError(Fmt(Tr("--set needs NAME=VALUE, not '{}'"), {v}), cmd);
      inv.settings.emplace_back(v.substr(0, eq), v.substr(eq + 1));
    } else if (name == "--screenshots") inv.screenshotDirectory = v;
    else if (name == "--test-browse") inv.testBrowse = true;
    else if (name == "--plugin") inv.pluginPath = v;
    else if (name == "--now") {
      inv.now = DateTime::parse(v);
      if (!inv.now) throw UsageError(Fmt(Tr("--now needs YYYY-MM-DDTHH:MM[:SS], not '{}'"), {v}), cmd);
    } else if (name == "--user") inv.user = v;
    else if (name == "--yes") inv.answerAll = true;
    else if (name == "--no") inv.answerAll = false;
    else if (name == "--resend") inv.resend = true;
    else if (name == "--no-wait") inv.noWait = true;
    else if (name == "--answer") {
      try {
        for (auto& x : ParseAnswerOption(v)) inv.answers.push_back(x);
      } catch (const std::invalid_argument& e) {
        throw UsageError(e.what(), cmd);
      }
    } else if (name == "--xx") inv.xx = true;
    else if (name == "--host-version") inv.hostVersion = parseVersionNumber(name, v, 0xFFFFFFFFFFFFull);
    else if (name == "--sql-version") inv.sqlVersion = static_cast<std::int32_t>(parseVersionNumber(name, v, 0x7FFFFFFF));
    else if (name == "--installation-code") inv.installationCode = v;
    else if (name == "--show-sql-errors") inv.showSqlErrors = true;
    else if (name == "--quiet") inv.verbosity = Verbosity::Quiet;
    else if (name == "--verbose") inv.verbosity = Verbosity::Verbose;
  }

  if (operands.empty()) throw UsageError(Fmt(Tr("{} needs the database file"), {cmd}), cmd);
  inv.database = operands[0];
  const size_t allowed = cmd == "sql" || cmd == "org" ? 2 : 1;  // export and status: DB only
  if (operands.size() > allowed) throw UsageError(Fmt(Tr("unexpected operand '{}'"), {operands[allowed]}), cmd);
  if (operands.size() == 2 && cmd == "sql") inv.sqlFile = operands[1];
  if (operands.size() == 2 && cmd == "org")
    inv.organisation = static_cast<std::int32_t>(ParseDecimal("CISLO", operands[1], kIntMin, kIntMax));

  if (inv.documents > 0 && !inv.demoDirectory) throw UsageError(Tr("--documents needs --demo"), cmd);
  if (cmd == "plugin" && !inv.adminCommand) throw UsageError(Tr("plugin needs --command N"), cmd);
  if (cmd == "action") {
    if (inv.browse == 0) throw UsageError(Tr("action needs --browse N"), cmd);
    if (inv.action.empty()) throw UsageError(Tr("action needs --action GUID|NAME"), cmd);
    // A browse always has a current row: the first marked one when none is named.
    if (!inv.currentKey && inv.markedKeys.empty())
      throw UsageError(Tr("action needs --current ID or --marked ID,..."), cmd);
  }
  if (cmd == "export" || cmd == "status") {
    if (inv.format == "table") inv.format = "text";
    if (!inv.pending && inv.documentNumbers.empty() && inv.documentKeys.empty() && !inv.fromFile)
      throw UsageError(Fmt(Tr("{} needs a selection: --pending, --documents, --ids or --from-file"), {cmd}), cmd);
    if (inv.since && inv.until && inv.until->toOle() < inv.since->toOle())
      throw UsageError(Tr("--until is before --since: nothing could be selected"), cmd);
    if (inv.dryRun && inv.dryRun->empty()) throw UsageError(Tr("--dry-run needs a folder or -"), cmd);
  }
  if (cmd == "org" && !inv.settings.empty() && !inv.organisation)
    throw UsageError(Tr("--set needs the organisation's number (vodovi-sim org DB CISLO --set NAME=VALUE)"), cmd);
  if (cmd == "sql" && inv.idsQuery && inv.format != "table")
    throw UsageError(Tr("--ids prints a comma-separated list; it takes no --format"), cmd);
  return inv;
}

}  // namespace

}  // namespace simhost
