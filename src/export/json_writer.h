// Writes JSON text, laid out exactly as nlohmann's dump(2) lays it out,
// straight into a string or a piece at a time to a file: the export is
// long (a list per day, every unknown file), and building it as the
// library's objects first costs several times the writing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "io/piece_buffer.h"

namespace vk {

class JsonWriter {
 public:
  // Without `flush` the text is kept whole (text()); with it, the text goes
  // to `flush` a piece at a time (io/piece_buffer.h).
  explicit JsonWriter(PieceSink flush = nullptr) : out_(std::move(flush)) {}

  // Containers. In an object, each value follows its Key().
  void BeginObject() { Open('{'); }
  void EndObject() { Close('}'); }
  void BeginArray() { Open('['); }
  void EndArray() { Close(']'); }
  void Key(std::string_view key);

  void Number(int64_t value);
  void Bool(bool value);
  void Null();
  // Bytes from the log: each byte that is not part of well-formed UTF-8
  // becomes U+FFFD (figures/utf8.h).
  void String(std::string_view text);

  // Ends the text with a line feed and flushes what is left.
  void Finish();
  // The text kept, without `flush`.
  std::string& text() { return text_; }

 private:
  void Open(char bracket);
  void Close(char bracket);
  // Before a value: the comma and the line break of an array's element.
  void BeforeValue();
  void AppendString(std::string_view text);
  void Indent(size_t depth);

  PieceBuffer out_;
  std::string& text_ = out_.text();
  struct Level {
    bool array;
    bool empty = true;
  };
  std::vector<Level> levels_;
  bool after_key_ = false;
};

}  // namespace vk
