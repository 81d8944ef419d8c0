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

// What one of the program's own failures does when the size read leaves it: it stops the run,
// as any failed read does, or it only rejects the entry, which is then asked for again.
enum class AtSizeRead : bool { Stops, Rejects };

// One of the program's own failures: its number, the message its diagnostic gives (without one,
// the diagnostic reads its number: NumberedFailureMessage in console/diagnostic.cc), and what it
// does at the size read.
struct OwnFailure {
  std::int32_t number;
  const char* message;
  AtSizeRead at_size_read;

  constexpr operator Failure() const { return {number, false}; }
};

// The program's own failures, one line each: the name of its constant, its number, its message
// and what it does at the size read. Each gets its constant and its row in OwnFailures from here.
#define TRANSPOSE_OWN_FAILURES(FAILURE)                                           \
  FAILURE(ReadBeyondEndOfFile, 100, "Read beyond end of file", AtSizeRead::Stops) \
  FAILURE(DiskFull, 101, "Disk full", AtSizeRead::Stops)                          \
  FAILURE(InputNotOpen, 104, nullptr, AtSizeRead::Stops)                          \
  FAILURE(OutputNotOpen, 105, nullptr, AtSizeRead::Stops)                         \
  /* Only a token that is not a number is rejected: the next entry may be one. */ \
  FAILURE(InvalidNumericInput, 106, "Invalid numeric input", AtSizeRead::Rejects)

#define TRANSPOSE_OWN_FAILURE_CONSTANT(name, ...) constexpr OwnFailure name = {__VA_ARGS__};
TRANSPOSE_OWN_FAILURES(TRANSPOSE_OWN_FAILURE_CONSTANT)
#undef TRANSPOSE_OWN_FAILURE_CONSTANT

#define TRANSPOSE_OWN_FAILURE_ROW(name, ...) name,
inline constexpr OwnFailure OwnFailures[] = {TRANSPOSE_OWN_FAILURES(TRANSPOSE_OWN_FAILURE_ROW)};
#undef TRANSPOSE_OWN_FAILURE_ROW

// The message of the program's own failure `number`, or nullptr when it has none.
const char* OwnFailureMessage(std::int32_t number);

// Whether a failure that the size read left stops the run, rather than only rejecting the
// entry: a failure of the system's, such as a read that failed, after which asking again could
// never be answered, or one of the program's own that stops it (OwnFailures). No failure stops
// nothing.
bool StopsTheRun(Failure failure);

void SetFailure(Failure failure);

// The pending failure, number 0 if none; nothing is pending afterwards.
Failure TakeFailure();

bool FailurePending();

}  // namespace console

#endif  // TRANSPOSE_CONSOLE_FAILURE_H_
