#include "console/failure.h"

namespace console {

namespace {

Failure PendingFailure = {0, false};

// The program's own failure `number`, or nullptr when there is none of that number.
constexpr const OwnFailure* FindOwnFailure(std::int32_t number) {
  for (const OwnFailure& failure : OwnFailures) {
    if (failure.number == number)
      return &failure;
  }
  return nullptr;
}

// Each number names one failure, and none is 0, which is no failure at all.
constexpr bool NumbersAreDistinct() {
  for (const OwnFailure& failure : OwnFailures) {
    if (failure.number == 0 || FindOwnFailure(failure.number) != &failure)
      return false;
  }
  return true;
}
static_assert(NumbersAreDistinct(), "each own failure needs a number of its own, other than 0");

}  // namespace

const char* OwnFailureMessage(std::int32_t number) {
  const OwnFailure* failure = FindOwnFailure(number);
  return failure == nullptr ? nullptr : failure->message;
}

bool StopsTheRun(Failure failure) {
  if (failure.number == 0)
    return false;
  const OwnFailure* own = failure.system_error ? nullptr : FindOwnFailure(failure.number);
  return own == nullptr || own->at_size_read == AtSizeRead::Stops;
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
