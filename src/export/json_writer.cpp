#include "export/json_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <nlohmann/json.hpp>

#include "figures/utf8.h"

namespace vk {

namespace {

// The bytes a JSON string holds as they are: printable ASCII but the quote
// and the backslash. Looked up in a table: every name and key of the export
// passes through here.
constexpr std::array<bool, 256> kPlainBytes = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x7F; ++c) plain[c] = c != '"' && c != '\\';
  return plain;
}();

}  // namespace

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
  out_.Flush();
}

void JsonWriter::BeforeValue() {
  out_.FlushIfFull();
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
  char digits[24];
  text_.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

void JsonWriter::Bool(bool value) {
  BeforeValue();
  text_ += value ? "true" : "false";
}

void JsonWriter::Null() {
  BeforeValue();
  text_ += "null";
}

void JsonWriter::String(std::string_view text) {
  BeforeValue();
  AppendString(text);
}

void JsonWriter::AppendString(std::string_view text) {
  // Most names are plain ASCII with nothing to escape and are copied as
  // they are; the library escapes every other one.
  const bool plain =
      std::all_of(text.begin(), text.end(), [](char c) { return kPlainBytes[static_cast<unsigned char>(c)]; });
  if (plain) {
    text_ += '"';
    text_ += text;
    text_ += '"';
    return;
  }
  // A byte that is not part of well-formed UTF-8 becomes U+FFFD, one for
  // each such byte as on the page; the library escapes the rest.
  std::string well_formed;
  AppendWellFormedUtf8(well_formed, text);
  using Json = nlohmann::ordered_json;
  text_ += Json(std::move(well_formed)).dump(-1, ' ', false, Json::error_handler_t::strict);
}

}  // namespace vk
