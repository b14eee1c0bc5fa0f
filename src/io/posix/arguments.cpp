#include "io/arguments.h"

namespace vk {

// The shell has split the command line: each element is one argument.
std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

// The terminal takes the bytes as they are.
std::string ConsoleText(std::string_view text) { return std::string(text); }

}  // namespace vk
