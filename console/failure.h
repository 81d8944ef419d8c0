// The failure left pending by a console operation. A failing operation stores it, and a later
// failure replaces it; the end of a checked statement stops the run when one is pending, and
// the one unchecked statement takes it as a status instead.
#ifndef TRANSPOSE_CONSOLE_FAILURE_H_
#define TRANSPOSE_CONSOLE_FAILURE_H_

#include <cstdint>

namespace console {

// A failure number, and whether it is the system's error code of a failed read or write or
// one of the program's own numbers. The number alone cannot tell: Linux's network errors,
// which a socket as standard input or output reports, are 100 and up.
struct Failure {
  std::int32_t number;  // 0 for none
  bool system_error;

  friend bool operator==(const Failure&, const Failure&) = default;
};

constexpr Failure SystemError(std::int32_t code) {
  return {code, true};
}

// One of the program's own failures, with the message its diagnostic gives; without one, the
// diagnostic gives its number as "I/O error N".
struct OwnFailure {
  std::int32_t number;
  const char* message;

  constexpr operator Failure() const { return {number, false}; }
};

constexpr OwnFailure ReadBeyondEndOfFile = {100, "Read beyond end of file"};
constexpr OwnFailure DiskFull = {101, "Disk full"};
constexpr OwnFailure InputNotOpen = {104, nullptr};
constexpr OwnFailure OutputNotOpen = {105, nullptr};
constexpr OwnFailure InvalidNumericInput = {106, "Invalid numeric input"};

// The message of the program's own failure `number`, or nullptr when it has none.
const char* OwnFailureMessage(std::int32_t number);

// Whether a failure that the size read left stops the run, rather than only rejecting the
// entry, which is then asked for again. Only a token that is not a number is rejected: the
// next entry may be one. After any other failure, such as a read that failed, asking again
// could never be answered. No failure stops nothing.
bool StopsTheRun(Failure failure);

void SetFailure(Failure failure);

// The pending failure, number 0 if none; nothing is pending afterwards.
Failure TakeFailure();

bool FailurePending();

}  // namespace console

#endif  // TRANSPOSE_CONSOLE_FAILURE_H_
