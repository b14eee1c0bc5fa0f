// The texts the log scan looks for in a line of the mail utility's log,
// and where a session start holds its date.
#pragma once

#include <cstddef>
#include <string_view>

namespace vk {

// Each counts a line once, at its first place in the line; the name after
// it (up to the next space or the line's end) is the echo, or the file.
inline constexpr std::string_view kImportMark = " Import #";  // counts an import
inline constexpr std::string_view kImportNameMark = " to ";   // the first in the line names the import's echo
inline constexpr std::string_view kExportMark = "Export ";
inline constexpr std::string_view kDuplicateMark = "Duplicate message found in ";
inline constexpr std::string_view kUnknownFileMark = "Unknown inbound file ";

// A session start holds this, and its date text from the 41st character.
inline constexpr std::string_view kSessionMark = " MUTIL ";
inline constexpr size_t kSessionDateColumn = 40;
inline constexpr size_t kSessionDateLength = 11;

// The markers whose names the scan takes, and the session mark.
inline constexpr std::string_view kMarksWithNames[] = {kImportNameMark, kExportMark, kDuplicateMark,
                                                       kUnknownFileMark};
inline constexpr std::string_view kMarksAlone[] = {kImportMark, kSessionMark};

}  // namespace vk
