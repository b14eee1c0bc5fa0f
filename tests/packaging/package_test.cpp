// The Debian package as a user gets it: built with cpack from this build,
// its files listed and read back with dpkg-deb, and checked with lintian.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "sequence/command_line.h"
#include "test_util.h"

namespace vk::test {
namespace {

const std::string kSource = VESKARUNE_SOURCE_DIR;

// The paths of the package's files and folders, as dpkg-deb lists them.
std::vector<std::string> Paths(const std::string& deb) {
  std::vector<std::string> paths;
  const std::string listing = CommandOutput("dpkg-deb -c '" + deb + "'").out;
  for (size_t at = 0; at < listing.size();) {
    size_t end = listing.find('\n', at);
    if (end == std::string::npos) end = listing.size();
    const std::string line = listing.substr(at, end - at);
    const size_t path = line.find(" ./");
    if (path != std::string::npos) paths.push_back(line.substr(path + 1));
    at = end + 1;
  }
  return paths;
}

// One file of the package, as its bytes.
std::string Member(const std::string& deb, const std::string& path) {
  return CommandOutput("dpkg-deb --fsys-tarfile '" + deb + "' | tar -xOf - '." + path + "'").out;
}

// The package, made once for these tests by cpack (the test
// Package.Made, which they need).
class Package : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FileExists(deb_)) << "no " << deb_ << ": the test Package.Made makes it";
  }

  const std::string deb_ = VESKARUNE_PACKAGE_DIR "/veskarune_1.00c_" VESKARUNE_DEB_ARCHITECTURE ".deb";
};

TEST_F(Package, HoldsTheProgramItsManualAndItsDocuments) {
  const std::string doc = "/usr/share/doc/veskarune/";
  EXPECT_EQ(Paths(deb_), (std::vector<std::string>{
                             "./usr/",
                             "./usr/bin/",
                             "./usr/bin/veskarune",
                             "./usr/share/",
                             "./usr/share/doc/",
                             "." + doc,
                             "." + doc + "README.md",
                             "." + doc + "changelog.gz",
                             "." + doc + "copyright",
                             "." + doc + "docs/",
                             "." + doc + "docs/month.png",
                             "." + doc + "docs/page.png",
                             "." + doc + "examples/",
                             "." + doc + "examples/bbs/",
                             "." + doc + "examples/bbs/logs/",
                             "." + doc + "examples/bbs/logs/mutil.log",
                             "." + doc + "examples/veskarune.service",
                             "." + doc + "examples/veskarune.timer",
                             "./usr/share/man/",
                             "./usr/share/man/man1/",
                             "./usr/share/man/man1/veskarune.1.gz",
                         }));

  // Its files are the ones of the source tree.
  EXPECT_EQ(Member(deb_, doc + "README.md"), ReadFile(kSource + "/README.md"));
  EXPECT_EQ(Member(deb_, doc + "copyright"), ReadFile(kSource + "/packaging/copyright"));
  EXPECT_EQ(Member(deb_, doc + "examples/bbs/logs/mutil.log"), ReadFile(kSource + "/examples/bbs/logs/mutil.log"));
  EXPECT_EQ(Member(deb_, doc + "examples/veskarune.timer"), ReadFile(kSource + "/examples/systemd/veskarune.timer"));
  EXPECT_EQ(CommandOutput("dpkg-deb --fsys-tarfile '" + deb_ + "' | tar -xOf - './usr/share/doc/veskarune/changelog.gz'"
                          " | gzip -dc")
                .out,
            ReadFile(kSource + "/packaging/changelog"));
  const std::string copyright = Member(deb_, doc + "copyright");
  EXPECT_TRUE(copyright.starts_with("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));
  EXPECT_NE(copyright.find("\nLicense: Expat\n"), std::string::npos);
}

TEST_F(Package, ShowsTheProgramsVersionAndRuns) {
  const std::string version = VersionText();  // "Veskarune 1.00c\n"
  EXPECT_EQ(CommandOutput("dpkg-deb -f '" + deb_ + "' Version").out, version.substr(version.find(' ') + 1));
  const std::string depends = CommandOutput("dpkg-deb -f '" + deb_ + "' Depends").out;
  for (const char* library : {"libc6", "libstdc++6", "libsqlite3-0", "zlib1g"}) {
    EXPECT_NE(depends.find(library), std::string::npos) << depends;
  }
  // The stripped program of the package still runs.
  TempDir dir;
  ASSERT_EQ(CommandOutput("dpkg-deb -x '" + deb_ + "' '" + dir.path() + "/root'").status, 0);
  const std::string emulator = VESKARUNE_EMULATOR;
  EXPECT_EQ(CommandOutput(emulator + " '" + dir.path() + "/root/usr/bin/veskarune' --version").out, version);
  EXPECT_EQ(CommandOutput("dpkg-deb -f '" + deb_ + "' Architecture").out, VESKARUNE_DEB_ARCHITECTURE "\n");
}

TEST_F(Package, LintianFindsNoErrorNoWarningAndTheHardening) {
  // lintian leaves a folder of its own in TMPDIR on every run: it goes
  // with the test's.
  TempDir scratch;
  CommandResult lintian = CommandOutput("TMPDIR='" + scratch.path() +
                                        "' lintian --display-info --fail-on error,warning '" + deb_ + "' 2>&1");
  EXPECT_EQ(lintian.status, 0) << lintian.out;
  EXPECT_FALSE(std::regex_search(lintian.out, std::regex("(^|\n)[EW]: "))) << lintian.out;
  // Built as Debian builds its programs: lintian's notes on hardening are
  // information only, so they are looked for by name.
  if (VESKARUNE_HARDENING_SEEN) {
    EXPECT_EQ(lintian.out.find("hardening-"), std::string::npos) << lintian.out;
  }
}

}  // namespace
}  // namespace vk::test
