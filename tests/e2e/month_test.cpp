// A month of a small BBS, played night by night: the mail utility writes
// its log as time goes on, logrotate rotates it every Sunday morning, and
// the nightly job reports the day before at 00:10, recording the history
// and appending the night's days CSV to one file. Some nights go wrong as
// they do in life. At the end the history and the appended CSV must hold
// every day exactly as the log held it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <random>

#include "e2e_util.h"

namespace fs = std::filesystem;

namespace vk::test {
namespace {

constexpr int64_t kDay = 86400;

// Seconds since 1970-01-01 of a date and time.
int64_t At(int64_t year, int month, int day, int hour = 0, int minute = 0) {
  // Days from civil, as the program's calendar has it.
  year -= month <= 2;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yoe = year - era * 400;
  const int64_t doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return (era * 146097 + doe - 719468) * kDay + hour * 3600 + minute * 60;
}

std::string Stamp(int64_t t, const char* format) {
  const time_t seconds = static_cast<time_t>(t);
  tm parts;
  gmtime_r(&seconds, &parts);
  char text[64];
  std::strftime(text, sizeof text, format, &parts);
  return text;
}

struct Line {
  int64_t time;
  std::string text;
};

// A log line of a session and what it counts.
struct Message {
  int kind;  // 0 import, 1 export, 2 duplicate
  std::string echo;
};

class Bbs {
 public:
  Bbs() : random_(36) {
    for (int k = 0; k < 37; ++k) echoes_.push_back("ECHO_" + std::to_string(k) + (k % 5 == 0 ? "_LONGER_NAME" : ""));
  }

  // A session that starts at `start`, headed `header` (its own day unless
  // a slip says otherwise), whose lines count in `counted_in`.
  void Session(int64_t start, int messages, int64_t counted_in, const std::string& header = "") {
    lines_.push_back({start, "------------------ MUTIL v1.12 A48 " +
                                 (header.empty() ? Stamp(start, "%a, %b %d %Y") : header)});
    for (int m = 0; m < messages; ++m) {
      const int kind = static_cast<int>(random_() % 10) < 5 ? 0 : static_cast<int>(random_() % 10) < 8 ? 1 : 2;
      const std::string& echo = echoes_[std::min<size_t>(random_() % 37, random_() % 37)];
      const int64_t t = start + 20 * (m + 1);
      const std::string stamp = Stamp(t, "+ %Y.%m.%d %H:%M:%S");
      lines_.push_back({t, kind == 0   ? stamp + " Import #" + std::to_string(m + 1) + " to " + echo
                           : kind == 1 ? stamp + " Export " + echo + " #3 to 21:1/100"
                                       : stamp + " Duplicate message found in " + echo});
      ++truth_[counted_in / kDay][echo][static_cast<size_t>(kind)];
    }
  }

  // The log files as they stand at `now`, logrotate having run at each of
  // `rotations` before it: mutil.log, mutil.log.1, then .2.gz and on.
  void WriteLogs(int64_t now, const std::vector<int64_t>& rotations) const {
    fs::remove_all("logs");
    fs::create_directory("logs");
    std::vector<int64_t> cuts;
    for (int64_t r : rotations) {
      if (r <= now) cuts.push_back(r);
    }
    std::vector<std::string> files(cuts.size() + 1);  // oldest first
    for (const Line& line : lines_) {
      if (line.time > now) continue;
      const size_t file = std::upper_bound(cuts.begin(), cuts.end(), line.time) - cuts.begin();
      files[file] += line.text + "\r\n";
    }
    for (size_t k = 0; k < files.size(); ++k) {
      const size_t age = files.size() - 1 - k;  // 0 the log itself
      if (age == 0) WriteFile("logs/mutil.log", files[k]);
      if (age == 1) WriteFile("logs/mutil.log.1", files[k]);
      if (age >= 2 && age <= 4) WriteFile("logs/mutil.log." + std::to_string(age) + ".gz", Gzip(files[k]));
    }
  }

  // "echo,incoming,outgoing,duplicates" lines of a day, as the days CSV
  // writes them, in the history's name order.
  std::string Day(int64_t day) const {
    std::string text;
    const auto found = truth_.find(day);
    if (found == truth_.end()) return text;
    for (const auto& [echo, counts] : found->second) {
      text += echo + "," + std::to_string(counts[0]) + "," + std::to_string(counts[1]) + "," +
              std::to_string(counts[2]) + "\n";
    }
    return text;
  }

  void Sort() {
    std::stable_sort(lines_.begin(), lines_.end(), [](const Line& a, const Line& b) { return a.time < b.time; });
  }

