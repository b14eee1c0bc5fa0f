#include "tally/tally.h"

#include <algorithm>

namespace vk {

namespace {

using namespace layout;

// Columns first to last of a row, as far as they exist.
std::string_view Columns(std::string_view row, size_t first, size_t last) {
  return first <= row.size() ? row.substr(first - 1, last - first + 1) : std::string_view();
}

struct MergeKind {
  bool (*is_leader)(std::string_view row);
  std::string (*merged)(std::string_view leader, std::string_view partner);
  std::string (*unmerged)(std::string_view leader);
};

// Each leader looks at the row after it: a partner (same echo, incoming
// count) is merged into it; anything else is left for the next round. The
// sort put a leader directly before its partner.
void LeaderPartnerMerge(TextFile& input, TextFile& output, const MergeKind& kind) {
  std::string held;  // a row read after a leader that was not its partner
  bool have_held = false;
  std::string leader;
  for (;;) {
    std::string_view row;
    if (have_held) {
      row = held;
      have_held = false;
    } else if (input.AtEnd()) {
      break;
    } else {
      row = input.ReadLine();
    }
    if (!kind.is_leader(row)) {
      output.WriteLine(row);
      continue;
    }
    leader.assign(row);
    if (input.AtEnd()) {
      output.WriteLine(kind.unmerged(leader));
      break;
    }
    std::string_view next = input.ReadLine();
    if (CarriesIncomingCount(next) && SameEcho(leader, next)) {
      output.WriteLine(kind.merged(leader, next));
      continue;
    }
    output.WriteLine(kind.unmerged(leader));
    held.assign(next);
    have_held = true;
  }
}

std::string Unchanged(std::string_view leader) { return std::string(leader); }

}  // namespace

std::string InOutRow(std::string_view leader, std::string_view partner) {
  std::string row(partner);
  row += KeepLastColumns(Columns(leader, kCountStart, kOutgoingCountEnd), kInOutOutgoingWidth);
  row += leader.substr(std::min(leader.size(), kOutgoingCountEnd));
  return row;
}

std::string OutgoingOnlyRow(std::string_view leader) {
  std::string row(leader);
  row.erase(kCountStart - 1, kOutgoingOnlyDropped);
  return row;
}

std::string WithDuplicates(std::string_view leader, std::string_view partner) {
  bool incoming_only = partner.size() == kIncomingPercentColumn + IncomingCountExcess(partner);
  std::string row(partner);
  row += KeepLastColumns(Columns(leader, kCountStart, kDuplicateCountEnd),
                         incoming_only ? kIncomingDuplicateWidth : kInOutDuplicateWidth);
  return row;
}

void MergeOutgoingRows(RunState& run) {
  WorkingFiles& f = run.files;
  f.sorted_count_rows.OpenRead();
  f.merged_rows.OpenWrite();
  LeaderPartnerMerge(f.sorted_count_rows, f.merged_rows, {IsOutgoingCountRow, InOutRow, OutgoingOnlyRow});
  f.sorted_count_rows.Close();
  f.merged_rows.Close();
}

void MergeDuplicateRows(RunState& run) {
  WorkingFiles& f = run.files;
  f.without_blanks.OpenRead();
  f.final_rows.OpenWrite();
  LeaderPartnerMerge(f.without_blanks, f.final_rows, {IsDuplicateCountRow, WithDuplicates, Unchanged});
  f.without_blanks.Close();
  f.final_rows.Close();
}

}  // namespace vk
