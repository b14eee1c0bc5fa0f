// The figures as JSON and CSV, for web pages, graphs and spreadsheets,
// beside the report when the command line asks for them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "figures/figures.h"
#include "figures/output_target.h"

namespace vk {

// The JSON object of the run's figures (names that are not UTF-8 get
// U+FFFD for each bad byte), ended with a line feed.
std::string JsonExport(const Figures& figures);

// "echo,incoming,outgoing,duplicates", then a line per echo; CR LF ends
// every line, and a field holding a comma, quote, CR or LF is quoted.
std::string CsvExport(const std::vector<EchoFigures>& echoes);

// "date,echo,incoming,outgoing,duplicates", then a line per day of `days`
// and echo with traffic that day, each day's echoes as the CSV has them:
// every line says its day. Given to `sink` a day at a time.
void DaysCsvExport(const std::vector<const DayOfFigures*>& days, const PieceSink& sink);

// A nightly run's whole days, oldest first: those it counted to fill the
// history and its own. The days CSV of a night holds these alone, so the
// files of several nights appended hold each day once.
std::vector<const DayOfFigures*> WholeDays(const Figures& figures);

// The writers of --json, --csv and --days-csv, as the table of outputs
// calls them. Of a period
// report's figures (figures.period set), --json writes the period's JSON
// and --csv the days CSV of its recorded days (export/period_report.h).
Status WriteJsonExport(const Figures& figures, const OutputTarget& target);
Status WriteCsvExport(const Figures& figures, const OutputTarget& target);
Status WriteDaysCsvExport(const Figures& figures, const OutputTarget& target);

}  // namespace vk
