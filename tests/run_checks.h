// Checks of how a run of the program ended, against the expected output.
#ifndef TRANSPOSE_TESTS_RUN_CHECKS_H_
#define TRANSPOSE_TESTS_RUN_CHECKS_H_

#include <string>
#include <string_view>

#include "tests/expected_output.h"
#include "tests/run_program.h"

namespace testing_support {

// Checks that `outcome` is a complete run of size n after `dialogue` (the prompts and
// rejections): two exact printouts, the second the transpose of the first, every value in
// SmallestFill..LargestFill, exit status 0 and nothing on standard error. Returns the first
// printout's grid.
Grid ExpectCompleteRun(const ProcessResult& outcome, std::string_view dialogue, int n);

// Checks that `outcome` is a run stopped by a console failure: exit status 1, no signal, and
// the diagnostic with `message` naming `module`. Returns the diagnostic's address, "" if none.
std::string ExpectStopped(const ProcessResult& outcome, std::string_view message,
                          std::string_view module = ProgramFileName());

}  // namespace testing_support

#endif  // TRANSPOSE_TESTS_RUN_CHECKS_H_
