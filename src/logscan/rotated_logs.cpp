#include "logscan/rotated_logs.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "io/folders.h"
#include "io/replace_file.h"

namespace vk {

namespace {

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Where a rotated log stands among its log's: dated ones first, by date,
// then numbered ones, highest first. None for a name that is no rotated
// log of `base`.
std::optional<std::pair<int, std::string>> RotationRank(std::string_view name, std::string_view base) {
  if (name.size() <= base.size() || !name.starts_with(base)) return std::nullopt;
  std::string_view tail = name.substr(base.size());
  if (tail.ends_with(".gz")) tail.remove_suffix(3);
  if (tail.size() == 9 && tail[0] == '-' && AllDigits(tail.substr(1))) return std::pair{0, std::string(tail.substr(1))};
  if (tail.size() >= 2 && tail.size() <= 10 && tail[0] == '.' && AllDigits(tail.substr(1))) {
    // Higher numbers are older: their rank is the number's complement.
    const unsigned long long n = std::stoull(std::string(tail.substr(1)));
    std::string key = std::to_string(10000000000ull - n);
    return std::pair{1, std::string(11 - key.size(), '0') + key};
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::string> RotatedLogsOf(const std::string& log) {
  const std::string base = BaseNameOf(log);
  const std::string prefix = log.substr(0, log.size() - base.size());  // the folder as given, with its "/"
  std::vector<std::pair<std::pair<int, std::string>, std::string>> found;
  for (const std::string& name : NamesInFolder(FolderOf(log))) {
    std::optional<std::pair<int, std::string>> rank = RotationRank(name, base);
    if (rank) found.push_back({*rank, name});
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> logs;
  for (const auto& [rank, name] : found) logs.push_back(prefix + name);
  return logs;
}

std::vector<std::string> WithRotatedLogs(const std::vector<std::string>& logs) {
  std::vector<std::string> all;
  std::vector<std::optional<FileIdentity>> identities;
  auto add = [&](const std::string& path) {
    const std::optional<FileIdentity> identity = IdentityOf(path);
    for (size_t i = 0; i < all.size(); ++i) {
      if (all[i] == path || (identity && identity == identities[i])) return;
    }
    all.push_back(path);
    identities.push_back(identity);
  };
  for (const std::string& log : logs) {
    for (const std::string& rotated : RotatedLogsOf(log)) add(rotated);
    add(log);
  }
  return all;
}

}  // namespace vk
