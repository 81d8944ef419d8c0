// A platform layer for running the program's own code inside a test or a fuzz target: standard
// input is served from given bytes, standard output and standard error go into memory, any one
// read or write can be made to fail, and the end of the process returns to the caller instead.
#ifndef TRANSPOSE_TESTS_STAND_IN_PLATFORM_H_
#define TRANSPOSE_TESTS_STAND_IN_PLATFORM_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace stand_in {

struct RunSetup {
  std::string_view input;
  bool console_output = false;  // standard output is a character device
  std::size_t read_size = 128;  // the most bytes one read delivers
  std::size_t write_size = 0;   // the most bytes one write takes; 0 for all it is given
  // The read or write of standard input or output, counted from 1, that fails with `error`;
  // 0 for none.
  std::size_t failing_call = 0;
  std::int32_t error = 0;
  std::uint64_t counter = 0;  // what the high-resolution counter reads
};

enum class Stream { Input, Output, Error };

// One read or write as the program made it: for a write, the bytes it was handed, also when
// it failed; for a read, the bytes it delivered.
struct Call {
  Stream stream;
  std::string bytes;
  bool failed;
};

struct Outcome {
  int exit_status = -1;
  std::string output;  // what standard output took
  std::string error;   // what standard error took
  std::vector<Call> calls;
  std::size_t counted_calls = 0;  // reads and writes of standard input and output
};

// One run of the program, from its start to its exit, on the stand-in platform. Runs end: the
// input is finite and no more than `call_limit` calls are served before the run is called a hang
// and the process aborts.
Outcome RunProgram(const RunSetup& setup, std::size_t call_limit = 10000000);

// Bytes written to standard output (including those of a failed write) in order: what was
// handed to the system.
std::string HandedToOutput(const Outcome& outcome);

}  // namespace stand_in

#endif  // TRANSPOSE_TESTS_STAND_IN_PLATFORM_H_
