// The failure rule of the console streams. A failing operation leaves its failure number
// pending; the check at the end of a statement stops the run when one is pending. The one
// unchecked statement takes the number instead, as a status.
#ifndef TRANSPOSE_CONSOLE_FAILURE_H_
#define TRANSPOSE_CONSOLE_FAILURE_H_

#include <cstddef>
#include <cstdint>

namespace console {

// The program's own failure numbers; any other is a system error code.
constexpr std::int32_t ReadBeyondEndOfFile = 100;
constexpr std::int32_t DiskFull = 101;
constexpr std::int32_t InputNotOpen = 104;
constexpr std::int32_t OutputNotOpen = 105;
constexpr std::int32_t InvalidNumericInput = 106;

// Leaves a failure pending, replacing any earlier one.
void SetFailure(std::int32_t failure);

// The pending failure number, 0 if none; nothing is pending afterwards.
std::int32_t TakeFailure();

// The failure left pending, 0 if none. Changed only by SetFailure and TakeFailure; it is in
// view here so that the end of a statement can test it without a call.
extern std::int32_t PendingFailure;

// Whether a failure is pending, which the end of a statement has to act on.
inline bool FailurePending() {
  return PendingFailure != 0;
}

// Ends a statement: stops the run when a failure is pending.
void CheckStatement();

// Stops the run: writes out buffered output, puts the diagnostic for `failure` on standard
// error and exits with status 1.
[[noreturn]] void StopRun(std::int32_t failure);

// The checks and the stop above, for the console's own entry points, which pass on the
// address their caller's statement returns to.
void CheckStatementAt(const void* statement);
[[noreturn]] void StopRunAt(std::int32_t failure, const void* statement);

// The diagnostic's text: which failure stopped the program, named by `module`, at which
// offset into its image. Returns its length; cut short if `capacity` is too small.
std::size_t FormatDiagnostic(char* out, std::size_t capacity, const char* module,
                             std::uintptr_t offset, std::int32_t failure);

}  // namespace console

#endif  // TRANSPOSE_CONSOLE_FAILURE_H_
