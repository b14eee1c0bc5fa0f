/*
 * Sorts logs into families by their names alone, and widens a list of logs with their rotated
 * siblings. RotationEnding parses a name into stem, kind and rank, and both the folder search and
 * the comparisons build on that result. WithRotatedLogs drives the rest: it takes each given log
 * back to its stem, lists the folder for that stem's rotations, keeps those older than the given
 * log and drops files already in the list.
 */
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

// The rotation a name's ending tells, with the name it was rotated from.
std::optional<Rotation> RotationEnding(std::string_view name) {
  std::string_view rest = name;
  if (rest.ends_with(".gz")) rest.remove_suffix(3);
  const size_t cut = rest.find_last_of(".-");
  // A cut at 0 would leave an empty log name, so ".1" is no rotation. "mutil.log" gets past here,
  // but its tail "log" fails both digit tests below.
  if (cut == std::string_view::npos || cut == 0) return std::nullopt;
  const std::string_view tail = rest.substr(cut + 1);
  if (rest[cut] == '-' && tail.size() == 8 && AllDigits(tail)) {
    return Rotation{std::string(rest.substr(0, cut)), Rotation::Kind::kDated, std::stoull(std::string(tail))};
  }
  // At most nine digits, so std::stoull cannot overflow. The separator decides the kind: eight
  // digits after a dot are a number, not a date.
  if (rest[cut] == '.' && tail.size() <= 9 && AllDigits(tail)) {
    return Rotation{std::string(rest.substr(0, cut)), Rotation::Kind::kNumbered, std::stoull(std::string(tail))};
  }
  return std::nullopt;
}

// Oldest first: dated ones by date, then numbered ones, highest first.
bool NameOrder(const Rotation& a, const Rotation& b) {
  if (a.kind != b.kind) return a.kind == Rotation::Kind::kDated;
  return a.kind == Rotation::Kind::kDated ? a.rank < b.rank : a.rank > b.rank;
}

}  // namespace

Rotation RotationOf(const std::string& path) {
  const std::string base = BaseNameOf(path);
  const std::string folder = path.substr(0, path.size() - base.size());  // as given, with its separator
  std::optional<Rotation> rotation = RotationEnding(base);
  if (!rotation) return Rotation{path};
  rotation->log = folder + rotation->log;
  return *rotation;
}

bool OlderByName(const Rotation& a, const Rotation& b) {
  if (a.log != b.log || a.kind == Rotation::Kind::kLog) return false;
  if (b.kind == Rotation::Kind::kLog) return true;
  return a.kind == b.kind && NameOrder(a, b);
}

std::vector<std::string> RotatedLogsOf(const std::string& log) {
  const std::string base = BaseNameOf(log);
  const std::string prefix = log.substr(0, log.size() - base.size());  // the folder as given, with its separator
  std::vector<std::pair<Rotation, std::string>> found;
  for (const std::string& name : NamesInFolder(FolderOf(log))) {
    std::optional<Rotation> rotation = RotationEnding(name);
    if (rotation && rotation->log == base) found.push_back({*rotation, name});
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return NameOrder(a.first, b.first); });
  std::vector<std::string> logs;
  for (const auto& [rotation, name] : found) logs.push_back(prefix + name);
  return logs;
}

std::vector<std::string> WithRotatedLogs(const std::vector<std::string>& logs) {
  std::vector<std::string> all;
  std::vector<std::optional<FileIdentity>> identities;
  auto add = [&](const std::string& path) {
    const std::optional<FileIdentity> identity = IdentityOf(path);
    for (size_t i = 0; i < all.size(); ++i) {
      // Without the check that there is an identity, two paths that both have none would compare
      // equal and the second would be dropped.
      if (all[i] == path || (identity && identity == identities[i])) return;
    }
    all.push_back(path);
    identities.push_back(identity);
  };
  for (const std::string& log : logs) {
    const Rotation rotation = RotationOf(log);
    for (const std::string& rotated : RotatedLogsOf(rotation.log)) {
      // For mutil.log.2 this keeps mutil.log.3 but neither mutil.log.1 nor a dated log; for
      // mutil.log itself it keeps them all.
      if (OlderByName(RotationOf(rotated), rotation)) add(rotated);
    }
    add(log);
  }
  return all;
}

}  // namespace vk
