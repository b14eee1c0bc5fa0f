// SETUP, the first step: the days back and the BBS name from the arguments
// after the options, and the lock on the working directory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "run/run_state.h"

namespace vk {

// Converts text to a signed 32-bit integer: leading spaces and tabs, an
// optional sign, an optional base prefix ("$", "0x" or "x" hexadecimal, "%"
// binary, "&" octal), then digits to the end of the text. Decimal values must
// fit the range; the other bases take any 32-bit pattern ("$FFFFFFFF" is -1).
std::optional<int32_t> ParseInt32(std::string_view text);

// Every name word, each preceded by one space; empty without name words.
std::string BbsFromWords(const std::vector<std::string>& args);

// Another run holds the working directory: this one stops before it
// touches a file, and may be tried again later.
struct DirectoryBusy {};

// SETUP: binds the working files, reads the command line and takes the lock on the
// working directory. A first argument that is not a number (or is missing)
// is the fatal "EConvertError", with advice on what to type; a directory
// another run holds throws DirectoryBusy.
void StartRun(RunState& run);

}  // namespace vk
