#include "sequence/command_line.h"

#include <algorithm>
#include <string_view>

#include "figures/program.h"
#include "figures/words.h"

namespace vk {

namespace {

bool IsOption(std::string_view arg) { return arg.starts_with("--") || arg == "-h"; }

// A whole number from `least` to `most`, as --top and --quiet-days take.
std::optional<int64_t> NumberIn(std::string_view text, int64_t least, int64_t most) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < least || value > most) return std::nullopt;
  return value;
}

// What the options read so far say, as the table's rows set it.
struct Parsed {
  Request line;
  bool help = false, version = false;
  std::string period_option;  // --top or --quiet-days, which need --period
};

// The options outside the table of outputs, one row each, in the order
// --help lists them: its name, the word it takes (none for a flag), its
// help, whether it is a period report's, and what it sets. A problem with
// its value is told by the row as a usage error.
struct ProgramOption {
  std::string_view name;
  std::string_view value;  // "FILE", "PERIOD", "N"; empty for a flag
  std::string_view help;
  bool period;  // listed with the period report's options
  Status (*set)(Parsed& parsed, const std::string& value);
};

Status SetNumber(Parsed& parsed, std::string_view option, const std::string& value) {
  const bool top = option == "--top";
  const std::optional<int64_t> number = NumberIn(value, 1, top ? 1000000 : 36500);
  if (!number) {
    return Status::Failure(std::string(option) +
                           (top ? " needs a number of echoes, 1 or more" : " needs a number of days from 1 to 36500"));
  }
  if (top) {
    parsed.line.top = static_cast<size_t>(*number);
  } else {
    parsed.line.quiet_days = static_cast<int>(*number);
  }
  parsed.period_option = option;
  return Status();
}

const ProgramOption kOptions[] = {
    {"--help", "", "show this text and exit", false,
     [](Parsed& p, const std::string&) -> Status {
       p.help = true;
       return Status();
     }},
    {"--version", "", "show the program's name and version and exit", false,
     [](Parsed& p, const std::string&) -> Status {
       p.version = true;
       return Status();
     }},
    {"--log", "FILE",
     "read FILE as the log instead of logs/mutil.log; given more than once, the files are read as one log, oldest "
     "first whatever the order given; gzip files too",
     false,
     [](Parsed& p, const std::string& path) -> Status {
       if (path.empty()) return Status::Failure("--log needs a file name");
       p.line.logs.push_back(path);
       return Status();
     }},
    {"--rotated", "",
     "also read the rotated logs beside each log, those that exist: mutil.log.1, mutil.log.2.gz, ..., "
     "mutil.log-YYYYMMDD[.gz]",
     false,
     [](Parsed& p, const std::string&) -> Status {
       p.line.rotated = true;
       return Status();
     }},
    {"--period", "PERIOD",
     "report a period from the history (--history FILE) alone, with no DAYS, name words or logs: week (the 7 days "
     "ending yesterday), month (the last whole month), YYYY-MM, or YYYY-MM-DD..YYYY-MM-DD; the report goes to "
     "standard output, CR LF, at most 79 columns",
     true,
     [](Parsed& p, const std::string& period) -> Status {
       if (period.empty()) return Status::Failure("--period needs a period: week, month, YYYY-MM or a range");
       p.line.period = period;
       return Status();
     }},
    {"--top", "N", "with --period: show the N busiest echoes", true,
     [](Parsed& p, const std::string& value) { return SetNumber(p, "--top", value); }},
    {"--quiet-days", "N",
     "with --period: an echo with traffic before and none in the last N days of the period is quiet (30)", true,
     [](Parsed& p, const std::string& value) { return SetNumber(p, "--quiet-days", value); }},
};
static_assert(kQuietDays == 30, "--help gives the default of --quiet-days");

// The name an argument gives, with or without "=VALUE"; "-h" is --help.
std::string_view OptionName(std::string_view arg) {
  return arg == "-h" ? std::string_view("--help") : arg.substr(0, arg.find('='));
}

