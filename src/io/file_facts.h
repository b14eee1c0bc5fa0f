// What the system says of a file at a path, looked at without opening it
// (so a FIFO there cannot block), and the two changes of names the run
// makes outside its text files: an empty file made, a name removed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/status.h"

namespace vk {

// A file as the system knows it, whatever its names.
struct FileIdentity {
  uint64_t device;
  uint64_t inode;
  bool operator==(const FileIdentity&) const = default;
};

enum class FileKind { kRegular, kDirectory, kOther };

struct FileFacts {
  FileKind kind;
  uint64_t size;   // bytes
  uint64_t links;  // the names the file has
  FileIdentity identity;
};

// The file `path` leads to, links followed. None when nothing is there or
// it cannot be looked at; then `why`, when given, fails with the system's
// word.
std::optional<FileFacts> FactsOf(const std::string& path, Status* why = nullptr);

// The thing at the name itself: a link there is not followed, and is a
// kOther.
std::optional<FileFacts> FactsAtName(const std::string& path);

// The file `path` leads to, links followed; none when nothing is there.
std::optional<FileIdentity> IdentityOf(const std::string& path);

// Makes a new empty file at `path`, never through a link and never over
// anything there, with the permission bits a new report gets.
Status MakeEmptyFile(const std::string& path);

// Removes the name `path`; nothing happens when nothing is there.
void RemoveName(const std::string& path);

}  // namespace vk
