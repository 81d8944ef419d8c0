// The Windows build on a console of Wine's own, on a pseudo-terminal: what the user sees and
// when, a console that goes away, and Ctrl+Z.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/pseudo_terminal_test.h"
#include "tests/run_checks.h"
#include "tests/wine_harness.h"

namespace testing_support {
namespace {

using WindowsConsoleTest = PseudoTerminalTest;

const std::string Again = Rejection() + std::string(Prompt);

// What the console shows of Enter, its echo: a line end of the console's own, not the
// program's.
constexpr std::string_view EnterEcho = "\r\n";

// On a console every statement is shown at once: the prompt before anything is typed, the
// rejection and the new prompt, then each printout with its pause before the next key.
TEST_F(WindowsConsoleTest, ConsoleShowsEachStatementBeforeWaiting) {
  ConsoleSession console = StartOnConsole();
  ScreenUntil(console, Prompt);
  EXPECT_EQ(ScreenWhenQuiet(console), Prompt) << "the prompt alone, then a wait";

  // The console echoes what is typed.
  std::string dialogue =
      std::string(Prompt) + "0" + std::string(EnterEcho) + Again + "3" + std::string(EnterEcho);
  TypeUntil(console, "0\r", Again);
  EXPECT_EQ(ScreenWhenQuiet(console), std::string(Prompt) + "0" + std::string(EnterEcho) + Again);

  TypeUntil(console, "3\r", Heading(FirstTitle));
  std::string shown = ScreenWhenQuiet(console);
  Grid grid = GridShownAt(std::string_view(shown).substr(dialogue.size()), FirstTitle, 3);
  ASSERT_FALSE(grid.empty()) << shown;
  EXPECT_EQ(shown, OutputAtPause(1, dialogue, grid, EnterEcho))
      << "the whole printout, then the pause";

  // Enter at a pause shows as its echo.
  for (int pause = 2; pause <= Printouts; ++pause) {
    std::string at_pause = OutputAtPause(pause, dialogue, grid, EnterEcho);
    TypeUntil(console, "\r", at_pause.substr(shown.size()));
    shown = ScreenWhenQuiet(console);
    EXPECT_EQ(shown, at_pause);
  }

  TypeKeys(console, "\r");
  ProcessResult outcome = FinishOnConsole(console);
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.output, CompleteRunOutput(dialogue, grid, EnterEcho));
}

// A console that goes away while the program waits at a pause fails that pause's read. Every
// pause is the one statement that ends a printout, so their diagnostics name one address.
TEST_F(WindowsConsoleTest, ConsoleGoneAtAPauseStopsTheRun) {
  std::set<std::string> addresses;
  for (int pauses_passed = 0; pauses_passed < Printouts; ++pauses_passed) {
    SCOPED_TRACE(pauses_passed);
    ConsoleSession console = StartOnConsole();
    ScreenUntil(console, Prompt);
    TypeUntil(console, "2\r", Heading(Titles[0]));
    for (int printout = 1; printout <= pauses_passed; ++printout)
      TypeUntil(console, "\r", Heading(Titles[printout]));
    ScreenWhenQuiet(console);
    HangUp(console.session);
    ProcessResult outcome = FinishOnConsole(console);
    addresses.insert(ExpectStopped(outcome, IoError(21)));  // the device is not ready
  }
  EXPECT_EQ(addresses.size(), 1u);
}

// Ctrl+Z then Enter ends the input on a console, as byte 26 does in a pipe or a file.
TEST_F(WindowsConsoleTest, CtrlZThenEnterEndsTheInput) {
  // At the prompt no size can come any more.
  ConsoleSession at_prompt = StartOnConsole();
  ScreenUntil(at_prompt, Prompt);
  TypeKeys(at_prompt, "\x1a\r");
  ProcessResult stopped = FinishOnConsole(at_prompt);
  ExpectStopped(stopped, EndOfInput);
  EXPECT_EQ(stopped.output.find(Rejection()), std::string::npos) << stopped.output;

  // At the first pause the run goes on, and every later pause meets the end of input too.
  ConsoleSession at_pause = StartOnConsole();
  ScreenUntil(at_pause, Prompt);
  TypeUntil(at_pause, "2\r", Heading(FirstTitle));
  TypeKeys(at_pause, "\x1a\r");
  ProcessResult completed = FinishOnConsole(at_pause);
  EXPECT_EQ(completed.exit_status, 0);
  EXPECT_EQ(completed.error, "");
  EXPECT_NE(completed.output.find(Heading(Titles[Printouts - 1])), std::string::npos)
      << completed.output;
}

}  // namespace
}  // namespace testing_support
