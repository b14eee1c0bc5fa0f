/*
 * Turns the program's arguments into a CommandLine and writes the help and version texts.
 * ParseCommandLine takes options from the front until the first argument that is not one, then
 * makes the checks that need the whole line, and leaves DAYS and the name words for the run or
 * passes the line to PeriodReportLine. Errors are returned as a CommandLine with a message, not
 * thrown or printed. The parser, the synopses and the option help all read the table from
 * OutputFormats(), so an output added there is accepted and documented together.
 */
#include "command_line.h"

#include <algorithm>
#include <string_view>

#include "figures/program.h"

namespace vk {

namespace {

// A single dash is not enough, so a negative DAYS such as "-7" ends the options instead of being
// refused as unknown. "--" counts as an option here, and the parser handles it before the others.
bool IsOption(std::string_view arg) { return arg.starts_with("--") || arg == "-h"; }

// Whether `arg` is one of this program's options, with or without "=FILE".
bool IsProgramOption(std::string_view arg) {
  if (arg == "-h") return true;
  // Without "=" find gives npos and substr keeps the whole argument, so "--log" and "--log=x" both
  // yield "--log".
  const std::string_view name = arg.substr(0, arg.find('='));
  for (std::string_view option : {"--help", "--version", "--log", "--rotated", "--period", "--top", "--quiet-days"}) {
    if (name == option) return true;
  }
  for (const OutputFormat& f : OutputFormats()) {
    if (name == f.option) return true;
  }
  return false;
}

// A whole number from `least` to `most`, as --top and --quiet-days take.
std::optional<int64_t> NumberIn(std::string_view text, int64_t least, int64_t most) {
  // At most nine digits keep the sum below within range whatever the digits are. Leading zeros
  // count toward the nine.
  if (text.empty() || text.size() > 9) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    // Digits only: a sign, a space or a decimal point refuses the whole text.
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < least || value > most) return std::nullopt;
  return value;
}

CommandLine UsageError(std::string problem) {
  // Starts from a fresh CommandLine, so outputs and logs gathered before the error are dropped
  // with the rest.
  CommandLine line;
  line.action = CommandLine::Action::kUsageError;
  line.problem = std::move(problem);
  return line;
}

// A period report's command line, checked: the history is its only source,
// so it takes no DAYS, name words or logs.
CommandLine PeriodReportLine(CommandLine line, size_t words) {
  // `words` is the number of arguments left after the options, including those after "--".
  if (words > 0) return UsageError("--period takes no DAYS or name words: the BBS name is the history's");
  if (!line.logs.empty() || line.rotated) return UsageError("--period reads the history, never a log");
  bool history = false;
  for (const OutputRequest& request : line.outputs) {
    // The history is asked for like an output but serves here as the source, so it passes the next
    // test even without a period writer. Other outputs need one.
    if (request.format->history == HistoryUse::kRecords) history = true;
    if (request.format->write_period == nullptr && request.format->history != HistoryUse::kRecords) {
      return UsageError(std::string(request.format->option) + " is not an output of a period report");
    }
  }
  if (!history) return UsageError("--period needs --history FILE, the history to read");
  line.action = CommandLine::Action::kPeriodReport;
  return line;
}

}  // namespace

