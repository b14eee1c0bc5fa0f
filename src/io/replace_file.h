// Replaces a file's content whole: the new bytes are written to a new file
// beside it and renamed into place, so a reader sees the old file or the
// new one, never half of one, and the old one stays when writing fails.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/status.h"
#include "io/errors.h"
#include "io/file_facts.h"

namespace vk {

// The path of the file a name leads to: symbolic links followed (a link to
// a file not yet there included) and the folder made absolute. The name
// itself when its folder does not exist.
std::string ResolvedPath(const std::string& path);

// A file's new content, written piece by piece to a new file beside it and
// renamed into place by Commit(). Until then the old file stands; a
// replacement that goes without Commit() leaves nothing behind.
class FileReplacement {
 public:
  // The new file beside the file `path` leads to (a symbolic link is
  // followed: the path is the user's own). Raises a FileFailure.
  explicit FileReplacement(const std::string& path);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Raises a FileFailure.
  void Write(std::string_view bytes);
  // Renames the new file into place. Only a regular file is replaced, and
  // none of `keep`: when the path leads to anything else at the moment of
  // the rename, the thing stays as it was and "Access denied" is raised.
  // The new file is the runner's, with the old one's permission bits less
  // setuid, setgid and sticky, or 0666 less the umask when new. Raises a
  // FileFailure, or an Interruption when a signal was noted before the
  // rename; nothing is left behind either way.
  void Commit(std::span<const FileIdentity> keep = {});

 private:
  std::string target_;
  std::string temp_;
  int fd_ = -1;
};

// Removes the new file of each replacement under way: for a run ended by
// its watchdog (io/interrupt.h), whose own thread will not get to it. Safe
// on any thread.
void RemoveReplacementsUnderWay();

// The platforms' FileReplacement tells of each new file it makes and of
// each it is done with (renamed into place or removed).
void NoteReplacementUnderWay(const std::string& temp);
void ForgetReplacement(const std::string& temp);

// The failure of making the new file beside `target` when the folder may
// not be written: the reason names the folder and says that the user
// running the program must be able to write there. For the platforms'
// FileReplacement.
class FolderNotWritable : public FileFailure {
 public:
  FolderNotWritable(int err, const std::string& target);
};

// What stands at `target` just before a new file is renamed over it: a
// regular file that is none of `keep`, or nothing. Anything else raises
// "Access denied" and stays as it is. For the platforms' Commit.
std::optional<FileFacts> CheckBeforeReplacing(const std::string& target, std::span<const FileIdentity> keep);

// Takes a text a piece at a time, in order.
using PieceSink = std::function<void(std::string_view)>;

// Replaces the file `path` leads to with the text `write` gives its sink,
// never over one of `keep`; a long text is never held whole. Fails with
// the reason when the file could not be written; what stood at `path` is
// then as it was. An Interruption passes through.
Status ReplaceFileWith(const std::string& path, std::span<const FileIdentity> keep,
                       const std::function<void(const PieceSink&)>& write);

}  // namespace vk
