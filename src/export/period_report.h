// The period report: the figures of a week, a month or any range of days
// from the history, as plain text to post in an echo, and the same figures
// as JSON.
//
// The text, to post: lines of at most 79 columns whatever the names (an
// echo name too long for its column takes a line of its own, and one too
// long for a line is cut, "..." at its end: the JSON and the CSV hold it
// whole), each ended with CR LF; a control byte of a name shown as ^A (01)
// to ^_ (1F) and ^? (DEL), never raw. A heading (the
// BBS, the period, the days recorded of its calendar days and the missing
// and partial ones, what the changes are against, what the share is of),
// then every echo with traffic, busiest first (incoming and outgoing
// together): its incoming, outgoing and duplicate messages, its share of
// the period's traffic and the change of its traffic against the period
// before ("+12", "-3", "0", "new" when it had none then, "n/a" when the
// history does not hold every day of that period whole); the totals; the
// busiest day; the echoes first seen in the period and the quiet ones.
#pragma once

#include <optional>
#include <string>

#include "figures/figures.h"
#include "figures/output_target.h"

namespace vk {

std::string PeriodReportText(const Figures& figures);

// The period's JSON object, ended with a line feed, is what --json writes
// of a period: its keys are listed in the README under "Weekly and
// monthly reports".
//
// The writers of --text, and of --json and --csv for a period (through
// export.h's). The CSV is the days CSV of the period's recorded days.
// `figures.period` is set.
Status WritePeriodText(const Figures& figures, const OutputTarget& target);
Status WritePeriodJson(const Figures& figures, const OutputTarget& target);
Status WritePeriodCsv(const Figures& figures, const OutputTarget& target);

}  // namespace vk
