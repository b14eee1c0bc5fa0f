#include "logscan/log_order.h"

#include <algorithm>
#include <climits>
#include <map>

#include "io/errors.h"
#include "io/text_file.h"
#include "logscan/days.h"
#include "logscan/line_fold.h"
#include "logscan/logscan.h"
#include "logscan/rotated_logs.h"
#include "simd/byte_search.h"

namespace vk {

namespace {

// A look at a file's head reads small blocks: its first session starts
// are usually in its first lines, and each block of a compressed log is
// inflated whole.
constexpr size_t kLookBlock = 64 << 10;

// Calls `seen` with the day of each session start in `text` (whole lines,
// each ended by CR or LF, the last perhaps not), in order, until it
// returns false.
template <typename Seen>
void ForEachSessionDay(std::string_view text, const SessionMonths& months, Seen seen) {
  for (size_t start = 0; start < text.size();) {
    const size_t end = start + FindFirstOf(text.data() + start, text.size() - start, '\r', '\n');
    if (std::optional<CivilDate> day = SessionDayOf(text.substr(start, end - start), months); day && !seen(*day)) return;
    start = end + 1;
  }
}

}  // namespace

std::optional<CivilDate> BeginningOf(std::vector<CivilDate> head_days) {
  if (head_days.empty()) return std::nullopt;
  for (size_t i = 0; i + 1 < head_days.size(); ++i) {
    const int64_t gap = DaysFromCivil(head_days[i + 1]) - DaysFromCivil(head_days[i]);
    if (gap == 0 || gap == 1) return head_days[i];
  }
  std::sort(head_days.begin(), head_days.end());
  return head_days[(head_days.size() - 1) / 2];
}

std::optional<CivilDate> BeginningDay(const std::string& path, CivilDate today, const SessionMonths& months) {
  TextFile file(path, TextFile::Links::kFollow);
  LineFold fold;
  FoldLongLines(file, fold);
  file.OpenRead(kLookBlock);
  file.ReadNoFurtherThan(kHeadBytes);
  std::vector<CivilDate> days, ahead;
  for (std::string_view lines; days.size() < kHeadSessions && file.NextLines(lines);) {
    ForEachSessionDay(lines, months, [&](CivilDate day) {
      (day <= today ? days : ahead).push_back(day);
      return days.size() < kHeadSessions;
    });
  }
  // A head dated after the run's own date alone is all there is to tell.
  return BeginningOf(days.empty() ? std::move(ahead) : std::move(days));
}

SessionDaysSeen SessionDaysIn(const std::vector<std::string>& paths, const SessionMonths& months) {
  SessionDaysSeen seen;
  LineFold fold;
  for (const std::string& path : paths) {
    TextFile file(path, TextFile::Links::kFollow);
    FoldLongLines(file, fold);
    try {
      file.OpenRead();
      for (std::string_view lines; file.NextLines(lines);) {
        ForEachSessionDay(lines, months, [&](CivilDate day) {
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

namespace {

// Files in an order of their own, each with the day it stands at: its
// beginning, or for one without, that of the file before it in the chain,
// or before the first, of the file given before it (`given_at`).
struct Chain {
  std::vector<size_t> files;
  std::vector<int64_t> at;
};

Chain ChainOf(const std::vector<size_t>& files, const std::vector<std::optional<CivilDate>>& begins,
              const std::vector<int64_t>& given_at) {
  Chain chain{files, {}};
  int64_t day = files.empty() || files[0] == 0 ? INT64_MIN : given_at[files[0] - 1];
  for (size_t file : files) {
    if (begins[file]) day = DaysFromCivil(*begins[file]);
    chain.at.push_back(day);
  }
  return chain;
}

// The chains merged by the days their files stand at, each keeping its own
// order; of equal days, the file given first.
std::vector<size_t> Merged(const std::vector<Chain>& chains) {
  std::vector<size_t> next(chains.size(), 0), order;
  for (;;) {
    size_t best = chains.size();
    for (size_t c = 0; c < chains.size(); ++c) {
      if (next[c] == chains[c].files.size()) continue;
      if (best == chains.size()) {
        best = c;
        continue;
      }
      const int64_t day = chains[c].at[next[c]], best_day = chains[best].at[next[best]];
      if (day < best_day || (day == best_day && chains[c].files[next[c]] < chains[best].files[next[best]])) best = c;
    }
    if (best == chains.size()) return order;
    order.push_back(chains[best].files[next[best]++]);
  }
}

}  // namespace

std::vector<size_t> ReadingOrder(const std::vector<std::string>& paths,
                                 const std::vector<std::optional<CivilDate>>& begins, CivilDate first) {
  // Each rotation's files by their names: the dated and the numbered ones
  // oldest first, then the log itself.
  struct Family {
    std::vector<size_t> dated, numbered, logs;
  };
  std::vector<Rotation> rotations;
  std::vector<std::string> names;  // of the rotations, in the order first given
  std::map<std::string, Family> families;
  for (size_t i = 0; i < paths.size(); ++i) {
    const Rotation& rotation = rotations.emplace_back(RotationOf(paths[i]));
    if (!families.count(rotation.log)) names.push_back(rotation.log);
    Family& family = families[rotation.log];
    switch (rotation.kind) {
      case Rotation::Kind::kDated:
        family.dated.push_back(i);
        break;
      case Rotation::Kind::kNumbered:
        family.numbered.push_back(i);
        break;
      case Rotation::Kind::kLog:
        family.logs.push_back(i);
        break;
    }
  }
  // The day each file stands at among the files as given.
  std::vector<int64_t> given_at(paths.size());
  for (size_t i = 0; i < paths.size(); ++i) {
    given_at[i] = begins[i] ? DaysFromCivil(*begins[i]) : i > 0 ? given_at[i - 1] : INT64_MIN;
  }
  std::vector<Chain> chains;
  for (const std::string& name : names) {
    Family& family = families[name];
    auto by_name = [&](std::vector<size_t>& files) {
      std::stable_sort(files.begin(), files.end(),
                       [&](size_t a, size_t b) { return OlderByName(rotations[a], rotations[b]); });
      return files;
    };
    std::vector<size_t> files =
        Merged({ChainOf(by_name(family.dated), begins, given_at), ChainOf(by_name(family.numbered), begins, given_at)});
    files.insert(files.end(), family.logs.begin(), family.logs.end());
    chains.push_back(ChainOf(files, begins, given_at));
  }
  const std::vector<size_t> order = Merged(chains);
  std::vector<size_t> read;
  for (size_t k = 0; k < order.size(); ++k) {
    const std::optional<CivilDate>& next = k + 1 < order.size() ? begins[order[k + 1]] : std::nullopt;
    // A next file that begins before this one (by its clock) is placed
    // after it by the names: its day cannot tell what this one holds.
    const bool next_is_later = !next || !begins[order[k]] || *next >= *begins[order[k]];
    if (next && next_is_later && *next < first) continue;
    read.push_back(order[k]);
  }
  return read;
}

}  // namespace vk
