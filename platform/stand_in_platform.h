// A platform layer with no system behind it, for the console code's tests and benchmarks:
// standard output goes wherever `written` says (nowhere by default), standard input is at its
// end, and the clocks stand still. What it pretends is set through `StandIn`.
#ifndef TRANSPOSE_PLATFORM_STAND_IN_PLATFORM_H_
#define TRANSPOSE_PLATFORM_STAND_IN_PLATFORM_H_

#include <cstddef>
#include <cstdint>

namespace platform {

struct StandInSystem {
  bool has_standard_output = true;
  bool is_console = false;  // standard output is a character device
  int failing_writes = 0;   // so many writes to standard output fail before the rest succeed
  // Receives the bytes of each write to standard output that succeeds; none when null.
  void (*written)(const char* data, std::size_t size) = nullptr;
};

// The error code of a write that fails.
constexpr std::int32_t StandInWriteError = 28;

extern StandInSystem StandIn;

}  // namespace platform

#endif  // TRANSPOSE_PLATFORM_STAND_IN_PLATFORM_H_
