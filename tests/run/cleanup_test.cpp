/*
 * Checks what the end of a run removes from the working folder and what it prints. StartRun comes
 * first because it binds the file names; CleanUp then deletes the working files and writes the
 * quit prompt to the run's console. One test compares the folder and the console text afterwards,
 * the other makes a deletion fail partway.
 */
#include "run/cleanup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "run/setup.h"
#include "test_util.h"

namespace vk {
namespace {

using test::TempDir;
using test::WriteFile;

const char* const kWorkingFiles[] = {"logread.txt",   "logreaddp.txt", "logreado.txt", "logreadp1.rpt",
                                     "logdupe.txt",   "logreado1.txt", "logreado2.txt", "logread1.txt",
                                     "logread.rpt",   "echocnt.rpt",   "echocount.rpt", "echocwd.rpt",
                                     "echocomb.rpt"};

TEST(Quit, DeletesWorkingFilesKeepsLogAndReportAndPrompts) {
  TempDir dir;
  for (const char* name : kWorkingFiles) WriteFile(name, "x");
  WriteFile("countech.rpt", "report");
  WriteFile("logs/mutil.log", "log");
  ::unlink("echocwd.rpt");
  ::mkdir("echocwd.rpt", 0755);  // not deleted: a folder is no file
  ::unlink("echocomb.rpt");        // a missing file is skipped quietly
  RunState run;
  run.args = {"0"};
  StartRun(run);
  run.console = std::tmpfile();
  CleanUp(run);
  EXPECT_EQ(test::FilesBelow("."),
            (std::vector<std::string>{"countech.rpt", "echocwd.rpt/", "logs/", "logs/mutil.log"}));
  // Writing and reading share one file position, so without the rewind the read would start behind
  // the prompt.
  std::rewind(run.console);
  // Zero-filled and longer than the 27 bytes expected, so the text is null-terminated for the
  // string comparison below.
  char buf[100] = {};
  EXPECT_EQ(std::fread(buf, 1, sizeof buf, run.console), 27u);
  EXPECT_STREQ(buf, "\r\n\r\nPress <Enter> to Quit\r\n");
  std::fclose(run.console);
}

TEST(Quit, AFileLeftOpenCannotBeDeleted) {
  TempDir dir;
  WriteFile("logread.txt", "x");
  WriteFile("logreado2.txt", "x");
  RunState run;
  run.args = {"0"};
  StartRun(run);
  run.files.without_blanks.OpenRead();  // as a failed step leaves it
  try {
    CleanUp(run);
    FAIL() << "no error";
  } catch (const FileFailure& failure) {
    EXPECT_STREQ(failure.what(), "File not assigned");
  }
  EXPECT_FALSE(test::FileExists("logread.txt"));  // earlier in the list: gone
  EXPECT_TRUE(test::FileExists("logreado2.txt"));
}

}  // namespace
}  // namespace vk
