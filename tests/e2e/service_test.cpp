// The nightly job as shipped: the systemd service of examples/systemd, its
// command line run as its user in its working directory, the folders made
// as the README says. Where systemd is not at hand, the service's own line
// is what runs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "e2e_util.h"

namespace fs = std::filesystem;

namespace vk::test {
namespace {

// The value of `key=` in a unit file.
std::string UnitValue(const std::string& unit, const std::string& key) {
  std::istringstream lines(unit);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(key + "=")) return line.substr(key.size() + 1);
  }
  return "";
}

// Makes `path` a folder of `user` (0 keeps ours), as install -d -o does.
void FolderOf(const std::string& path, unsigned user) {
  fs::create_directories(path);
  if (user != 0) {
    ASSERT_EQ(::chown(path.c_str(), user, static_cast<gid_t>(user)), 0);
  }
}

TEST(Examples, TheSystemdServiceRunsAsTheBbsUser) {
  VK_NOT_FOR_THE_WINDOWS_PROGRAM("a systemd service runs the Linux program");
  const std::string service = ReadFile(VESKARUNE_SOURCE_DIR "/examples/systemd/veskarune.service");
  ASSERT_EQ(UnitValue(service, "User"), "bbs");
  const std::string working = UnitValue(service, "WorkingDirectory");
  std::istringstream exec(UnitValue(service, "ExecStart"));
  std::vector<std::string> words;
  for (std::string word; exec >> word;) words.push_back(word);
  ASSERT_GT(words.size(), 2u);
  ASSERT_EQ(words.front(), "/usr/bin/veskarune");
  // A throwaway user stands for bbs; a tree of our own stands for "/".
  const unsigned bbs = UnprivilegedUserWhenRoot();
  TempDir root;
  ::chmod(root.path().c_str(), 0755);
  auto at_root = [&](const std::string& path) { return path.starts_with("/") ? root.path() + path : path; };
  fs::create_directories(at_root(working));
  fs::copy(VESKARUNE_SOURCE_DIR "/examples/bbs", at_root(working), fs::copy_options::recursive);
  for (const auto& entry : fs::recursive_directory_iterator(at_root(working))) {
    if (bbs != 0) {
      ASSERT_EQ(::chown(entry.path().c_str(), bbs, static_cast<gid_t>(bbs)), 0);
    }
  }
  FolderOf(at_root(working), bbs);
  // The web server's folder, which bbs may not write, and the folder of
  // bbs's own in it that the README makes: install -d -o bbs -g bbs.
  FolderOf(root.path() + "/var/www/html", 0);
  FolderOf(root.path() + "/var/www/html/bbs", bbs);
  ::chmod((root.path() + "/var/www/html").c_str(), 0555);
  std::vector<std::string> args;
  for (size_t k = 1; k < words.size(); ++k) args.push_back(at_root(words[k]));
  RunOptions options;
  options.user = bbs;
  options.now = "2026-12-11 00:10:00";  // the night after the sample's last day
  options.lc_all = "";                  // the service sets no locale
  const RunResult run = RunVeskarune(at_root(working), args, options);
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(FileExists(root.path() + "/var/www/html/bbs/echomail.html"));
  EXPECT_TRUE(FileExists(at_root(working) + "/history.db"));

  // The page straight into the web server's folder, as the service once
  // had it: the line names the folder and who must be able to write there.
  for (std::string& arg : args) {
    if (arg.ends_with("/bbs/echomail.html")) arg = root.path() + "/var/www/html/echomail.html";
  }
  const RunResult refused = RunVeskarune(at_root(working), args, options);
  ::chmod((root.path() + "/var/www/html").c_str(), 0755);
  EXPECT_EQ(refused.exit_status, 1);
  EXPECT_EQ(refused.err, "Export: cannot write " + root.path() + "/var/www/html/echomail.html: Access denied: the user "
                         "running veskarune must be able to write in the folder " + root.path() +
                         "/var/www/html, where the new file is made beside the old one and renamed into place\r\n");
}

}  // namespace
}  // namespace vk::test
