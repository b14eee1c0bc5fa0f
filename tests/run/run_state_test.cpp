/*
 * Sends three kinds of problem report to temporary files standing in for the console and error
 * streams, then checks the text left in each and that every failure clears `complete`.
 */
#include "run/run_state.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace vk {
namespace {

std::string Contents(std::FILE* file) {
  std::string text(4096, '\0');
  // C requires a reposition or flush between writing a stream and reading it; this also returns to
  // the first byte.
  std::rewind(file);
  text.resize(std::fread(text.data(), 1, text.size(), file));
  return text;
}

TEST(ConsoleReports, EachFormMarksTheRunDamaged) {
  RunState run;
  run.console = std::tmpfile();
  run.errors = std::tmpfile();
  ReportSortProblem(run, Status());
  EXPECT_TRUE(run.complete);  // a sort that went well tells nothing
  ReportSortProblem(run, Status::Failure("Line sort: cannot read missing.txt: File not found"));
  EXPECT_FALSE(run.complete);
  // Set back to true, so the next check passes only if the next report clears it itself.
  run.complete = true;
  ReportFileFailure(run, FileError(kAccessDenied));
  EXPECT_FALSE(run.complete);
  run.complete = true;
  ReportFileHandlingError(run, FileError(kDiskFull));
  EXPECT_FALSE(run.complete);
  EXPECT_EQ(Contents(run.errors), "Line sort: cannot read missing.txt: File not found\r\n");
  EXPECT_EQ(Contents(run.console),
            "File Error - Please Check File EInOutError/Access denied\r\n"
            "File handling error occurred. Details: Disk Full\r\n");
  std::fclose(run.console);
  std::fclose(run.errors);
}

}  // namespace
}  // namespace vk
