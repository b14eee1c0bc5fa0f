// The page of --html: one self-contained HTML5 page a sysop can publish,
// of a nightly run or of a period report, one body for both; its parts
// are chosen by what the figures hold:
//   - the title, the days, the totals (against the period before, for a
//     period), and notes: nothing counted, a run that did not complete,
//     the history unreadable, the days it lacks or holds partial;
//   - the busiest echoes as bars, each with its figure and its duplicates;
//   - the figures' own days when there are several, the history's last
//     kRecentDays days (nightly) and its last kTrendMonths months, as
//     columns on an axis, partial and missing days or months drawn and
//     named apart from quiet ones, with a key;
//   - every echo in a table by traffic (its change, for a period; its last
//     days' line, with the history), which scrolls in its own box on a
//     narrow screen with the echo's name kept in view;
//   - the quiet and the new echoes, by the period report's rule.
//
// Everything is inline and written here: no script, and nothing is fetched
// (the page names its own content security policy). Every name from the log
// is escaped (page/html_text.h).
#pragma once

#include <optional>
#include <string>

#include "figures/figures.h"
#include "figures/output_target.h"
#include "io/replace_file.h"

namespace vk {

// The page of `figures`, a night's or a period's (figures.period set),
// given to `write` a piece at a time.
void WritePage(const Figures& figures, const PieceSink& write);

// The writer of --html, as the table of outputs calls it.
Status WriteHtmlPage(const Figures& figures, const OutputTarget& target);

}  // namespace vk
