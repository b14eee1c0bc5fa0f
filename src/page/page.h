// The page of --html: one self-contained HTML5 page a sysop can publish.
// (A period report's page is described with WritePeriodHtml below.)
// It shows the BBS, the period and the totals, the busiest echoes as a bar
// chart, the traffic of each day when there are several, every echo in a
// table sorted by traffic, and with --history the last 30 calendar days (a
// day the history lacks drawn as a gap), a line of each echo's last 30 days,
// and the quiet and the new echoes by the period report's rule.
//
// Everything is inline and written here: no script, and nothing is fetched
// (the page names its own content security policy). Every name from the log
// is escaped (page/html_text.h).
#pragma once

#include <optional>
#include <string>

#include "figures/figures.h"
#include "figures/output_target.h"

namespace vk {

// The page, given to `write` a piece at a time; with the history at
// `history_path` (none when empty).
void WriteHtml(const Figures& figures, const std::string& history_path, const PieceSink& write);

// The writer of --html, as the table of outputs calls it: the reason when
// the page could not be written.
std::optional<std::string> WriteHtmlPage(const Figures& figures, const OutputTarget& target);

// The page of a period report (--period with --html): the period's totals
// and each echo's change against the period of the same length before,
// every calendar day (a day the history lacks drawn as a gap and named),
// and the new and the quiet echoes by the period report's rule.
void WritePeriodHtml(const PeriodFigures& period, const PieceSink& write);
std::optional<std::string> WritePeriodPage(const PeriodFigures& period, const OutputTarget& target);

}  // namespace vk
