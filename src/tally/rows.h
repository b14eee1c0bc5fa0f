// Tally rows: the fixed-column text rows in which per-echo figures travel
// between the passes. Columns count from 1 in the comments, from 0 in code.
//
//   1-40  name field: the echo name padded with "." (a longer name is whole)
//   41-42 " :"
//   incoming count row:  43 " ", 44-50 count, 51 " ", 52-59 share, 60 "%"
//   outgoing count row:  43 " ", 44-72 count, 73 " ", 74-81 share, 82 "%"
//   duplicate count row: 43 " ", 44-88 count
// Merges and the report build the other kinds from these by column.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vk {

inline constexpr size_t kNameWidth = 40;
inline constexpr size_t kIncomingCountWidth = 7;
inline constexpr size_t kOutgoingCountWidth = 29;
inline constexpr size_t kDuplicateCountWidth = 45;
inline constexpr size_t kIncomingPercentColumn = 60;
inline constexpr size_t kOutgoingPercentColumn = 82;
inline constexpr size_t kDuplicateRowLength = 88;

// The name followed by "." up to 40 columns; a longer name is written whole.
std::string NameField(std::string_view name);

// `text` right-aligned in `width` columns; a wider text is never cut.
std::string RightAligned(std::string_view text, size_t width);
std::string RightAligned(int64_t count, size_t width);

// count / total * 1000 / 10 in extended precision, stored as a double.
double Share(int64_t count, int64_t total);

// The share written with three decimals, right-aligned in 8 columns.
std::string ShareText(double share);

// Column (from 1) of the first "%" in the row, or 0 when there is none.
size_t FirstPercentColumn(std::string_view row);

// A row whose name is longer than 40 characters: column 41 exists and is not
// a space. Such a row is never taken for a leader, partner or duplicate row.
bool HasLongName(std::string_view row);

// Columns by which an incoming count of more than 7 digits pushes the rest of
// its row to the right (0 for every count that fits).
size_t IncomingCountExcess(std::string_view row);

bool IsOutgoingCountRow(std::string_view row);  // first "%" at column 82
// First "%" at column 60, or as far past it as a wide incoming count pushes it.
bool CarriesIncomingCount(std::string_view row);
bool IsDuplicateCountRow(std::string_view row);  // exactly 88 columns

// First 40 columns equal after folding a-z to A-Z; a shorter row compares
// shorter.
bool SameEcho(std::string_view a, std::string_view b);

// The last `width` columns of a right-aligned count field. A count with more
// digits than that is kept whole instead, so no digit is ever lost.
std::string_view KeepLastColumns(std::string_view field, size_t width);

}  // namespace vk
