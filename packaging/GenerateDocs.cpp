// Writes vodovi-sim's manual page and its bash completion from the tables
// the program parses its command line with, so that neither can drift from
// what the program takes: vodovi-sim-docs man|completion OUTPUT
#include <fstream>
#include <iostream>
#include <set>
#include <string>

#include "simhost/CommandLine.h"

namespace {

using simhost::Commands;
using simhost::Options;

// Text as roff reads it: backslashes and minus signs escaped, a line that
// would start with a control character protected.
std::string roff(const std::string& text) {
  // Works on one input character at a time, so the backslashes it adds are not escaped again.
  // Quotes are replaced because results are also placed inside quoted macro arguments, where a
  // bare one would end the argument.
  std::string out;
  bool lineStart = true;
  for (char c : text) {
    // \& prints nothing but keeps the dot or apostrophe from being the first character of the
    // line, where roff would take the line as a request: ".reg" becomes "\&.reg".
    if (lineStart && (c == '.' || c == '\'')) out += "\\&";
    if (c == '\\')
      out += "\\e";
    else if (c == '"')
      out += "\\(dq";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
    // Updated after every character, so a line break inside the text protects the start of the
    // next line as well.
    lineStart = c == '\n';
  }
  return out;
}

// The help texts break and indent their lines for a terminal; the page lets man fill them.
std::string paragraph(const std::string& text) {
  // Each run of spaces and line breaks shrinks to one space, and a leading run disappears: "a\n
  // b" becomes "a b". Flattening comes before escaping, so just the first character can still
  // stand at a line start.
  std::string flat;
  for (char c : text) {
    const bool space = c == '\n' || c == ' ';
    if (space && (flat.empty() || flat.back() == ' ')) continue;
    flat += space ? ' ' : c;
  }
  return roff(flat);
}

// With own set, lists the options particular to the command; otherwise the common ones, to which
// options without a command list belong. An empty command skips the TakesOption test, which is how
// the common section gets its full list.
std::string optionItems(const std::string& command, bool own) {
  std::string s;
  for (const auto& o : Options()) {
    const bool common = o.common || o.commands.empty();
    // own == common means the option belongs to the other section, so an option shows up either
    // under its commands or among the common ones, not both.
    if (own == common || (!command.empty() && !simhost::TakesOption(o, command))) continue;
    s += ".TP\n.B " + roff(o.name) + (o.value ? " \" " + roff(o.value) + "\"" : std::string()) + "\n" +
         paragraph(o.help) + "\n";
  }
  return s;
}

std::string manPage() {
  // The literals here are roff already and carry their own escapes; text from the tables has to
  // pass through roff or paragraph. VODOVI_VERSION is joined to its neighbours at compile time and
  // must therefore be a string literal.
  std::string s = ".TH VODOVI\\-SIM 1 \"\" \"vodovi-sim " VODOVI_VERSION "\" \"User Commands\"\n"
                  // Options and paths read better unbroken and unstretched.
                  ".nh\n.ad l\n"
                  ".SH NAME\nvodovi\\-sim \\- stand\\-in Vodovi host for the PlugKorvelFakturyExp EDI invoice export\n"
                  ".SH SYNOPSIS\n";
  // .br ends each synopsis line; without it man would fill the commands into one paragraph.
  for (const auto& c : Commands())
    s += ".B vodovi\\-sim " + roff(c.name) + "\n" + paragraph(c.synopsis) + "\n.br\n";
  s += ".B vodovi\\-sim help\n[COMMAND]\n.br\n.B vodovi\\-sim \\-\\-version\n"
       ".SH DESCRIPTION\n"
       "vodovi\\-sim plays the Vodovi ERP client for the plug\\-in PlugKorvelFakturyExp: it keeps the host "
       "database in one SQLite file, runs the plug\\-in's T\\-SQL through its bridge, loads the plug\\-in module "
       "and shows the host's messages and questions on standard error. The export action writes the issued "
       "invoices and credit notes as EDI files (EDIFACT INVOIC, VDA 4906, VDA 4938) into each buyer's export "
       "folder.\n"
       ".SH COMMANDS\n";
  for (const auto& c : Commands()) {
    s += ".SS \"" + roff(c.name) + " " + paragraph(c.synopsis) + "\"\n" + paragraph(c.about) + "\n";
    const std::string own = optionItems(c.name, true);
    // A command without options of its own gets no "Options:" heading. .RS and .RE must stay
    // paired, or the indentation would carry on into the following commands.
    if (!own.empty()) s += ".PP\nOptions:\n.RS\n" + own + ".RE\n";
  }
  s += ".SH COMMON OPTIONS\nOptions take their value as \\fB\\-\\-opt\\fR VALUE or \\fB\\-\\-opt\\fR=VALUE; "
       "numbers are decimal.\n" +
       optionItems("", false) +
       ".SH ANSWERS\n"
       "Without a terminal, a question with no scripted answer and no \\fB\\-\\-yes\\fR/\\fB\\-\\-no\\fR takes the "
       "safe answer (no, or cancel where offered) and the host says how to answer it.\n"
       ".SH EXIT STATUS\n"
       ".TP\n.B 0\ndone (action: every result line OK or WARN)\n"
       ".TP\n.B 1\nthe command could not do its work\n"
       ".TP\n.B 2\nthe command line cannot be understood\n"
       ".TP\n.B 3\naction or plugin ran, but wrote an ERR line or a question took the safe answer\n"
       ".SH ENVIRONMENT\n"
       ".TP\n.B VODOVI_REGISTRY_DIR\nthe folder of the plug\\-in's registration record\n"
       ".TP\n.B XDG_DATA_HOME\nthe user's registry is vodovi\\-sim/registry under it "
       "(default ~/.local/share/vodovi\\-sim/registry)\n"
       ".TP\n.B LC_ALL, LC_MESSAGES, LANG\nthe language of the host's own texts\n"
       ".SH FILES\n"
       ".TP\n.I ~/.local/share/vodovi\\-sim/registry/PlugKorvelFakturyExp.go.reg\n"
       "the plug\\-in's registration record\n"
       ".SH SEE ALSO\n"
       "The user's guide, /usr/share/doc/plugkorvelfakturyexp/guide.md\n";
  return s;
}

// The set has already sorted the names and dropped duplicates, so the output does not depend on
// the order of the tables. The result goes inside single quotes in the script, so no name may
// contain a single quote.
std::string words(const std::set<std::string>& set) {
  std::string s;
  for (const auto& w : set) s += (s.empty() ? "" : " ") + w;
  return s;
}

std::string completion() {
  // help is added by hand so that it is offered whether or not the command table lists it. valued
  // collects the options that expect an argument, for the catch-all case below.
  std::set<std::string> commands{"help"}, valued;
  for (const auto& c : Commands()) commands.insert(c.name);
  for (const auto& o : Options())
    if (o.value) valued.insert(o.name);
  // The script first finds the command and the two words after it, then completes by the preceding
  // option, and last by the command. In "case $prev" bash takes the first match, so options with
  // their own suggestions must come before the generated list of all valued options, which offers
  // nothing.
  std::string s =
      "# bash completion for vodovi-sim (generated from the program's own option tables)\n"
      "_vodovi_sim()\n{\n"
      "    local cur prev words cword\n"
      "    _init_completion -n = || return\n"
      "    local cmd=\"\" i db=\"\" cislo=\"\"\n"
      "    for ((i = 1; i < cword; i++)); do\n"
      "        case ${words[i]} in\n"
      "            -*) ;;\n"
      "            *) if [[ -z $cmd ]]; then cmd=${words[i]}\n"
      "               elif [[ -z $db ]]; then db=${words[i]}\n"
      "               elif [[ -z $cislo ]]; then cislo=${words[i]}; fi ;;\n"
      "        esac\n"
      "    done\n"
      "    if [[ -z $cmd ]]; then\n"
      "        COMPREPLY=($(compgen -W '" + words(commands) + " --version -V --help' -- \"$cur\"))\n"
      "        return\n"
      "    fi\n"
      "    case $prev in\n"
      "        --browse) COMPREPLY=($(compgen -W '29 871' -- \"$cur\")); return ;;\n"
      "        --command) COMPREPLY=($(compgen -W '-1 -2 -3 -5 -6 -7' -- \"$cur\")); return ;;\n"
      "        --action) COMPREPLY=($(compgen -W 'ExportEdiInvoices ActionExportEdiFak' -- \"$cur\")); return ;;\n"
      "        --save-states) COMPREPLY=($(compgen -W 'all ok errwarn err' -- \"$cur\")); return ;;\n"
      "        --format)\n"
      "            case $cmd in export|status) COMPREPLY=($(compgen -W 'text tsv json' -- \"$cur\")) ;;\n"
      "            *) COMPREPLY=($(compgen -W 'table tsv csv json' -- \"$cur\")) ;; esac\n"
      "            return ;;\n"
      "        --demo|--screenshots) _filedir -d; return ;;\n"
      "        --plugin) _filedir so; return ;;\n"
      "        --save-log|--attachment) _filedir; return ;;\n"
      "        --set)\n"
      "            # The organisation's attribute names, read from the database on the line.\n"
      "            if [[ -n $db && -n $cislo ]]; then\n"
      "                local names\n"
      "                names=$(vodovi-sim org \"$db\" \"$cislo\" --format tsv 2>/dev/null | cut -f2 | tail -n +2)\n"
      "                compopt -o nospace\n"
      "                COMPREPLY=($(compgen -W \"$names\" -S = -- \"$cur\"))\n"
      "            fi\n"
      "            return ;;\n"
      "        " + [&] {
        // Joins the names into one case pattern, such as "--browse|--format". At least one option
        // must take a value, because an empty pattern is a syntax error in bash.
        std::string alt;
        for (const auto& v : valued) alt += (alt.empty() ? "" : "|") + v;
        return alt;
      }() + ") return ;;\n"
      "    esac\n"
      "    if [[ $cmd == help ]]; then\n"
      "        COMPREPLY=($(compgen -W '" + words(commands) + "' -- \"$cur\"))\n"
      "        return\n"
      "    fi\n"
      "    if [[ $cur == -* ]]; then\n"
      "        case $cmd in\n";
  // Writes one case arm per command with the options TakesOption grants it, so a new table entry
  // is offered without a change here.
  for (const auto& c : Commands()) {
    std::set<std::string> own;
    for (const auto& o : Options())
      if (simhost::TakesOption(o, c.name)) own.insert(o.name);
    s += std::string("            ") + c.name + ") COMPREPLY=($(compgen -W '" + words(own) + "' -- \"$cur\")) ;;\n";
  }
  // File names are offered just while no word after the command has been seen, the place where the
  // database goes.
  s += "        esac\n"
       "        return\n"
       "    fi\n"
       "    [[ -z $db ]] && _filedir\n"
       "}\n"
       "complete -F _vodovi_sim vodovi-sim\n";
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  // argc is tested first, so argv[1] is read only when it exists. The check also leaves two
  // possible modes, which lets the choice below treat anything but "man" as completion.
  if (argc != 3 || (std::string(argv[1]) != "man" && std::string(argv[1]) != "completion")) {
    std::cerr << "usage: vodovi-sim-docs man|completion OUTPUT\n";
    return 2;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out << (std::string(argv[1]) == "man" ? manPage() : completion());
  // Closing flushes the buffer, so a write error that shows up late, on a full disk for instance,
  // is caught by the test below. A failed open leaves the stream in error too and ends in the same
  // message.
  out.close();
  if (!out) {
    std::cerr << "vodovi-sim-docs: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
