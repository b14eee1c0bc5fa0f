#include "logscan/line_fold.h"

#include <algorithm>

#include "logscan/markers.h"
#include "simd/byte_search.h"

namespace vk {

namespace {

struct Mark {
  std::string_view text;
  bool named;  // a name follows it
};
constexpr Mark kAllMarks[] = {{kImportMark, false},     {kImportNameMark, true},  {kExportMark, true},
                              {kDuplicateMark, true},   {kUnknownFileMark, true}, {kSessionMark, false}};
static_assert(sizeof kAllMarks / sizeof kAllMarks[0] == 6);

// A marker that ends in a new piece begins at most this far before it.
constexpr size_t kCarried = std::string_view(kDuplicateMark).size() - 1;

}  // namespace

void LineFold::Begin() {
  length_ = 0;
  carry_.clear();
  kept_.clear();
  std::fill(std::begin(found_), std::end(found_), false);
  unfound_ = 6;
}

void LineFold::Keep(uint64_t at, std::string_view bytes, bool open) {
  kept_.push_back(Kept{at, std::string(bytes), open});
}

void LineFold::TakeName(Kept& kept, uint64_t at, std::string_view piece) {
  const uint64_t from = kept.at + kept.bytes.size() - at;  // where it goes on, within the piece
  if (!kept.open || from >= piece.size()) return;
  const std::string_view rest = piece.substr(static_cast<size_t>(from));
  const size_t space = FindFirstOf(rest.data(), rest.size(), ' ');
  kept.bytes.append(rest.substr(0, std::min(space + 1, rest.size())));
  kept.open = space == rest.size();
}

void LineFold::Add(std::string_view piece) {
  const uint64_t at = length_;
  if (at < kFoldHead) Keep(at, piece.substr(0, static_cast<size_t>(std::min<uint64_t>(kFoldHead - at, piece.size()))), false);
  for (Kept& kept : kept_) TakeName(kept, at, piece);
  auto found = [&](size_t m, uint64_t begins) {
    found_[m] = true;
    --unfound_;
    Keep(begins, kAllMarks[m].text, kAllMarks[m].named);
    TakeName(kept_.back(), at, piece);
  };
  // Those that begin in the bytes before the piece and end in it first,
  // then those within it, the first place of each: the first in the line.
  if (unfound_ > 0 && !carry_.empty()) {
    const std::string bridge = carry_ + std::string(piece.substr(0, std::min(piece.size(), kCarried)));
    for (size_t m = 0; m < 6; ++m) {
      const std::string_view mark = kAllMarks[m].text;
      for (size_t q = bridge.find(mark); !found_[m] && q != std::string::npos && q < carry_.size();
           q = bridge.find(mark, q + 1)) {
        if (q + mark.size() > carry_.size()) found(m, at - carry_.size() + q);
      }
    }
  }
  // Every marker begins with one of four bytes: only those are looked at.
  for (size_t q = 0; unfound_ > 0; ++q) {
    q += FindFirstOf(piece.data() + q, piece.size() - q, ' ', 'E', 'D', 'U');
    if (q >= piece.size()) break;
    const std::string_view rest = piece.substr(q);
    for (size_t m = 0; m < 6; ++m) {
      if (!found_[m] && rest.starts_with(kAllMarks[m].text)) found(m, at + q);
    }
  }
  carry_ += piece.substr(piece.size() > kCarried ? piece.size() - kCarried : 0);
  if (carry_.size() > kCarried) carry_.erase(0, carry_.size() - kCarried);
  length_ += piece.size();
}

std::string_view LineFold::Finish() {
  std::stable_sort(kept_.begin(), kept_.end(), [](const Kept& a, const Kept& b) { return a.at < b.at; });
  folded_.clear();
  uint64_t end = 0;
  bool any = false;
  for (const Kept& kept : kept_) {
    const uint64_t kept_end = kept.at + kept.bytes.size();
    if (any && kept_end <= end) continue;  // within what is there already
    if (any && kept.at > end) folded_ += kFoldGap;
    const uint64_t from = any ? std::max(end, kept.at) : kept.at;
    folded_.append(kept.bytes, static_cast<size_t>(from - kept.at), std::string::npos);
    end = kept_end;
    any = true;
  }
  return folded_;
}

}  // namespace vk