// An error inside the option loop returns at once, whatever options came earlier. Checks that
// depend on several options, or on what follows them, wait until the loop is over, since options
// may come in any order.
CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  bool help = false, version = false, ended = false;
  std::string seen_period_option;  // --top or --quiet-days, which need --period
  size_t i = 0;
  for (; i < args.size() && IsOption(args[i]); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
      // The break skips the loop's own increment, so "--" is stepped over here and i stands on
      // DAYS.
      ++i;
      ended = true;
      break;
    }
    if (arg == "--rotated") {
      line.rotated = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      help = true;
      continue;
    }
    if (arg == "--version") {
      version = true;
      continue;
    }
    // An option with a file: "--x FILE" or "--x=FILE".
    auto file_of = [&](std::string_view option, std::string& path) {
      // names() has already matched, so a longer argument has "=" right after the option, and the
      // value begins one past it. "--log=" therefore gives an empty path and does not take the
      // next argument. The separate form takes the next argument whatever it looks like: "--log
      // --rotated" reads a file named "--rotated".
      if (arg.size() > option.size()) {
        path = arg.substr(option.size() + 1);
      } else if (i + 1 < args.size()) {
        path = args[++i];
      }
      return !path.empty();
    };
    auto names = [&](std::string_view option) {
      // The option must end or be followed by "=", so "--logs" is not taken for "--log".
      return arg.starts_with(option) && (arg.size() == option.size() || arg[option.size()] == '=');
    };
    if (names("--log")) {
      std::string path;
      if (!file_of("--log", path)) return UsageError("--log needs a file name");
      line.logs.push_back(std::move(path));
      continue;
    }
    if (names("--period")) {
      if (!file_of("--period", line.period)) return UsageError("--period needs a period: week, month, YYYY-MM or a range");
      continue;
    }
    if (names("--top") || names("--quiet-days")) {
      const std::string option = arg.substr(0, arg.find('='));
      std::string value;
      // The result can be ignored: a missing value stays empty, and NumberIn refuses empty text.
      file_of(option, value);
      const std::optional<int64_t> number = NumberIn(value, 1, option == "--top" ? 1000000 : 36500);
      if (!number) {
        return UsageError(option + (option == "--top" ? " needs a number of echoes, 1 or more"
                                                      : " needs a number of days from 1 to 36500"));
      }
      if (option == "--top") {
        line.top = static_cast<size_t>(*number);
      } else {
        line.quiet_days = static_cast<int>(*number);
      }
      // Kept for the error below, which names the last of these options given when --period is
      // absent.
      seen_period_option = option;
      continue;
    }
    const OutputFormat* format = nullptr;
    for (const OutputFormat& f : OutputFormats()) {
      if (names(f.option)) format = &f;
    }
    if (format == nullptr) return UsageError("unknown option \"" + arg + "\"");
    std::string path;
    if (!file_of(format->option, path)) return UsageError(std::string(format->option) + " needs a file name");
    // A repeated output replaces the earlier request, so there is at most one per format, and it
    // takes the place of the later mention. Formats are told apart by their address in the table.
    std::erase_if(line.outputs, [&](const OutputRequest& r) { return r.format == format; });
    line.outputs.push_back(OutputRequest{format, std::move(path)});
  }
  // Tested ahead of the checks below, so --help needs no DAYS and wins over --version when both
  // are given.
  if (help) {
    line.action = CommandLine::Action::kHelp;
    return line;
  }
  if (version) {
    line.action = CommandLine::Action::kVersion;
    return line;
  }
  // i stands on the first argument after the options, so the difference is the count of words left
  // over.
  if (!line.period.empty()) return PeriodReportLine(std::move(line), args.size() - i);
  if (!seen_period_option.empty()) return UsageError(seen_period_option + " is for a period report: add --period");
  for (const OutputRequest& request : line.outputs) {
    // An output without a daily writer can serve only a period report, which has already returned
    // above.
    if (request.format->write == nullptr) {
      return UsageError(std::string(request.format->option) + " is for a period report: add --period");
    }
  }
  // With no arguments at all i is 0, and the empty list goes on to the run. Only options with
  // nothing after them are refused here.
  if (i > 0 && i == args.size()) return UsageError("DAYS is missing after the options");
  // An option among the name words was meant as one: taken as a word, it
  // would title the report and do nothing.
  for (size_t k = i + 1; k < args.size() && !ended; ++k) {
    // The search starts after DAYS and covers known options only: "1 My --log" is refused, while
    // "1 My --foo" keeps "--foo" as a name word. After "--" the loop does not run.
    if (IsProgramOption(args[k])) {
      return UsageError("\"" + args[k] + "\" after DAYS: options stand before DAYS (after \"--\" it is a name word)");
    }
  }
  line.run_args.assign(args.begin() + static_cast<long>(i), args.end());
  return line;
}

