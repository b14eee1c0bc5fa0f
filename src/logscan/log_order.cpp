#include "logscan/log_order.h"

#include <algorithm>

#include "io/errors.h"
#include "io/text_file.h"
#include "logscan/days.h"
#include "logscan/logscan.h"
#include "simd/byte_search.h"

namespace vk {

namespace {

// A look at a file's head reads small blocks: the first session start is
// usually its first line, and each block of a compressed log is inflated
// whole.
constexpr size_t kLookBlock = 512;

// Calls `seen` with the day of each session start in `text` (whole lines,
// each ended by CR or LF, the last perhaps not), in order, until it
// returns false.
template <typename Seen>
void ForEachSessionDay(std::string_view text, Seen seen) {
  for (size_t start = 0; start < text.size();) {
    const size_t end = start + FindFirstOf(text.data() + start, text.size() - start, '\r', '\n');
    if (std::optional<CivilDate> day = SessionDayOf(text.substr(start, end - start)); day && !seen(*day)) return;
    start = end + 1;
  }
}

}  // namespace

std::optional<CivilDate> FirstSessionDayIn(std::string_view text) {
  std::optional<CivilDate> first;
  ForEachSessionDay(text, [&](CivilDate day) {
    first = day;
    return false;
  });
  return first;
}

std::optional<CivilDate> FirstSessionDay(const std::string& path) {
  TextFile file(path, TextFile::Links::kFollow);
  file.OpenRead(kLookBlock);
  for (std::string_view lines; file.NextLines(lines);) {
    if (std::optional<CivilDate> day = FirstSessionDayIn(lines)) return day;
  }
  return std::nullopt;
}

SessionDaysSeen SessionDaysIn(const std::vector<std::string>& paths) {
  SessionDaysSeen seen;
  for (const std::string& path : paths) {
    TextFile file(path, TextFile::Links::kFollow);
    try {
      file.OpenRead();
      for (std::string_view lines; file.NextLines(lines);) {
        ForEachSessionDay(lines, [&](CivilDate day) {
          if (!seen.first) seen.first = day;
          seen.last = day;
          return true;
        });
      }
    } catch (const FileFailure&) {
      // Told when the file was read for the count.
    }
  }
  return seen;
}

std::vector<size_t> ReadingOrder(const std::vector<std::optional<CivilDate>>& first_days, CivilDate target) {
  // A file with a day begins a group; the files without one that follow
  // it join its group. Files without a day before any with one lead.
  struct Group {
    std::optional<int64_t> day;
    std::vector<size_t> files;
  };
  std::vector<Group> groups;
  for (size_t i = 0; i < first_days.size(); ++i) {
    if (first_days[i] || groups.empty()) {
      groups.push_back(Group{first_days[i] ? std::optional<int64_t>(DaysFromCivil(*first_days[i])) : std::nullopt, {}});
    }
    groups.back().files.push_back(i);
  }
  std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
    return a.day.value_or(INT64_MIN) < b.day.value_or(INT64_MIN);
  });
  std::vector<size_t> order;
  for (const Group& group : groups) order.insert(order.end(), group.files.begin(), group.files.end());
  const int64_t chosen = DaysFromCivil(target);
  std::vector<size_t> read;
  for (size_t k = 0; k < order.size(); ++k) {
    const bool last = k + 1 == order.size();
    if (!last && first_days[order[k + 1]] && DaysFromCivil(*first_days[order[k + 1]]) < chosen) continue;
    read.push_back(order[k]);
  }
  return read;
}

}  // namespace vk
