// Fuzz target: whole runs of the program on the stand-in platform. The first two bytes choose
// the console: byte 0 bit 0 makes standard output a character device (what that selects:
// OutputPerStatement in console/output_stream.h) and bits 1-7 give the most bytes a read
// delivers, less one; byte 1, when not 0, is the read or write that fails. The rest is standard
// input.
//
// Every run must end: a complete run (exit status 0 and exactly the output that a model of the
// dialogue and of the fill expects), the diagnostic of the end of input with exit status
// 1 when the input ends before a size was accepted, or, when a call was made to fail, the
// diagnostic with its error number, exit status 1, and nothing on standard output after it (when
// the run was stopping at the end of input anyway, a failure of its last write-out leaves the
// diagnostic of that stop).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/number_model.h"
#include "tests/expected_output.h"
#include "tests/in_process_run.h"

namespace {

using testing_support::EndOfInput;
using testing_support::Prompt;
using testing_support::Rejection;

constexpr std::uint64_t Counter = 0x9E3779B97F4A7C15;

[[noreturn]] void Fail(const std::string& what, const stand_in::RunRecord& record) {
  std::fprintf(stderr, "%s\nexit status %d\n--- standard output:\n%s\n--- standard error:\n%s\n",
               what.c_str(), record.exit_status, record.output.c_str(), record.error.c_str());
  std::abort();
}

bool IsSeparator(char character) {
  return static_cast<unsigned char>(character) <= ' ';
}

// The dialogue up to the accepted size: the prompts and rejections written, and the size, or
// 0 when the input ends first.
struct Dialogue {
  std::string output;
  int size;
};

Dialogue ModelDialogue(std::string_view input) {
  input = input.substr(0, input.find('\x1a'));  // a byte 26 ends the input for good
  Dialogue dialogue{std::string(Prompt), 0};
  std::size_t at = 0;
  for (;;) {
    while (at < input.size() && IsSeparator(input[at]))
      ++at;
    std::size_t start = at;
    while (at < input.size() && at - start < testing_support::MaxTokenLength &&
           !IsSeparator(input[at]))
      ++at;
    fuzz_model::Number entry = fuzz_model::ModelNumber(input.substr(start, at - start));
    std::size_t line_end = input.find('\n', at);
    if (entry.valid && entry.value >= 1 && entry.value <= testing_support::LargestSize) {
      dialogue.size = entry.value;
      return dialogue;
    }
    if (line_end == std::string_view::npos)
      return dialogue;  // no further entry can come
    at = line_end + 1;
    dialogue.output += Rejection();
    dialogue.output += Prompt;
  }
}

// Whether `error` is the diagnostic with `message`.
bool IsDiagnostic(std::string_view error, std::string_view message) {
  std::optional<testing_support::Diagnostic> diagnostic = testing_support::ParseDiagnostic(error);
  return diagnostic && diagnostic->module == stand_in::ProgramName &&
         diagnostic->message == message;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2)
    return 0;
  stand_in::RunSetup setup;
  setup.console_output = (data[0] & 1) != 0;
  setup.read_size = static_cast<std::size_t>(data[0] >> 1) + 1;
  setup.failing_call = data[1];
  setup.error = 1000 + data[1];
  setup.counter = Counter;
  setup.input = std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2);

  stand_in::RunRecord record = stand_in::RunWholeProgram(setup);
  Dialogue dialogue = ModelDialogue(setup.input);
  std::string expected =
      dialogue.size > 0
          ? testing_support::CompleteRunOutput(
                dialogue.output,
                testing_support::FillFromSeed(static_cast<std::uint32_t>(Counter), dialogue.size))
          : dialogue.output;

  bool failed = std::any_of(record.calls.begin(), record.calls.end(),
                            [](const stand_in::Call& call) { return call.failed; });
  if (failed) {
    // When the run was stopping at the end of input anyway and only the write-out before the
    // diagnostic failed, the diagnostic names what stopped the run. With block-wise output
    // that write-out is the stop's last call and its last write, a full buffer too: a full buffer
    // goes out only when a byte does not fit, so the stop always finds bytes to write out.
    stand_in::RunSetup fault_free = setup;
    fault_free.failing_call = 0;
    stand_in::RunRecord stopping = stand_in::RunWholeProgram(fault_free);
    auto last = std::find_if(
        stopping.calls.rbegin(), stopping.calls.rend(),
        [](const stand_in::Call& call) { return call.stream != stand_in::Stream::Error; });
    bool failed_stop = stopping.exit_status == 1 && setup.failing_call == stopping.counted_calls &&
                       !setup.console_output && last->stream == stand_in::Stream::Output;
    std::string message =
        failed_stop ? std::string(EndOfInput) : testing_support::IoError(setup.error);
    if (record.exit_status != 1 || !IsDiagnostic(record.error, message))
      Fail("a failed call did not stop the run with its number", record);
    std::string fault = stand_in::FaultOfStoppedRun(record, expected);
    if (!fault.empty())
      Fail(fault, record);
    return 0;
  }
  if (record.output != expected)
    Fail("output differs from the model's:\n" + expected, record);
  if (dialogue.size > 0 ? record.exit_status != 0 || !record.error.empty()
                        : record.exit_status != 1 || !IsDiagnostic(record.error, EndOfInput))
    Fail("the run ended otherwise than the model expects", record);
  return 0;
}
