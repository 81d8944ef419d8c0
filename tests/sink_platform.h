// A platform layer with no system behind it, for the console code's benchmarks and the output
// stream's tests: standard output is a sink in the process, which passes the bytes to
// `written` (or drops them), standard input is at its end, and the clocks stand still. What it
// pretends is set through `Sink`.
#ifndef TRANSPOSE_TESTS_SINK_PLATFORM_H_
#define TRANSPOSE_TESTS_SINK_PLATFORM_H_

#include <cstddef>
#include <cstdint>

namespace platform {

struct SinkSystem {
  bool has_standard_output = true;
  bool is_console = false;  // standard output is a character device
  int failing_writes = 0;   // so many writes to standard output fail before the rest succeed
  // Receives the bytes of each write to standard output that succeeds; none when null.
  void (*written)(const char* data, std::size_t size) = nullptr;
};

// The error code of a write that fails.
constexpr std::int32_t SinkWriteError = 28;

extern SinkSystem Sink;

}  // namespace platform

#endif  // TRANSPOSE_TESTS_SINK_PLATFORM_H_