const ProgramOption* OptionNamed(std::string_view name) {
  for (const ProgramOption& option : kOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

const OutputFormat* OutputNamed(std::string_view name) {
  for (const OutputFormat& f : OutputFormats()) {
    if (f.option == name) return &f;
  }
  return nullptr;
}

// Whether `arg` is one of this program's options, with or without "=FILE".
bool IsProgramOption(std::string_view arg) {
  return IsOption(arg) && (OptionNamed(OptionName(arg)) || OutputNamed(OptionName(arg)));
}

// Whether a nightly run writes the output: one with a writer, or the
// history, which the run's own owner of it records.
bool ForNightlyRun(const OutputFormat& format) { return (format.reports & kNightly) != 0; }

Request UsageError(std::string problem) {
  Request line;
  line.action = Request::Action::kUsageError;
  line.problem = std::move(problem);
  return line;
}

// A period report's command line, checked: the history is its only source,
// so it takes no DAYS, name words or logs.
Request PeriodReportLine(Request line, size_t words) {
  if (words > 0) return UsageError("--period takes no DAYS or name words: the BBS name is the history's");
  if (!line.logs.empty() || line.rotated) return UsageError("--period reads the history, never a log");
  for (const OutputRequest& request : line.outputs) {
    if ((request.format->reports & kPeriod) == 0) {
      return UsageError(std::string(request.format->option) + " is not an output of a period report");
    }
  }
  if (line.history.empty()) return UsageError("--period needs --history FILE, the history to read");
  line.action = Request::Action::kPeriodReport;
  return line;
}

}  // namespace

Request ParseCommandLine(const std::vector<std::string>& args) {
  Parsed parsed;
  Request& line = parsed.line;
  bool ended = false;
  size_t i = 0;
  for (; i < args.size() && IsOption(args[i]); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
      ++i;
      ended = true;
      break;
    }
    const std::string_view name = OptionName(arg);
    const ProgramOption* option = OptionNamed(name);
    const OutputFormat* format = option ? nullptr : OutputNamed(name);
    if (!option && !format) return UsageError("unknown option \"" + arg + "\"");
    // The value: "--x VALUE" or "--x=VALUE"; a flag takes none.
    std::string value;
    if (!option || !option->value.empty()) {
      if (arg.size() > name.size()) {
        value = arg.substr(name.size() + 1);
      } else if (i + 1 < args.size()) {
        value = args[++i];
      }
    }
    if (option) {
      if (Status set = option->set(parsed, value); !set.ok()) return UsageError(set.reason());
      continue;
    }
    if (value.empty()) return UsageError(std::string(format->option) + " needs a file name");
    std::erase_if(line.outputs, [&](const OutputRequest& r) { return r.format == format; });
    if (format->phase == Phase::kRecordsTheHistory) line.history = value;
    line.outputs.push_back(OutputRequest{format, std::move(value)});
  }
  for (const OutputRequest& request : line.outputs) {
    line.lists_unknown_files |= request.format->lists_unknown_files;
    line.by_day |= request.format->by_day;
  }
  if (parsed.help) {
    line.action = Request::Action::kHelp;
    return line;
  }
  if (parsed.version) {
    line.action = Request::Action::kVersion;
    return line;
  }
  if (!line.period.empty()) return PeriodReportLine(std::move(line), args.size() - i);
  if (!parsed.period_option.empty()) {
    return UsageError(parsed.period_option + " is for a period report: add --period");
  }
  for (const OutputRequest& request : line.outputs) {
    if (!ForNightlyRun(*request.format)) {
      return UsageError(std::string(request.format->option) + " is for a period report: add --period");
    }
  }
  if (i > 0 && i == args.size()) return UsageError("DAYS is missing after the options");
  // An option among the name words was meant as one: taken as a word, it
  // would title the report and do nothing.
  for (size_t k = i + 1; k < args.size() && !ended; ++k) {
    if (IsProgramOption(args[k])) {
      return UsageError("\"" + args[k] + "\" after DAYS: options stand before DAYS (after \"--\" it is a name word)");
    }
  }
  line.run_args.assign(args.begin() + static_cast<long>(i), args.end());
  return line;
}

