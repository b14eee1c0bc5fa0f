#include "export/json_writer.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace vk {

void JsonWriter::Open(char bracket) {
  BeforeValue();
  text_ += bracket;
  levels_.push_back(Level{bracket == '['});
}

void JsonWriter::Close(char bracket) {
  const bool empty = levels_.back().empty;
  levels_.pop_back();
  if (!empty) {
    text_ += '\n';
    Indent(levels_.size());
  }
  text_ += bracket;
}

void JsonWriter::Indent(size_t depth) {
  static constexpr char kSpaces[] = "                                ";  // 32
  for (size_t n = 2 * depth; n > 0;) {
    const size_t part = std::min(n, sizeof kSpaces - 1);
    text_.append(kSpaces, part);
    n -= part;
  }
}

void JsonWriter::Finish() {
  text_ += '\n';
  if (flush_) {
    flush_(text_);
    text_.clear();
  }
}

void JsonWriter::BeforeValue() {
  if (flush_ && text_.size() >= kPiece) {
    flush_(text_);
    text_.clear();
  }
  if (after_key_) {  // an object's value, already placed by its key
    after_key_ = false;
    return;
  }
  if (levels_.empty()) return;
  Level& level = levels_.back();
  if (!level.empty) text_ += ',';
  level.empty = false;
  text_ += '\n';
  Indent(levels_.size());
}

void JsonWriter::Key(std::string_view key) {
  BeforeValue();
  AppendString(key);
  text_ += ": ";
  after_key_ = true;
}

void JsonWriter::Number(int64_t value) {
  BeforeValue();
  text_ += std::to_string(value);
}

void JsonWriter::Bool(bool value) {
  BeforeValue();
  text_ += value ? "true" : "false";
}

void JsonWriter::String(std::string_view text) {
  BeforeValue();
  AppendString(text);
}

void JsonWriter::AppendString(std::string_view text) {
  // Most names are plain ASCII with nothing to escape and are copied as
  // they are; the library escapes every other one.
  const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
    return c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
  });
  if (plain) {
    text_ += '"';
    text_ += text;
    text_ += '"';
    return;
  }
  using Json = nlohmann::ordered_json;
  text_ += Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace vk
