// A log line too long to hold, folded to what the scan reads of it, so that
// a line of any length (a hole of zeros that a crash left in a log, a line
// that never ends in a compressed one) costs the scan a bounded amount of
// memory: the log is read through a TextFile that hands its long lines here
// (TextFile::ReduceLongLines).
//
// The fold keeps the line's head (its first kFoldHead bytes, where a
// session start has its date), and the first place of each text the scan
// looks for (logscan/markers.h) with the name after it, up to and with the
// space that ends it; each piece kept in its place, and one byte that no
// text holds between two pieces that did not touch. Everything the scan
// finds in a line it finds in its fold: each marker at its first place,
// the same name after it, the same date, a session mark or none. A name is
// kept whole, however long: it is what the report shows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "io/text_file.h"

namespace vk {

// Lines up to this long are read whole; longer ones are folded.
inline constexpr size_t kLongestLineHeld = size_t{1} << 20;
inline constexpr size_t kFoldHead = 64;
inline constexpr char kFoldGap = '\x01';

class LineFold final : public LongLineReducer {
 public:
  void Begin() override;
  void Add(std::string_view piece) override;
  std::string_view Finish() override;

 private:
  // A stretch of the line that is kept: where it begins in the line, and
  // its bytes so far. One that is still open takes the next bytes up to
  // and with the next space.
  struct Kept {
    uint64_t at;
    std::string bytes;
    bool open;
  };
  void Keep(uint64_t at, std::string_view bytes, bool open);
  // Gives an open stretch the bytes of `piece` (which begins at `at` in
  // the line) up to and with the next space, closing it there.
  static void TakeName(Kept& kept, uint64_t at, std::string_view piece);

  uint64_t length_ = 0;  // of the line so far
  std::string carry_;    // its last bytes, where a marker may begin that the next piece ends
  std::vector<Kept> kept_;
  bool found_[6] = {};   // each marker the scan looks for, once its first place is kept
  int unfound_ = 6;
  std::string folded_;
};

// Makes `log` hand its long lines to `fold` for as long as both live.
inline void FoldLongLines(TextFile& log, LineFold& fold) { log.ReduceLongLines(kLongestLineHeld, &fold); }

}  // namespace vk
