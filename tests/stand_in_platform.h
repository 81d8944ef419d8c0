// A platform layer for running the program's own code inside a test, a benchmark or a fuzz
// target: standard input is served from given bytes, standard output and standard error go
// into memory, any one read or write can be made to fail, and the end of the process returns
// to the caller instead.
#ifndef TRANSPOSE_TESTS_STAND_IN_PLATFORM_H_
#define TRANSPOSE_TESTS_STAND_IN_PLATFORM_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/run.h"

namespace stand_in {

struct RunSetup {
  std::string_view input = {};
  bool console_output = false;  // standard output is a character device
  std::size_t read_size = 128;  // the most bytes one read delivers
  // The most bytes each read delivers, in turn, before read_size applies; 0 makes a read of
  // nothing. A failing read takes no turn.
  std::vector<std::size_t> read_sizes = {};
  std::size_t write_size = 0;  // the most bytes one write takes; 0 for all it is given
  // The read or write of standard input or output, counted from 1, that fails with `error`;
  // 0 for none.
  std::size_t failing_call = 0;
  std::int32_t error = 0;
  std::uint64_t counter = 0;  // what the high-resolution counter reads
  // So many requests for the standard output handle find none before one succeeds.
  int missing_output_handles = 0;
  bool output_kind_unknown = false;  // the type of standard output cannot be told
  // Standard output is dropped and no call is recorded, as a benchmark needs.
  bool discard_output = false;
  // Past this many reads and writes the run is taken for a hang, and the process aborts.
  std::size_t call_limit = 10000000;
};

enum class Stream { Input, Output, Error };

// One read or write as the program made it: for a write, the bytes it was handed, also when
// it failed; for a read, the bytes it delivered and the most it asked for.
struct Call {
  Stream stream;
  std::string bytes;
  bool failed;
  std::size_t asked = 0;
};

struct Outcome {
  int exit_status = -1;
  std::string output;  // what standard output took
  std::string error;   // what standard error took
  std::vector<Call> calls;
  std::size_t counted_calls = 0;  // reads and writes of standard input and output
  int output_closes = 0;          // how often the standard output handle was closed
  int output_handle_lookups = 0;  // how often the standard output handle was asked for
  int output_kind_lookups = 0;    // how often the type of standard output was asked for
};

// Runs `program`, by default the whole program from its start to its exit, on `setup`. Outside
// such a run the stand-in has no input, discards the output and its counter reads 0, which
// serves the benchmarks.
Outcome RunProgram(const RunSetup& setup, const std::function<void()>& program = app::Run);

// Bytes written to standard output (including those of a failed write) in order: what was
// handed to the system.
std::string HandedToOutput(const Outcome& outcome);

}  // namespace stand_in

#endif  // TRANSPOSE_TESTS_STAND_IN_PLATFORM_H_
