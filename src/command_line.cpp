#include "command_line.h"

#include <algorithm>
#include <string_view>

#include "run/program.h"

namespace vk {

namespace {

bool IsOption(std::string_view arg) { return arg.starts_with("--") || arg == "-h"; }

CommandLine UsageError(std::string problem) {
  CommandLine line;
  line.action = CommandLine::Action::kUsageError;
  line.problem = std::move(problem);
  return line;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  bool help = false, version = false;
  size_t i = 0;
  for (; i < args.size() && IsOption(args[i]); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
      ++i;
      break;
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
  line.run_args.assign(args.begin() + static_cast<long>(i), args.end());
  return line;
}

std::string UsageText() {
  std::string options;
  for (const OutputFormat& f : OutputFormats()) {
    std::string head = "      " + std::string(f.option) + " FILE";
    head.resize(std::max<size_t>(head.size() + 1, 20), ' ');
    options += head + std::string(f.help) + "\n";
  }
  return std::string("Usage: veskarune [OPTION]... [--] DAYS BBS NAME WORDS\n") +
         "Reports one day's echomail from logs/mutil.log into countech.rpt.\n"
         "\n"
         "DAYS is the number of days back from today to the reported day: 0 today,\n"
         "1 yesterday. Run it in the BBS directory that holds the logs folder.\n"
         "Options stand before DAYS:\n"
         "  -h, --help        show this text and exit\n"
         "      --version     show the program's name and version and exit\n"
         "      --log FILE    read FILE as the log instead of logs/mutil.log; given\n"
         "                    more than once, the files are read in that order as\n"
         "                    one log (the rotated ones first); gzip files too\n" +
         options +
         "      --            end of the options: DAYS and the name words follow\n"
         "\n"
         "Exit status: 0 the run completed; 1 it completed, but a file failure was\n"
         "reported, the console could not be written, or an export failed: do not\n"
         "post the report; 2 a usage error; 217 a fatal error.\n"
         "\n"
         "The manual: man veskarune (in the source tree: man -l docs/veskarune.1).\n";
}

std::string VersionText() { return std::string(PROG) + " " + VER + "\n"; }

}  // namespace vk
