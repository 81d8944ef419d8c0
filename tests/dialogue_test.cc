// The dialogue as a user meets it, through the built program.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "tests/run_checks.h"
#include "tests/run_program.h"

namespace testing_support {
namespace {

// The first size beyond the largest, which is rejected.
const std::string BeyondLargest = std::to_string(LargestSize + 1);

std::string Repeat(std::string_view text, int times) {
  std::string result;
  for (int i = 0; i < times; ++i)
    result += text;
  return result;
}

TEST(DialogueTest, CompleteRunWithAllInputAtOnce) {
  ProcessResult outcome = RunToEnd({.input = "3\n\n\n"});
  ExpectCompleteRun(outcome, Prompt, 3);
}

// The range, and the rejection of what is not a number. The number syntax in all its forms and
// how the input falls into tokens and lines are the unit tests' (console/number_syntax_test.cc,
// console/input_stream_test.cc).
TEST(DialogueTest, RejectedEntriesAskAgain) {
  const std::string entries[] = {"0",   "-5",   BeyondLargest, std::to_string(10 * LargestSize),
                                 "abc", "12abc"};
  for (const std::string& entry : entries) {
    SCOPED_TRACE(entry);
    ProcessResult outcome = RunToEnd({.input = entry + "\n2\n\n\n"});
    ExpectCompleteRun(outcome, std::string(Prompt) + Rejection() + std::string(Prompt), 2);
  }
}

TEST(DialogueTest, AcceptedEntries) {
  struct Case {
    std::string entry;
    int size;
  };
  const Case cases[] = {
      {"1", 1},
      {std::to_string(LargestSize), LargestSize},
      // Only the first token counts; the rest of its line is discarded.
      {"12 34", 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    ExpectCompleteRun(RunToEnd({.input = c.entry + "\n\n\n"}), Prompt, c.size);
  }
}

TEST(DialogueTest, BlanksAndEmptyLinesBeforeTheEntryAreSkippedSilently) {
  ExpectCompleteRun(RunToEnd({.input = "\n\r\n  \t\n\v\f  2\n\n\n"}), Prompt, 2);
}

TEST(DialogueTest, EveryRejectionIsFollowedByANewPrompt) {
  ProcessResult outcome = RunToEnd({.input = "0\n\n \nabc def\n" + BeyondLargest + "\n1\nx\ny\n"});
  std::string dialogue = std::string(Prompt) + Repeat(Rejection() + std::string(Prompt), 3);
  ExpectCompleteRun(outcome, dialogue, 1);
}

TEST(DialogueTest, PausesGoOnWithAnyLineOrAtTheEndOfInput) {
  const std::string rests[] = {"", "\n", "anything\r\n12 x\n", "\x1a", "\n\x1a whatever\n"};
  for (const std::string& rest : rests) {
    SCOPED_TRACE(rest);
    ExpectCompleteRun(RunToEnd({.input = "2\n" + rest}), Prompt, 2);
  }
  // The end of input right after the number, without a line end.
  ExpectCompleteRun(RunToEnd({.input = "2"}), Prompt, 2);
}

TEST(DialogueTest, LargestMatrixFromAndToRegularFiles) {
  ProcessResult outcome = RunToEnd({.input = std::to_string(LargestSize) + "\n\n\n",
                                    .source = Source::File,
                                    .sink = Sink::File});
  ExpectCompleteRun(outcome, Prompt, LargestSize);
  EXPECT_EQ(outcome.output.size(), CompleteRunSize(Prompt, LargestSize));
}

TEST(DialogueTest, ConsoleDeviceThatDiscardsOutput) {
  ProcessResult outcome =
      RunToEnd({.input = std::to_string(LargestSize) + "\n\n\n", .sink = Sink::DevNull});
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_EQ(outcome.error, "");
}

TEST(DialogueTest, ArgumentsAreIgnored) {
  ExpectCompleteRun(RunToEnd({.input = "2\n\n\n", .arguments = {"--help", "7"}}), Prompt, 2);
}

TEST(DialogueTest, TwoRunsFillDifferently) {
  Grid first = ExpectCompleteRun(RunToEnd({.input = "10\n"}), Prompt, 10);
  Grid second = ExpectCompleteRun(RunToEnd({.input = "10\n"}), Prompt, 10);
  EXPECT_NE(first, second);
}

// Through pipes the program writes whole blocks, and the pauses wait for lines.
TEST(DialogueTest, PipesGetBlocksAndPausesWaitForALine) {
  const int n = SizeWithABlockInEachPrintout();
  ASSERT_NE(n, 0) << "no printout holds a block of " << OutputBlockSize << " bytes";
  Session session = Start(/*terminal=*/false);
  std::string shown;
  ExpectWholeBlocksAtEachPause(session, n, [&] { return shown += TakeAvailable(session); });

  Type(session, "done\n");
  ExpectCompleteRun(Finish(session, shown), Prompt, n);
}

// The program sees only the environment that the tests give it: no variable of the developer's,
// a locale or any other, changes what the tests see.
TEST(DialogueTest, TheProgramGetsOnlyTheTestsEnvironment) {
  setenv("LANG", "en_US.UTF-8", 1);
  setenv("TRANSPOSE_SEED", "1", 1);
  Session session = Start(/*terminal=*/false);
  ASSERT_TRUE(WaitUntilWaitingForInput(session));
  std::ifstream environ_file("/proc/" + std::to_string(session.pid) + "/environ");
  std::vector<std::string> seen;
  for (std::string variable; std::getline(environ_file, variable, '\0');)
    seen.push_back(variable);
  // Wine's loader sets variables of its own for itself.
  if (UnderWine())
    std::erase_if(seen,
                  [](const std::string& variable) { return variable.starts_with("WINELOADER"); });
  // In any order: 32-bit Wine, under its emulator, hands the variables on in another.
  std::vector<std::string> given = ProgramEnvironment();
  std::ranges::sort(seen);
  std::ranges::sort(given);
  EXPECT_EQ(seen, given);
  Type(session, "1\n\n\n");
  ExpectCompleteRun(Finish(session, ""), Prompt, 1);
}

}  // namespace
}  // namespace testing_support
