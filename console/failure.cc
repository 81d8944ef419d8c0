#include "console/failure.h"

namespace console {

namespace {

constexpr OwnFailure OwnFailures[] = {ReadBeyondEndOfFile, DiskFull, InputNotOpen, OutputNotOpen,
                                      InvalidNumericInput};

Failure PendingFailure = {0, false};

}  // namespace

const char* OwnFailureMessage(std::int32_t number) {
  for (const OwnFailure& failure : OwnFailures) {
    if (failure.number == number)
      return failure.message;
  }
  return nullptr;
}

bool StopsTheRun(Failure failure) {
  return failure.number != 0 && failure != InvalidNumericInput;
}

void SetFailure(Failure failure) {
  PendingFailure = failure;
}

Failure TakeFailure() {
  Failure failure = PendingFailure;
  PendingFailure = {0, false};
  return failure;
}

bool FailurePending() {
  return PendingFailure.number != 0;
}

}  // namespace console
