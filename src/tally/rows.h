// Tally rows: the fixed-column text rows in which per-echo figures travel
// between the passes, and the tests by which a pass tells their kinds apart.
// The columns are in row_layout.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "figures/share.h"
#include "tally/row_layout.h"

namespace vk {

// The name followed by "." up to 40 columns; a longer name is written whole.
std::string NameField(std::string_view name);
// The dots that follow a name of `length` characters in its field.
std::string_view NameFieldPadding(size_t length);

// `text` right-aligned in `width` columns; a wider text is never cut.
std::string RightAligned(std::string_view text, size_t width);
std::string RightAligned(int64_t count, size_t width);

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