namespace {

// `head` and the words, wrapped under the head at 79 columns.
std::string Wrapped(const std::string& head, const std::vector<std::string>& words) {
  // `text` gathers the whole result, while `line` mirrors only the current line, to measure its
  // width.
  std::string text = head, line = head;
  for (const std::string& word : words) {
    // The 1 is the space before the word; a line of exactly 79 columns still fits.
    if (line.size() + 1 + word.size() > 79) {
      text.append("\n").append(head.size(), ' ');
      line.assign(head.size(), ' ');
    }
    text += " " + word;
    line += " " + word;
  }
  return text + "\n";
}

// The first synopsis line.
std::string SynopsisText() {
  std::vector<std::string> words = {"[--log FILE]...", "[--rotated]"};
  for (const OutputFormat& f : OutputFormats()) {
    // Outputs without a daily writer are left out, matching what ParseCommandLine refuses without
    // --period.
    if (f.write) words.push_back(std::string("[").append(f.option).append(" FILE]"));
  }
  for (const char* word : {"[--]", "DAYS", "BBS", "NAME", "WORDS"}) words.push_back(word);
  return Wrapped("Usage: veskarune", words);
}

// The synopsis of a period report.
std::string PeriodSynopsisText() {
  // No brackets around these two: a period report cannot do without them.
  std::vector<std::string> words = {"--history FILE", "--period PERIOD"};
  for (const OutputFormat& f : OutputFormats()) {
    if (f.write_period) words.push_back(std::string("[").append(f.option).append(" FILE]"));
  }
  for (const char* word : {"[--top N]", "[--quiet-days N]"}) words.push_back(word);
  // This head is as long as "Usage: veskarune", 16 characters, so the words of both synopses line
  // up.
  return Wrapped("       veskarune", words);
}

}  // namespace

std::string UsageText() {
  // Each option's line: its words, then its help from column 25, wrapped
  // at 79 columns under itself.
  auto line = [](std::string head, std::string_view help) {
    constexpr size_t kHelpColumn = 24, kWidth = 79;
    // At least two spaces part the words from the help. A head of 20 characters is padded to 24,
    // but one of 23 becomes 25, and its first help line starts one column late.
    head.resize(std::max<size_t>(head.size() + 2, kHelpColumn), ' ');
    std::string text = head;
    size_t column = head.size();
    bool line_begun = false;  // a word stands on the line
    while (!help.empty()) {
      // The last word has no space after it; the two min calls then take the rest of the text and
      // keep remove_prefix within its end.
      const size_t word_end = std::min(help.find(' '), help.size());
      const std::string_view word = help.substr(0, word_end);
      help.remove_prefix(std::min(word_end + 1, help.size()));
      // A break needs a word already on the line, so a word too long for the width is written as
      // it is, without an empty line before it.
      if (line_begun && column + 1 + word.size() > kWidth) {
        text.append("\n").append(kHelpColumn, ' ');
        column = kHelpColumn;
        line_begun = false;
      }
      if (line_begun) {
        text += ' ';
        ++column;
      }
      text += word;
      column += word.size();
      line_begun = true;
    }
    return text + "\n";
  };
  std::string options = line("  -h, --help", "show this text and exit") +
                        line("      --version", "show the program's name and version and exit") +
                        line("      --log FILE",
                             "read FILE as the log instead of logs/mutil.log; given more than once, the files are "
                             "read as one log, oldest first whatever the order given; gzip files too") +
                        line("      --rotated",
                             "also read the rotated logs beside each log, those that exist: mutil.log.1, "
                             "mutil.log.2.gz, ..., mutil.log-YYYYMMDD[.gz]");
  // The outputs follow in table order, each with the help text the table holds for it.
  for (const OutputFormat& f : OutputFormats()) options += line("      " + std::string(f.option) + " FILE", f.help);
  options += line("      --", "end of the options: DAYS and the name words follow");
  std::string period_options =
      line("      --period PERIOD",
           "report a period from the history (--history FILE) alone, with no DAYS, name words or logs: week (the 7 "
           "days ending yesterday), month (the last whole month), YYYY-MM, or YYYY-MM-DD..YYYY-MM-DD; the report "
           "goes to standard output, CR LF, at most 79 columns") +
      line("      --top N", "with --period: show the N busiest echoes") +
      line("      --quiet-days N", "with --period: an echo with traffic before and none in the last N days of the "
                                   "period is quiet (30)");
  // The synopses and option lists come already wrapped, while the literal lines are broken by hand
  // and must be kept within the width when edited.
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
