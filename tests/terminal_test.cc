// The built program on a pseudo-terminal, as a user at a console meets it. Linux only: under
// Wine a program on a terminal runs in a console of Wine's own, which redraws the screen with
// control sequences instead of passing the bytes through.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/pseudo_terminal_test.h"
#include "tests/run_checks.h"
#include "tests/run_program.h"

namespace testing_support {
namespace {

using TerminalTest = PseudoTerminalTest;

// On a terminal every statement reaches the screen at once.
TEST_F(TerminalTest, ShowsEachStatementBeforeWaiting) {
  Session session = Start(/*terminal=*/true);
  std::string shown = ReadUntil(session, Prompt);
  EXPECT_EQ(shown, Prompt);
  ASSERT_TRUE(WaitUntilWaitingForInput(session));

  Type(session, "0\n");
  shown += ReadUntil(session, Rejection() + std::string(Prompt));
  ASSERT_TRUE(WaitUntilWaitingForInput(session));

  Type(session, "3\n");
  shown += ReadUntil(session, Heading(FirstTitle));
  ASSERT_TRUE(WaitUntilWaitingForInput(session));
  shown += TakeAvailable(session);
  std::string dialogue = std::string(Prompt) + Rejection() + std::string(Prompt);
  Grid grid = GridShownAt(std::string_view(shown).substr(dialogue.size()), FirstTitle, 3);
  EXPECT_EQ(shown, OutputAtPause(1, dialogue, grid)) << "the whole printout, then the pause";

  for (int pause = 2; pause <= Printouts; ++pause) {
    Type(session, "\n");
    shown += ReadUntil(session, OutputAtPause(pause, dialogue, grid).substr(shown.size()));
    ASSERT_TRUE(WaitUntilWaitingForInput(session));
  }
  Type(session, "\n");
  ExpectCompleteRun(Finish(session, shown), dialogue, 3);
}

// Ctrl+D ends a terminal's input for the rest of the run, though the terminal would deliver
// more lines: at the first pause it lets the run go on, and every later pause meets the end too.
TEST_F(TerminalTest, CtrlDAtTheFirstPauseEndsTheInputForGood) {
  Session session = Start(/*terminal=*/true);
  EditLines(session);
  std::string shown = ReadUntil(session, Prompt);
  Type(session, "2\n");
  shown += ReadUntil(session, Heading(FirstTitle));
  ASSERT_TRUE(WaitUntilWaitingForInput(session));
  Type(session, "\x04");
  shown += ReadUntil(session, Heading(Titles[Printouts - 1]));
  EXPECT_FALSE(WaitUntilWaitingForInput(session)) << "waits at a later pause";
  shown += TakeAvailable(session);
  HangUp(session);  // a program still waiting stops at its read
  ExpectCompleteRun(Finish(session, shown), Prompt, 2);
}

// A terminal that goes away while the program waits at a pause fails that pause's read. Every
// pause is the one statement that ends a printout, so their diagnostics name one address.
TEST_F(TerminalTest, GoneAtAPauseStopsTheRun) {
  std::set<std::string> addresses;
  for (int pauses_passed = 0; pauses_passed < Printouts; ++pauses_passed) {
    SCOPED_TRACE(pauses_passed);
    Session session = Start(/*terminal=*/true);
    ReadUntil(session, Prompt);
    Type(session, "2\n");
    ReadUntil(session, Heading(Titles[0]));
    for (int printout = 1; printout <= pauses_passed; ++printout) {
      ASSERT_TRUE(WaitUntilWaitingForInput(session));
      Type(session, "\n");
      ReadUntil(session, Heading(Titles[printout]));
    }
    ASSERT_TRUE(WaitUntilWaitingForInput(session));
    HangUp(session);
    addresses.insert(ExpectStopped(Finish(session, ""), IoError(5)));  // EIO
  }
  EXPECT_EQ(addresses.size(), 1u);
}

}  // namespace
}  // namespace testing_support
