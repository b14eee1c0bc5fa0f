// Error texts on Windows: the program's bytes are in the ANSI code page, a
// console shows its own (850 or 437 where the ANSI one is 1252): a text
// for the console is converted where the two differ, and passes as it is
// to a console of the same code page or to a file or pipe.
#include "io/arguments.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>

namespace vk {
namespace {

TEST(ConsoleText, ConvertedToTheConsolesCodePageWhereItDiffers) {
  if (GetACP() != 1252) GTEST_SKIP() << "the ANSI code page here is " << GetACP() << ", the cases are for 1252";
  // Wine gives a console a code page only when it runs on a terminal:
  // the case WindowsConsole.ErrorTextsOnATerminal runs this test on one.
  if (!SetConsoleOutputCP(850)) {
    if (std::getenv("VESKARUNE_ON_A_TERMINAL") == nullptr) {
      GTEST_SKIP() << "this console takes no code page (under wine: not a terminal)";
    }
    FAIL() << "the console takes no code page, error " << GetLastError();
  }
  const std::string name = "CAF\xC9 \xE9t\xE9";  // "CAFÉ été" in 1252
  struct Case {
    UINT console;
    std::string shown;
  };
  const Case cases[] = {
      {850, "CAF\x90 \x82t\x82"},
      {437, "CAF\x90 \x82t\x82"},
      {1252, name},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.console);
    ASSERT_TRUE(SetConsoleOutputCP(c.console));
    EXPECT_EQ(ConsoleText(name), c.shown);
    EXPECT_EQ(ConsoleText("plain"), "plain");
  }
  // No console: standard error is a file or a pipe, and takes the bytes.
  FreeConsole();
  EXPECT_EQ(ConsoleText(name), name);
}

}  // namespace
}  // namespace vk