 private:
  std::mt19937 random_;
  std::vector<std::string> echoes_;
  std::vector<Line> lines_;
  std::map<int64_t, std::map<std::string, std::array<int64_t, 3>>> truth_;  // by day, by echo
};

TEST(Month, NightsWithAccidentsLeaveEveryDayWhole) {
  TempDir dir;
  Bbs bbs;
  const int64_t first = At(2026, 10, 14), last = At(2026, 11, 20);
  const int64_t ahead_day = At(2026, 11, 3);
  // A clock set ahead for one session, five days: after the run's date on
  // the night after, before it on the night of the day it names, whose
  // first session start, by the report's search, it then is.
  const int64_t slip_day = At(2026, 11, 2);
  for (int64_t day = first; day <= last + kDay; day += kDay) {
    bbs.Session(day + 2 * 60, 3, day);  // the early poll, before the nightly run
    if (day > last) break;
    bbs.Session(day + 6 * 3600, 8, day);
    bbs.Session(day + 13 * 3600 + 30 * 60, 10, day);
    // A clock slip: a session headed a year ahead counts in its own day.
    if (day == ahead_day) bbs.Session(day + 15 * 3600, 5, day, "Tue, Nov 03 2027");
    if (day == slip_day) bbs.Session(day + 16 * 3600, 7, day, "Sat, Nov 07 2026");
    bbs.Session(day + 19 * 3600, 6, day);
    bbs.Session(day + 23 * 3600 + 57 * 60, 12, day);  // past midnight: 12 lines of 20 s
  }
  bbs.Sort();
  std::vector<int64_t> rotations;  // every Sunday at 06:25
  for (int64_t day = At(2026, 10, 18); day <= last + kDay; day += 7 * kDay) rotations.push_back(day + 6 * 3600 + 25 * 60);

  std::string appended = "date,echo,incoming,outgoing,duplicates\r\n";
  for (int64_t night = first + kDay; night <= last + kDay; night += kDay) {
    const std::string date = Stamp(night - kDay, "%Y-%m-%d");
    SCOPED_TRACE(date);
    if (night == At(2026, 11, 18)) continue;  // the machine was off
    const int64_t now = night + 10 * 60;
    bbs.WriteLogs(now, rotations);
    std::vector<std::string> args = {"--rotated", "--history", "history.db", "--days-csv", "night.csv", "1",
                                     "Test", "BBS"};
    int status = 0;
    std::string err;
    if (night == At(2026, 11, 16)) {  // --rotated forgotten after Sunday's rotation
      args.erase(args.begin());
      status = 1;
      err = "veskarune: logs/mutil.log begins on 2026-11-15 and logs/mutil.log.1 beside it was not read: add "
            "--rotated to read the rotated logs\r\n";
    }
    if (night == At(2026, 10, 29)) {  // a run that fails: a folder stands where a working file goes
      fs::create_directory("logread1.txt");
      status = 1;
    }
    if (night == ahead_day + kDay) {
      err = "veskarune: logs/mutil.log: a session headed Nov 03 2027, after today, is counted in 2026-11-03\r\n";
    }
    if (night == slip_day + kDay) {
      err = "veskarune: logs/mutil.log: a session headed Nov 07 2026, after today, is counted in 2026-11-02\r\n";
    }
    const RunResult run = RunVeskarune(dir.path(), args, Stamp(now, "%Y-%m-%d %H:%M:%S"));
    fs::remove_all("logread1.txt");
    EXPECT_EQ(run.exit_status, status) << run.err;
    if (status == 0 || !err.empty()) {
      EXPECT_EQ(run.err, WithTheLogNameOfTheProgram(err));
    }
    const std::string night_csv = ReadFile("night.csv");
    appended += night_csv.substr(night_csv.find("\r\n") + 2);
  }

  // Every day once, whole, as the log held it; today's first poll partial.
  std::string want_history, want_csv;
  for (int64_t day = first; day <= last; day += kDay) {
    const std::string date = Stamp(day, "%Y-%m-%d");
    want_history += date + " whole\n";
    std::string want_day;
    for (size_t at = 0, end; (end = bbs.Day(day / kDay).find('\n', at)) != std::string::npos; at = end + 1) {
      want_day += date + "," + bbs.Day(day / kDay).substr(at, end - at) + "\n";
    }
    EXPECT_EQ(Sqlite("history.db",
                     "SELECT date, echo, incoming, outgoing, duplicates FROM echo_days WHERE date = '" + date +
                         "' ORDER BY echo",
                     ","),
              want_day)
        << date;
    want_csv += want_day;
  }
  want_history += Stamp(last + kDay, "%Y-%m-%d") + " partial\n";
  EXPECT_EQ(Sqlite("history.db", "SELECT date || IIF(partial, ' partial', ' whole') FROM days ORDER BY date"),
            want_history);
  // The nights' CSVs appended hold each day once: sorted, they are the
  // history's rows.
  auto sorted_lines = [](const std::string& text, const std::string& end_of_line) {
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = text.find(end_of_line, at)) != std::string::npos; at = end + end_of_line.size()) {
      lines.push_back(text.substr(at, end - at));
    }
    std::sort(lines.begin(), lines.end());
    return lines;
  };
  const std::vector<std::string> rows = sorted_lines(appended.substr(appended.find("\r\n") + 2), "\r\n");
  const std::vector<std::string> want_rows = sorted_lines(want_csv, "\n");
  EXPECT_EQ(rows.size(), want_rows.size());
  for (size_t k = 0; k < rows.size() && k < want_rows.size(); ++k) {
    if (rows[k] != want_rows[k]) {
      ADD_FAILURE() << "the appended CSV has " << rows[k] << " where the log holds " << want_rows[k];
      break;
    }
  }
}

}  // namespace
}  // namespace vk::test
