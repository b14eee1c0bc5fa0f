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
    std::string_view name = arg;
    const OutputFormat* format = nullptr;
    for (const OutputFormat& f : OutputFormats()) {
      if (name.starts_with(f.option) && (name.size() == f.option.size() || name[f.option.size()] == '=')) format = &f;
    }
    if (format == nullptr) return UsageError("unknown option \"" + arg + "\"");
    name.remove_prefix(format->option.size());
    std::string path;
    if (!name.empty()) {
      path = name.substr(1);  // --json=FILE
    } else if (i + 1 < args.size()) {
      path = args[++i];  // --json FILE
    }
    if (path.empty()) return UsageError(std::string(format->option) + " needs a file name");
    auto same = [&](const OutputRequest& r) { return r.format == format; };
    std::erase_if(line.outputs, same);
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
         "      --version     show the program's name and version and exit\n" +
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
