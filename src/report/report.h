// The report "countech.rpt": heading, one row per echo, totals and footer,
// and the console summary.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "figures/program.h"
#include "run/run_state.h"

namespace vk {


inline constexpr size_t kReportWidth = 77;

// The text centred in 77 columns; a text of 77 or more columns unchanged.
std::string Centred(std::string_view text);

// The row-by-row fix-ups that give every echo row the report layout,
// applied in their fixed order to the row as the earlier ones left it.
std::string ApplyFixUps(std::string row);

// The report row laid out from the figures parsed out of a merged row, with
// every count whole; none for a row of no known shape or with a long name.
// Where every count fits, this is what the fix-ups give.
std::optional<std::string> LayOutFromFigures(std::string_view row);

// A merged row as the report shows it. Rows whose counts fit the report
// fields get exactly the fix-ups; a row with a wider count is laid out with
// the count whole; a row whose name is longer than 40 is written whole.
std::string ReportRow(std::string_view row);

// CREATEREPORT: writes the heading and the body from "echocomb.rpt". A file
// failure is fatal.
void WriteReportBody(RunState& run);

// FOOTER: appends the totals and footer, then prints the console summary. A
// file failure is fatal.
void WriteFooterAndSummary(RunState& run);

}  // namespace vk
