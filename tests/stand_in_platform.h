// A stand-in operating system for running the program's own code inside a test, a benchmark or
// a fuzz target: the platform layer's functions, with standard input served from given bytes,
// standard output and standard error taken into memory, any one read or write made to fail,
// clocks that read what they are told, and the end of the process returning to the caller.
// It defines every platform function that reads the state of the machine it runs on (the
// clocks, the module name, the standard handles, any that would read the environment), so
// that no run on it depends on the developer's machine; each function it leaves out is the
// real platform layer's, which must be pure, as SystemErrorMessage's table is. It runs
// whatever code it is given; tests/in_process_run.h runs the whole program on it.
#ifndef TRANSPOSE_TESTS_STAND_IN_PLATFORM_H_
#define TRANSPOSE_TESTS_STAND_IN_PLATFORM_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace stand_in {

// The program file's name, as the stand-in gives it for the diagnostic.
inline constexpr std::string_view ProgramName = "transpose";

struct RunSetup {
  std::string_view input = {};
  bool console_output = false;  // standard output is a character device
  // The most bytes one read delivers; by default all that it asks for, as from a file.
  std::size_t read_size = std::numeric_limits<std::size_t>::max();
  // The most bytes each read delivers, in turn, before read_size applies; 0 makes a read of
  // nothing. A failing read takes no turn.
  std::vector<std::size_t> read_sizes = {};
  std::size_t write_size = 0;  // the most bytes one write takes; 0 for all it is given
  // The read or write of standard input or output, counted from 1, that fails with `error`;
  // 0 for none.
  std::size_t failing_call = 0;
  std::int32_t error = 0;
  std::uint64_t counter = 0;        // what the high-resolution counter reads
  bool counter_unreadable = false;  // the high-resolution counter cannot be read
  std::uint32_t ticks = 0;          // what the millisecond tick count reads
  // So many requests for the standard output handle find none before one succeeds.
  int missing_output_handles = 0;
  bool output_kind_unknown = false;  // the type of standard output cannot be told
  // Standard output is dropped and no call is recorded, as a benchmark needs.
  bool discard_output = false;
  // A run that hands more bytes than this to standard output and standard error together, or
  // makes more than IdleCallLimit reads and writes that move no byte beyond the reads of
  // nothing that read_sizes asks for, is taken for one that never ends: the stand-in aborts
  // the process, naming the run by its input, before the record grows large. RunWholeProgram
  // sets it from the tests' model.
  std::size_t output_limit = std::size_t{1} << 20;
};

// More reads and writes that move no byte than any run that ends makes: a run makes a read of
// nothing where its input ends, and a failed call, a few times at most.
inline constexpr std::size_t IdleCallLimit = 1000;

enum class Stream { Input, Output, Error };

// One read or write as the program made it: for a write, the bytes it was handed, also when
// it failed; for a read, the bytes it delivered and the most it asked for.
struct Call {
  Stream stream;
  std::string bytes;
  bool failed;
  std::size_t asked = 0;
};

// What the stand-in recorded of one run.
struct RunRecord {
  int exit_status = -1;
  std::string output;  // what standard output took
  std::string error;   // what standard error took
  std::vector<Call> calls;
  std::size_t counted_calls = 0;  // reads and writes of standard input and output
  int output_closes = 0;          // how often the standard output handle was closed
  int output_handle_lookups = 0;  // how often the standard output handle was asked for
  int output_kind_lookups = 0;    // how often the type of standard output was asked for
};

// Runs `program` on `setup` until it returns or ends the process. Outside such a run the
// stand-in has no input, discards the output and its clocks read 0, which serves the
// benchmarks.
RunRecord RunProgram(const RunSetup& setup, const std::function<void()>& program);

// Bytes written to standard output (including those of a failed write) in order: what was
// handed to the system.
std::string HandedToOutput(const RunRecord& record);

}  // namespace stand_in

#endif  // TRANSPOSE_TESTS_STAND_IN_PLATFORM_H_
