/*
 * Writes the text report in two steps that share run.files.report: WriteReportBody writes the
 * heading and the echo rows, then WriteFooterAndSummary reopens the file to append the totals and
 * prints the summary. The body therefore has to come first. Rows come from final_rows, and
 * ReportRow gives each its layout.
 */
#include "report/report.h"

#include "tally/rows.h"

namespace vk {

namespace {

constexpr std::string_view kColumnHeader =
    "   Echo                                   Incoming    %  Outgoing   %   Dupes";

// 38 pairs and a closing dash make 77 characters, equal to kReportWidth, so a change of that width
// needs a change here.
std::string Separator() {
  std::string line;
  for (int i = 0; i < 38; ++i) line += "-=";
  return line + "-";
}

bool IsEmptyNameRow(std::string_view row) { return row.substr(0, 3) == "..."; }

}  // namespace

std::string Centred(std::string_view text) {
  if (text.size() >= kReportWidth) return std::string(text);
  // Both halves round down: a text of 10 gets 38 - 5 = 33 spaces before it and 34 after, one of 11
  // gets 33 on each side.
  std::string line(kReportWidth / 2 - text.size() / 2, ' ');
  line += text;
  line.resize(kReportWidth, ' ');
  return line;
}

void WriteReportBody(RunState& run) {
  WorkingFiles& f = run.files;
  f.final_rows.OpenRead();
  f.report.OpenWrite();
  f.report.WriteLine();
  f.report.WriteLine(Centred(run.bbs_name));
  f.report.WriteLine(Centred(PROG));
  f.report.WriteLine(Centred(run.chosen_date_text + " to " + DateText(run.regional, run.clock().date)));
  f.report.WriteLine();
  f.report.WriteLine(kColumnHeader);
  f.report.WriteLine(Separator());
  for (std::string_view row; f.final_rows.NextLine(row);) {
    if (IsEmptyNameRow(row)) continue;
    f.report.WriteLine(ReportRow(row));
  }
  f.final_rows.Close();
  f.report.Close();
}

void WriteFooterAndSummary(RunState& run) {
  TextFile& report = run.files.report;
  report.OpenAppend();
  report.WriteLine();
  report.WriteLine(Separator());
  report.WriteLine();
  report.WriteLine("Totals: " + RightAligned(run.counts.incoming, 40) + " " + RightAligned(run.counts.outgoing, 15) + " " +
                   RightAligned(run.counts.duplicates, 10));
  report.WriteLine();
  // One reading of the clock serves both the footer line and run.footer_time.
  run.footer_time = run.clock();
  report.WriteLine("Report generated: " + ShortDateTimeText(run.regional, run.footer_time));
  report.WriteLine(std::string(PROG) + " " + VER);
  report.WriteLine(AUTHOR);
  report.WriteLine();
  report.Close();

  ConsoleLine(run, "");
  ConsoleLine(run, std::to_string(run.counts.incoming) + " incoming messages processed in this log");
  ConsoleLine(run, std::to_string(run.counts.outgoing) + " outgoing messages processed in this log");
  ConsoleLine(run, std::to_string(run.counts.unknown_files) + " unknown incoming files in this log");
  ConsoleLine(run, std::to_string(run.counts.duplicates) + " duplicate messages processed in this log");
}

}  // namespace vk
