// The history opened to be read: the one way the period report, the page
// and the nightly run's look at what is still to fill open it. Its path is
// found as the recording finds it (a symbolic link leads to the database
// itself), and it is opened read-only.
#pragma once

#include <memory>
#include <string>

#include "history/database.h"

namespace vk {

struct HistoryToRead {
  std::unique_ptr<Database> db;  // none when there is nothing to read
  int schema = 0;                // 0: no history yet (an empty file, or one with no table)
  bool missing = false;          // no file at the path
  std::string problem;           // why it cannot be read; empty when it can
};

// Opens the history at `path` to be read. Nothing there is `missing`, with
// the system's word for it in `problem`; a path that leads to anything but
// a regular file, a file that is not a history of this program, or a
// damaged one, is a `problem` too.
HistoryToRead OpenHistoryToRead(const std::string& path);

}  // namespace vk
