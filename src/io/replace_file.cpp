// What every platform shares of replacing a file: the writer's failure
// given back as text.
#include "io/replace_file.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "io/errors.h"
#include "io/folders.h"
#include "io/system_file.h"

namespace vk {

namespace {

// Guards the list, which the run's threads and the watchdog's thread may both reach.
std::mutex replacements_mutex;
std::vector<std::string> replacements_under_way;  // their new files' names

}  // namespace

void NoteReplacementUnderWay(const std::string& temp) {
  std::lock_guard<std::mutex> lock(replacements_mutex);
  replacements_under_way.push_back(temp);
}

void ForgetReplacement(const std::string& temp) {
  std::lock_guard<std::mutex> lock(replacements_mutex);
  std::erase(replacements_under_way, temp);
}

void RemoveReplacementsUnderWay() {
  std::lock_guard<std::mutex> lock(replacements_mutex);
  // Removal results are ignored, so one failure does not keep the other files from being removed.
  // The lock is held throughout, so a ForgetReplacement on another thread waits until the list is
  // empty and then finds nothing to erase.
  for (const std::string& temp : replacements_under_way) RemoveFileName(temp);
  replacements_under_way.clear();
}

FolderNotWritable::FolderNotWritable(int err, const std::string& target) : FileFailure(FileErrorFromErrno(err, target)) {
  On(target, "the user running veskarune must be able to write in the folder " + FolderOf(target) +
                 ", where the new file is made beside the old one and renamed into place");
}

std::optional<FileFacts> CheckBeforeReplacing(const std::string& target, std::span<const FileIdentity> keep) {
  const std::optional<FileFacts> now = FactsAtName(target);
  // Nothing at the name passes and gives an empty result. Files in `keep` are matched by identity,
  // not by path.
  if (now && (now->kind != FileKind::kRegular || std::find(keep.begin(), keep.end(), now->identity) != keep.end())) {
    throw FileError(kAccessDenied);
  }
  return now;
}

Status ReplaceFileWith(const std::string& path, std::span<const FileIdentity> keep,
                       const std::function<void(const PieceSink&)>& write) {
  try {
    FileReplacement file(path);
    // If the writer throws, Commit is skipped and the destructor of `file` removes the temporary
    // before a handler below runs.
    write([&](std::string_view piece) { file.Write(piece); });
    file.Commit(keep);
  } catch (const FolderNotWritable& failure) {
    return Status::Failure(std::string(failure.what()) + ": " + failure.cause());
  } catch (const FileFailure& failure) {
    return Status::Failure(failure.what());
  }
  return Status();
}

}  // namespace vk
