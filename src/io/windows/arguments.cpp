#include "io/arguments.h"

#include "io/windows/win32.h"

namespace vk {

// The command line whole, as the user typed it, split by the console's
// rules; the C runtime's own split (backslashes before quotes) is not used.
std::vector<std::string> ProgramArguments(int, char**) {
  std::vector<std::string> words = SplitCommandLine(win32::Narrow(GetCommandLineW()));
  if (!words.empty()) words.erase(words.begin());
  return words;
}

std::string ConsoleText(std::string_view text) {
  const UINT console = GetConsoleOutputCP();
  // 0: output goes to a file or pipe, which takes the bytes as they are.
  if (console == 0 || console == GetACP() || text.empty()) return std::string(text);
  return win32::Narrow(win32::Wide(std::string(text)), console);
}

}  // namespace vk
