// The program's arguments, as the platform hands them over, and the
// console's own rules for splitting a whole command line into words.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vk {

// The arguments after the program's name. Where a shell has split them
// already (argv), each is taken as it stands; where the system gives the
// command line whole, it is split by SplitCommandLine, in the ANSI code
// page.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// The words of a command line: characters 1 to 32 outside double quotes
// part them (runs of them count once); a double quote switches quoting on
// or off and is dropped, two in a row are dropped without switching (so a
// pair alone is an empty word); every other byte, "\" included, is the
// word's own. The first word, the program's name, is kept.
std::vector<std::string> SplitCommandLine(std::string_view line);

// A text of the run (an error text, a name) for the console: converted
// from the system's ANSI code page to the console's where the two differ.
std::string ConsoleText(std::string_view text);

}  // namespace vk
