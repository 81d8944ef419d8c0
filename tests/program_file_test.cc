// The diagnostic names the program file as it was started, also when that file has since been
// removed or replaced, as a package upgrade does to a running program. Linux only: Windows
// does not let a running program's file be removed.
#include <gtest/gtest.h>

#include <stdio.h>

#include <fstream>
#include <string>

#include "tests/run_checks.h"
#include "tests/run_program.h"

namespace testing_support {
namespace {

// Starts a copy of the program, lets `change` do its work on the copy's file while the
// program waits at the prompt, then ends the input.
template <typename Change>
void ExpectDiagnosticNamesTheCopy(Change change) {
  const std::string file_name = "transpose-being-upgraded";
  std::string copy = CopyOfProgram(file_name);
  Session session = Start(/*terminal=*/false, copy);
  ASSERT_TRUE(WaitUntilWaitingForInput(session));
  change(copy);
  Outcome outcome = Finish(session, "");
  EXPECT_EQ(outcome.output, Prompt);
  ExpectStopped(outcome, EndOfInput, file_name);
  RemoveCopyOfProgram(copy);
}

TEST(ProgramFileTest, DiagnosticNamesTheFileAsStartedAfterItIsRemoved) {
  ExpectDiagnosticNamesTheCopy(
      [](const std::string& copy) { ASSERT_EQ(std::remove(copy.c_str()), 0); });
}

TEST(ProgramFileTest, DiagnosticNamesTheFileAsStartedAfterItIsReplaced) {
  ExpectDiagnosticNamesTheCopy([](const std::string& copy) {
    std::string replacement = copy + ".new";
    std::ofstream(replacement) << "the next version\n";
    ASSERT_EQ(std::rename(replacement.c_str(), copy.c_str()), 0);
  });
}

}  // namespace
}  // namespace testing_support
