// A scan's names as a test sees them: each list's names in the order the
// scan passed them on, and the bytes each list would hold.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "logscan/line_scan.h"

namespace vk::test {

struct NamesSeen : NameSink {
  // Whether the scan is to pass the unknown files' names on too.
  explicit NamesSeen(bool keep_unknown_file_names = false) : keeps_unknown_file_names(keep_unknown_file_names) {}
  void Add(NameList list, std::string_view name) override {
    lists[static_cast<int>(list)].emplace_back(name);
    bytes[static_cast<int>(list)] += name.size() + (list == NameList::kUnknownFile ? 1 : 2);
  }
  uint64_t Written(NameList list) const override { return bytes[static_cast<int>(list)]; }
  bool KeepsUnknownFileNames() const override { return keeps_unknown_file_names; }

  bool keeps_unknown_file_names;
  std::vector<std::string> lists[4];  // incoming, outgoing, duplicates, unknown files
  uint64_t bytes[4] = {};
  Totals counts;  // for the caller's scan to count into
};

}  // namespace vk::test