namespace {

// The lines of WrapWords at 79 columns, each ended with LF.
std::string WrappedText(std::string_view lead, const std::vector<std::string_view>& words, std::string_view indent) {
  std::string text;
  for (const std::string& line : WrapWords(lead, words, 79, indent)) text.append(line).append("\n");
  return text;
}

// `head` and the words, wrapped under the head at 79 columns.
std::string Wrapped(const std::string& head, const std::vector<std::string>& words) {
  return WrappedText(head + " ", {words.begin(), words.end()}, std::string(head.size() + 1, ' '));
}

// The first synopsis line.
std::string SynopsisText() {
  std::vector<std::string> words = {"[--log FILE]...", "[--rotated]"};
  for (const OutputFormat& f : OutputFormats()) {
    if (ForNightlyRun(f)) words.push_back(std::string("[").append(f.option).append(" FILE]"));
  }
  for (const char* word : {"[--]", "DAYS", "BBS", "NAME", "WORDS"}) words.push_back(word);
  return Wrapped("Usage: veskarune", words);
}

// The synopsis of a period report.
std::string PeriodSynopsisText() {
  std::vector<std::string> words = {"--history FILE", "--period PERIOD"};
  for (const OutputFormat& f : OutputFormats()) {
    if ((f.reports & kPeriod) && f.phase != Phase::kRecordsTheHistory) {
      words.push_back(std::string("[").append(f.option).append(" FILE]"));  // the history stands first
    }
  }
  for (const char* word : {"[--top N]", "[--quiet-days N]"}) words.push_back(word);
  return Wrapped("       veskarune", words);
}

}  // namespace

std::string UsageText() {
  // Each option's line: its words, then its help from column 25, wrapped
  // at 79 columns under itself.
  auto line = [](std::string head, std::string_view help) {
    constexpr size_t kHelpColumn = 24;
    head.resize(std::max<size_t>(head.size() + 2, kHelpColumn), ' ');
    return WrappedText(head, SplitAtSpaces(help), std::string(kHelpColumn, ' '));
  };
  // A row's words: "-h, --help" for the help, "--log FILE", "--rotated".
  auto words = [](const ProgramOption& option) {
    std::string head = option.name == "--help" ? "  -h, --help" : "      " + std::string(option.name);
    if (!option.value.empty()) head.append(" ").append(option.value);
    return head;
  };
  std::string options, period_options;
  for (const ProgramOption& option : kOptions) {
    if (!option.period) options += line(words(option), option.help);
  }
  for (const OutputFormat& f : OutputFormats()) options += line("      " + std::string(f.option) + " FILE", f.help);
  options += line("      --", "end of the options: DAYS and the name words follow");
  for (const ProgramOption& option : kOptions) {
    if (option.period) period_options += line(words(option), option.help);
  }
  return SynopsisText() + PeriodSynopsisText() +
         "       veskarune --help | --version\n"
         "Counts echomail from the first mail utility session of a chosen day to the\n"
         "end of the log: the messages imported, exported and duplicated per echo,\n"
         "and the unknown inbound files. Writes the report countech.rpt and prints\n"
         "four summary lines.\n"
         "\n"
         "Run it in the BBS directory that holds logs/mutil.log. DAYS is the number\n"
         "of days back from today to the chosen day: 0 today, 1 yesterday, 7 a week\n"
         "ago. The other words are the BBS name.\n"
         "\n"
         "Options stand before DAYS; each with a file may be written --json=FILE too:\n" +
         options + period_options +
         "\n"
         "Exit status:\n"
         "  0      the run completed\n"
         "  1      it completed, but a file failure was reported, no session of the\n"
         "         day was in the logs, a rotated log was left unread (--rotated),\n"
         "         the console could not be written, or an output or the history\n"
         "         failed: do not post the report\n"
         "  2      a usage error; nothing was done\n"
         "  75     another run holds the directory; nothing was done: try later\n"
         "  217    a fatal error, named on standard error\n"
         "  128+n  signal n stopped the run (SIGTERM 143, SIGINT 130, SIGHUP 129);\n"
         "         its working files are removed\n"
         "\n"
         "The manual: man veskarune (in the source tree: man -l docs/veskarune.1).\n";
}

std::string VersionText() { return std::string(PROG) + " " + VER + "\n"; }

}  // namespace vk
