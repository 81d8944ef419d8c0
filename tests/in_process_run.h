// Whole runs of the program inside the test's process, on the stand-in operating system, and
// what a run that a failed call stopped must show.
#ifndef TRANSPOSE_TESTS_IN_PROCESS_RUN_H_
#define TRANSPOSE_TESTS_IN_PROCESS_RUN_H_

#include <string>
#include <string_view>

#include "tests/run_program.h"
#include "tests/stand_in_platform.h"

namespace stand_in {

// Runs the whole program from its start to its exit on `setup`, its output_limit the OutputCap
// of its input (tests/expected_output.h).
RunRecord RunWholeProgram(const RunSetup& setup);

// A run on the stand-in as the checks of runs of the built program take it.
testing_support::ProcessResult AsProcessResult(const RunRecord& record);

// Checks a run stopped by a failed call: what standard output was handed up to and including
// that call is the start of `run_output`, the output of the same run without the failure, and
// nothing is written to standard output after the diagnostic. Returns what is wrong, or "".
std::string FaultOfStoppedRun(const RunRecord& record, std::string_view run_output);

}  // namespace stand_in

#endif  // TRANSPOSE_TESTS_IN_PROCESS_RUN_H_
