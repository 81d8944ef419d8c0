// The Windows build on a pipe of Windows' own, under Wine: there a read after the writer has
// gone fails as a broken pipe, which ends the input like a read of nothing.
#include <gtest/gtest.h>

#include <string>

#include "tests/printout.h"
#include "tests/run_program.h"

namespace testing_support {
namespace {

Outcome RunOnWindowsPipe(const std::string& input) {
  // Wine shows the Linux root as drive Z:.
  return RunToEnd({.input = input,
                   .arguments = {std::string("Z:") + TRANSPOSE_PROGRAM},
                   .program = TRANSPOSE_PIPE_FEEDER});
}

TEST(WindowsPipeTest, BrokenPipeEndsTheInput) {
  // Both pauses meet the end of the input and go on at once.
  ExpectCompleteRun(RunOnWindowsPipe("2\n"), Prompt, 2);

  // No size can come any more: the end of the input stops the run, not a failed read.
  Outcome outcome = RunOnWindowsPipe("");
  EXPECT_EQ(outcome.output, Prompt);
  EXPECT_EQ(outcome.exit_status, 1);
  EXPECT_TRUE(outcome.error.ends_with(".\r\nRead beyond end of file.\r\n\r\n")) << outcome.error;
}

}  // namespace
}  // namespace testing_support
