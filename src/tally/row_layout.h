// Every column and width of the tally rows, in one place. Columns count
// from 1, as a ruler laid over a row shows them; code that indexes a string
// subtracts 1 where it does so.
//
//            1         2         3         4         5         6         7         8
//   1234567890123456789012345678901234567890123456789012345678901234567890123456789012345678
//   GENERAL................................. :       5   62.500%                             incoming count row
//   GENERAL................................. :                             3   60.000%       outgoing count row
//   GENERAL................................. :                                             2 duplicate count row
//   GENERAL................................. :       5   62.500%    3   60.000%              in-out row
//   GENERAL................................. :                      3   60.000%              outgoing-only row
//   GENERAL................................. :       5   62.500%                  2          incoming-duplicate row
//   GENERAL................................. :       5   62.500%    3   60.000%   2          in-out-duplicate row
//   GENERAL................................. :    5   62.500%    3   60.000%   2             report row
//
// A count wider than its field pushes the rest of its row to the right; a
// name longer than the name field does the same for the whole row, and such
// a row matches none of the column and length tests.
#pragma once

#include <cstddef>

namespace vk::layout {

// Every named row: the name padded with "." to 40 columns, then " :".
inline constexpr size_t kNameWidth = 40;       // columns 1-40
inline constexpr size_t kNameFieldEnd = 42;    // " :" at 41-42
inline constexpr size_t kCountStart = 44;      // column 43 is a space; the first count field starts here
inline constexpr size_t kShareWidth = 8;       // three decimals, right-aligned; "%" follows

// Count rows, as the count passes write them.
inline constexpr size_t kIncomingCountWidth = 7;      // 44-50
inline constexpr size_t kIncomingPercentColumn = 60;  // share 52-59; also the row's length
inline constexpr size_t kOutgoingCountWidth = 29;     // 44-72
inline constexpr size_t kOutgoingCountEnd = 72;
inline constexpr size_t kOutgoingPercentColumn = 82;  // share 74-81; also the row's length
inline constexpr size_t kDuplicateCountWidth = 45;    // 44-88
inline constexpr size_t kDuplicateCountEnd = 88;      // also the row's length

// Rows the merges build.
// In-out row: the incoming count row, then the last 5 columns of the
// outgoing count field (61-65), " ", the share (67-74) and "%" at 75.
inline constexpr size_t kInOutOutgoingWidth = 5;
inline constexpr size_t kInOutOutgoingEnd = 65;
inline constexpr size_t kInOutRowLength = 75;
// Outgoing-only row: the outgoing count row without columns 44-50, so its
// count field is 44-65 and its "%" stands at 75 too.
inline constexpr size_t kOutgoingOnlyDropped = 7;
inline constexpr size_t kOutgoingOnlyCountWidth = 22;
inline constexpr size_t kOutgoingOnlyRowLength = 75;
// Rows with duplicates: the duplicate count is right-aligned to column 79,
// after an incoming count row in 19 columns (61-79), after an in-out row in
// 4 (76-79).
inline constexpr size_t kIncomingDuplicateWidth = 19;
inline constexpr size_t kInOutDuplicateWidth = 4;
inline constexpr size_t kWithDuplicatesRowLength = 79;

// The report row: the incoming count field cut from 7 columns to 5 (the
// report removes columns 43-45), so the counts stand at 43-47 and 58-62,
// the shares' "%" at 57 and 72, and a duplicate count at 73-76. A
// duplicate count row left alone has its count right-aligned to column 85.
inline constexpr size_t kReportCutColumn = 43;
inline constexpr size_t kReportCutWidth = 3;
inline constexpr size_t kReportCountWidth = 5;
inline constexpr size_t kReportDuplicateWidth = 4;
inline constexpr size_t kReportDuplicateOnlyEnd = 85;
inline constexpr size_t kReportRowLength = 72;
inline constexpr size_t kReportRowWithDuplicatesLength = 76;

}  // namespace vk::layout
