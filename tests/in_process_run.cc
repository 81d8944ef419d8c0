#include "tests/in_process_run.h"

#include "app/run.h"

namespace stand_in {

RunRecord RunWholeProgram(const RunSetup& setup) {
  RunSetup bounded = setup;
  // Overrides any limit the caller set, in the copy only.
  bounded.output_limit = testing_support::OutputCap(testing_support::LineEndsIn(setup.input));
  return RunProgram(bounded, app::Run);
}

testing_support::ProcessResult AsProcessResult(const RunRecord& record) {
  testing_support::ProcessResult result;
  result.output = record.output;
  result.error = record.error;
  result.exit_status = record.exit_status;
  return result;
}

std::string FaultOfStoppedRun(const RunRecord& record, std::string_view run_output) {
  std::string handed;
  bool failed = false, diagnosed = false;
  for (const Call& call : record.calls) {
    diagnosed = diagnosed || call.stream == Stream::Error;
    if (call.stream == Stream::Output && diagnosed)
      return "standard output written after the diagnostic";
    if (call.stream == Stream::Output && !failed)
      handed += call.bytes;
    // Updated after the append above, so a failing write's own bytes are compared but later output
    // is not.
    failed = failed || call.failed;
  }
  if (!failed)
    return "no call failed";
  // An empty `handed` passes, as when the first call is a failing read.
  if (!run_output.starts_with(handed))
    return "output before the failure is not the start of the run's:\n" + std::string(run_output);
  return "";
}

}  // namespace stand_in
