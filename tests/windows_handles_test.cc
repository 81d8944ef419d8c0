// The Windows build under Wine, started by the launcher with standard handles of Windows' own:
// a pipe, or a handle that is missing or unusable.
#include <gtest/gtest.h>

#include <string>

#include "tests/run_checks.h"
#include "tests/run_program.h"

namespace testing_support {
namespace {

// Runs the program through the launcher, which sets its standard handles as `how` says (see
// tests/launcher.cc) and hands it `input` where its standard input is the launcher's own.
ProcessResult RunLaunched(const std::string& how, const std::string& input) {
  // Wine shows the Linux root as drive Z:.
  return RunToEnd({.input = input,
                   .arguments = {how, std::string("Z:") + TRANSPOSE_PROGRAM},
                   .program = TRANSPOSE_LAUNCHER});
}

// On a pipe of Windows' own a read after the writer has gone fails as a broken pipe, which
// ends the input like a read of nothing.
TEST(WindowsHandlesTest, BrokenPipeEndsTheInput) {
  // Both pauses meet the end of the input and go on at once.
  ExpectCompleteRun(RunLaunched("pipe", "2\n"), Prompt, 2);

  // No size can come any more: the end of the input stops the run, not a failed read.
  ProcessResult outcome = RunLaunched("pipe", "");
  EXPECT_EQ(outcome.output, Prompt);
  ExpectStopped(outcome, EndOfInput);
}

TEST(WindowsHandlesTest, MissingStandardInputCannotBeOpened) {
  for (const char* how : {"input-null", "input-invalid"}) {
    SCOPED_TRACE(how);
    ProcessResult outcome = RunLaunched(how, "2\n\n\n");
    EXPECT_EQ(outcome.output, Prompt) << "the prompt goes out before the read that fails";
    ExpectStopped(outcome, IoError(InputNotOpen));
  }
}

// The first write already fails: the prompt stops the run. An output handle whose file type
// cannot be determined counts as none.
TEST(WindowsHandlesTest, MissingOrUnusableStandardOutputCannotBeOpened) {
  for (const char* how : {"output-null", "output-invalid", "output-event"}) {
    SCOPED_TRACE(how);
    ExpectStopped(RunLaunched(how, "2\n\n\n"), IoError(OutputNotOpen));
  }
}

}  // namespace
}  // namespace testing_support
