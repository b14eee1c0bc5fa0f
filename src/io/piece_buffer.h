// Text built in memory and given to a sink a piece at a time: a long
// output (the JSON, the page) is never held whole, and the file is written
// in pieces large enough to cost few calls.
#pragma once

#include <cstddef>
#include <string>

#include "io/replace_file.h"

namespace vk {

class PieceBuffer {
 public:
  static constexpr size_t kPieceSize = 256 << 10;

  // Without a sink the text is kept whole, for text().
  explicit PieceBuffer(PieceSink sink = nullptr) : sink_(std::move(sink)) {}

  // The text not yet given to the sink: append to it.
  std::string& text() { return text_; }
  // Gives the text to the sink once it holds a piece; called between items.
  void FlushIfFull() {
    if (text_.size() >= kPieceSize) Flush();
  }
  // Gives the sink what is left.
  void Flush() {
    if (!sink_) return;
    sink_(text_);
    text_.clear();
  }

 private:
  PieceSink sink_;
  std::string text_;
};

}  // namespace vk
