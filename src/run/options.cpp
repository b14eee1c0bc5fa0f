/*
 * Turns the arguments into a CommandLine that tells the caller what to do, and holds the help and
 * version texts. Options are read from the front up to the first argument that is not one; the
 * rest goes into run_args unexamined. Nothing is printed or opened here: a mistake comes back as
 * an action with its problem text.
 */
#include "run/options.h"

#include <string_view>

#include "run/program.h"

namespace vk {

namespace {

// A negative number such as -1 is not an option, so it ends the options and becomes the first run
// argument.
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
      // Steps over the marker itself, so that it does not end up in run_args.
      ++i;
      break;
    }
    if (arg == "--help" || arg == "-h") {
      // Only noted for now, so a wrong option further on still gives a usage error.
      help = true;
      continue;
    }
    if (arg == "--version") {
      version = true;
      continue;
    }
    std::string* path = nullptr;
    std::string_view name = arg;
    if (name.starts_with("--json")) {
      path = &line.exports.json_path;
      name.remove_prefix(6);
    } else if (name.starts_with("--csv")) {
      path = &line.exports.csv_path;
      name.remove_prefix(5);
    }
    // Only nothing or "=" may follow the option's name: --jsonx leaves "x" and is unknown.
    if (path == nullptr || (!name.empty() && name[0] != '=')) {
      return UsageError("unknown option \"" + arg + "\"");
    }
    // For --json=a, the 8 characters less the 2 of "=a" leave "--json" for the messages.
    const std::string option = arg.substr(0, arg.size() - name.size());
    if (!name.empty()) {
      *path = name.substr(1);  // --json=FILE
    } else if (i + 1 < args.size()) {
      *path = args[++i];  // --json FILE
    } else {
      return UsageError(option + " needs a file name");
    }
    // Reached by --json= and by an empty argument after --json.
    if (path->empty()) return UsageError(option + " needs a file name");
  }
  if (help) {
    line.action = CommandLine::Action::kHelp;
    return line;
  }
  if (version) {
    line.action = CommandLine::Action::kVersion;
    return line;
  }
  // With no arguments at all i is 0, so this test passes over and run_args stays empty.
  if (i > 0 && i == args.size()) return UsageError("DAYS is missing after the options");
  line.run_args.assign(args.begin() + static_cast<long>(i), args.end());
  return line;
}

std::string UsageText() {
  return std::string("Usage: veskarune [OPTION]... [--] DAYS BBS NAME WORDS\n") +
         "Reports one day's echomail from logs/mutil.log into countech.rpt.\n"
         "\n"
         "DAYS is the number of days back from today to the reported day: 0 today,\n"
         "1 yesterday. Run it in the BBS directory that holds the logs folder.\n"
         "Options stand before DAYS:\n"
         "  -h, --help        show this text and exit\n"
         "      --version     show the program's name and version and exit\n"
         "      --json FILE   also write the day's figures to FILE as JSON\n"
         "      --csv FILE    also write the per-echo figures to FILE as CSV\n"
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
