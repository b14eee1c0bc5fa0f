#include "command_line.h"

#include <algorithm>
#include <string_view>

#include "figures/program.h"

namespace vk {

namespace {

bool IsOption(std::string_view arg) { return arg.starts_with("--") || arg == "-h"; }

// Whether `arg` is one of this program's options, with or without "=FILE".
bool IsProgramOption(std::string_view arg) {
  if (arg == "-h") return true;
  const std::string_view name = arg.substr(0, arg.find('='));
  for (std::string_view option : {"--help", "--version", "--log", "--rotated"}) {
    if (name == option) return true;
  }
  for (const OutputFormat& f : OutputFormats()) {
    if (name == f.option) return true;
  }
  return false;
}

CommandLine UsageError(std::string problem) {
  CommandLine line;
  line.action = CommandLine::Action::kUsageError;
  line.problem = std::move(problem);
  return line;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  bool help = false, version = false, ended = false;
  size_t i = 0;
  for (; i < args.size() && IsOption(args[i]); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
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
      if (arg.size() > option.size()) {
        path = arg.substr(option.size() + 1);
      } else if (i + 1 < args.size()) {
        path = args[++i];
      }
      return !path.empty();
    };
    auto names = [&](std::string_view option) {
      return arg.starts_with(option) && (arg.size() == option.size() || arg[option.size()] == '=');
    };
    if (names("--log")) {
      std::string path;
      if (!file_of("--log", path)) return UsageError("--log needs a file name");
      line.logs.push_back(std::move(path));
      continue;
    }
    const OutputFormat* format = nullptr;
    for (const OutputFormat& f : OutputFormats()) {
      if (names(f.option)) format = &f;
    }
    if (format == nullptr) return UsageError("unknown option \"" + arg + "\"");
    std::string path;
    if (!file_of(format->option, path)) return UsageError(std::string(format->option) + " needs a file name");
    std::erase_if(line.outputs, [&](const OutputRequest& r) { return r.format == format; });
    line.outputs.push_back(OutputRequest{format, std::move(path)});
  }
  if (help) {
    line.action = CommandLine::Action::kHelp;
    return line;
  }
  if (version) {
    line.action = CommandLine::Action::kVersion;
    return line;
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

// The first synopsis line, its words wrapped under the first at 79 columns.
std::string SynopsisText() {
  std::vector<std::string> words = {"[--log FILE]...", "[--rotated]"};
  for (const OutputFormat& f : OutputFormats()) words.push_back(std::string("[").append(f.option).append(" FILE]"));
  for (const char* word : {"[--]", "DAYS", "BBS", "NAME", "WORDS"}) words.push_back(word);
  const std::string head = "Usage: veskarune";
  std::string text = head, line = head;
  for (const std::string& word : words) {
    if (line.size() + 1 + word.size() > 79) {
      text.append("\n").append(head.size(), ' ');
      line.assign(head.size(), ' ');
    }
    text += " " + word;
    line += " " + word;
  }
  return text + "\n";
}

}  // namespace

std::string UsageText() {
  // Each option's line: its words, then its help from column 25.
  auto line = [](std::string head, std::string_view help) {
    head.resize(std::max<size_t>(head.size() + 1, 24), ' ');
    return head + std::string(help) + "\n";
  };
  std::string options = line("  -h, --help", "show this text and exit") +
                        line("      --version", "show the program's name and version and exit") +
                        line("      --log FILE", "read FILE as the log instead of logs/mutil.log; given") +
                        line("", "more than once, the files are read in that order as") +
                        line("", "one log, oldest first whatever the order given;") +
                        line("", "gzip files too") +
                        line("      --rotated", "also read the rotated logs beside each log, those") +
                        line("", "that exist: mutil.log.1, mutil.log.2.gz, ...,") +
                        line("", "mutil.log-YYYYMMDD[.gz]");
  for (const OutputFormat& f : OutputFormats()) options += line("      " + std::string(f.option) + " FILE", f.help);
  options += line("      --", "end of the options: DAYS and the name words follow");
  return SynopsisText() +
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
         options +
         "\n"
         "Exit status:\n"
         "  0      the run completed\n"
         "  1      it completed, but a file failure was reported, no session of the\n"
         "         day was in the logs, the console could not be written, or an\n"
         "         output or the history failed: do not post the report\n"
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
