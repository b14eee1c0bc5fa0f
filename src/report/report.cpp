#include "report/report.h"

#include "tally/rows.h"

namespace vk {

namespace {

constexpr std::string_view kColumnHeader =
    "   Echo                                   Incoming    %  Outgoing   %   Dupes";

std::string Separator() {
  std::string line;
  for (int i = 0; i < 38; ++i) line += "-=";
  return line + "-";
}

bool IsEmptyNameRow(std::string_view row) { return row.substr(0, 3) == "..."; }

}  // namespace

std::string Centred(std::string_view text) {
  if (text.size() >= kReportWidth) return std::string(text);
  std::string line(kReportWidth / 2 - text.size() / 2, ' ');
  line += text;
  line.resize(kReportWidth, ' ');
  return line;
}

void CREATEREPORT(RunState& run) {
  WorkingFiles& f = run.files;
  f.U.OpenRead();
  f.T.OpenWrite();
  f.T.WriteLine();
  f.T.WriteLine(Centred(run.BBS));
  f.T.WriteLine(Centred(PROG));
  f.T.WriteLine(Centred(run.LOGDATE + " to " + DateText(run.regional, LocalNow().date)));
  f.T.WriteLine();
  f.T.WriteLine(kColumnHeader);
  f.T.WriteLine(Separator());
  for (std::string_view row; f.U.NextLine(row);) {
    if (IsEmptyNameRow(row)) continue;
    f.T.WriteLine(ReportRow(row));
  }
  f.U.Close();
  f.T.Close();
}

void FOOTER(RunState& run) {
  TextFile& report = run.files.T;
  report.OpenAppend();
  report.WriteLine();
  report.WriteLine(Separator());
  report.WriteLine();
  report.WriteLine("Totals: " + RightAligned(run.IMSG, 40) + " " + RightAligned(run.OMSG, 15) + " " +
                   RightAligned(run.COUNTD, 10));
  report.WriteLine();
  report.WriteLine("Report generated: " + ShortDateTimeText(run.regional, LocalNow()));
  report.WriteLine(std::string(PROG) + " " + VER);
  report.WriteLine(AUTHOR);
  report.WriteLine();
  report.Close();

  ConsoleLine(run, "");
  ConsoleLine(run, std::to_string(run.IMSG) + " incoming messages processed in this log");
  ConsoleLine(run, std::to_string(run.OMSG) + " outgoing messages processed in this log");
  ConsoleLine(run, std::to_string(run.UNK) + " unknown incoming files in this log");
  ConsoleLine(run, std::to_string(run.COUNTD) + " duplicate messages processed in this log");
}

}  // namespace vk
