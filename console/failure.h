// The failure left pending by a console operation. A failing operation stores its number, and
// a later failure replaces it; the end of a checked statement stops the run when one is
// pending, and the one unchecked statement takes it as a status instead.
#ifndef TRANSPOSE_CONSOLE_FAILURE_H_
#define TRANSPOSE_CONSOLE_FAILURE_H_

#include <cstdint>

namespace console {

// The program's own failure numbers; any other is a system error code.
constexpr std::int32_t ReadBeyondEndOfFile = 100;
constexpr std::int32_t DiskFull = 101;
constexpr std::int32_t InputNotOpen = 104;
constexpr std::int32_t OutputNotOpen = 105;
constexpr std::int32_t InvalidNumericInput = 106;

void SetFailure(std::int32_t failure);

// The pending failure number, 0 if none; nothing is pending afterwards.
std::int32_t TakeFailure();

bool FailurePending();

}  // namespace console

#endif  // TRANSPOSE_CONSOLE_FAILURE_H_
