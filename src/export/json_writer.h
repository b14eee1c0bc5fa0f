// Writes JSON text, laid out exactly as nlohmann's dump(2) lays it out,
// straight into a string or a piece at a time to a file: the export is
// long (a list per day, every unknown file), and building it as the
// library's objects first costs several times the writing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vk {

class JsonWriter {
 public:
  // Without `flush` the text is kept whole (text()); with it, the text goes
  // to `flush` a piece of about kPiece bytes at a time.
  explicit JsonWriter(std::function<void(std::string_view)> flush = nullptr) : flush_(std::move(flush)) {}
  static constexpr size_t kPiece = 256 << 10;

  // Containers. In an object, each value follows its Key().
  void BeginObject() { Open('{'); }
  void EndObject() { Close('}'); }
  void BeginArray() { Open('['); }
  void EndArray() { Close(']'); }
  void Key(std::string_view key);

  void Number(int64_t value);
  void Bool(bool value);
  void Null();
  // Bytes from the log: a byte that is not part of valid UTF-8 becomes
  // U+FFFD.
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

  std::function<void(std::string_view)> flush_;
  std::string text_;
  struct Level {
    bool array;
    bool empty = true;
  };
  std::vector<Level> levels_;
  bool after_key_ = false;
};

}  // namespace vk
