// The texts the log scan looks for in a line of the mail utility's log,
// and where a session start holds its date.
#pragma once

#include <cstddef>
#include <string_view>

namespace vk {

// Each counts a line once, at its first place in the line; the name after
// it (up to the next space or the line's end) is the echo, or the file.
// Arrays of each unit's own, so that the scan's compares are of a length and
// bytes it knows.
constexpr char kImportMark[] = " Import #";  // counts an import
constexpr char kImportNameMark[] = " to ";   // the first in the line names the import's echo
constexpr char kExportMark[] = "Export ";
constexpr char kDuplicateMark[] = "Duplicate message found in ";
constexpr char kUnknownFileMark[] = "Unknown inbound file ";

// A session start holds this, and its date text from the 41st character.
constexpr char kSessionMark[] = " MUTIL ";
inline constexpr size_t kSessionDateColumn = 40;
inline constexpr size_t kSessionDateLength = 11;

}  // namespace vk
