// Helpers shared by the tests: a temporary working directory, whole-file
// reads and writes, and a run of the built binary.
#pragma once

#include <string>
#include <vector>

namespace vk::test {

// Creates a fresh directory and makes it the working directory; restores
// the previous one and removes the directory on destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string previous_;
};

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);

// Every file and folder below `dir`, folders ending in "/", sorted by bytes.
std::vector<std::string> FilesBelow(const std::string& dir);

// Lines joined with CR LF, each ended with one.
std::string CrLf(const std::vector<std::string>& lines);

struct RunResult {
  int exit_status = -1;
  std::string out, err;
};

// Runs the built veskarune in `dir` with LC_ALL=C and TZ=UTC. With a
// non-empty `now` the clock is pinned from outside with faketime.
RunResult RunVeskarune(const std::string& dir, const std::vector<std::string>& args,
                       const std::string& now = "2017-03-01 10:00:00");

}  // namespace vk::test
