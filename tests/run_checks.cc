/*
 * Compares a finished run with what was expected and hands back one part of it, a grid or an
 * address. Mismatches are recorded without stopping the test, so callers can get an empty result.
 */
#include "tests/run_checks.h"

#include <gtest/gtest.h>

namespace testing_support {

Grid ExpectCompleteRun(const ProcessResult& outcome, std::string_view dialogue, int n) {
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_EQ(outcome.signal, 0);
  EXPECT_EQ(outcome.error, "");
  std::string_view output = outcome.output;
  Grid grid;
  // On output shorter than the dialogue, substr would throw; without a match the grid stays empty.
  if (output.starts_with(dialogue)) {
    grid = GridShownAt(output.substr(dialogue.size()), FirstTitle, n);
  }
  EXPECT_FALSE(grid.empty()) << "no printout of size " << n << " after the dialogue";
  // The expected text is built from the grid just read, so out-of-range values are left to the
  // loop below.
  EXPECT_EQ(outcome.output, CompleteRunOutput(dialogue, grid));
  for (const std::vector<int>& row : grid) {
    for (int value : row) {
      EXPECT_GE(value, SmallestFill);
      EXPECT_LE(value, LargestFill);
    }
  }
  return grid;
}

std::string ExpectStopped(const ProcessResult& outcome, std::string_view message,
                          std::string_view module) {
  EXPECT_EQ(outcome.exit_status, 1);
  EXPECT_EQ(outcome.signal, 0);
  std::optional<Diagnostic> diagnostic = ParseDiagnostic(outcome.error);
  bool expected = diagnostic && diagnostic->module == module && diagnostic->message == message;
  EXPECT_TRUE(expected) << "expected the diagnostic of " << module << " with \"" << message
                        << "\", got: " << outcome.error;
  // Also empty when a diagnostic was parsed but its module or message differs.
  return expected ? diagnostic->address : "";
}

}  // namespace testing_support
