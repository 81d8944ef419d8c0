#include "console/failure.h"

namespace console {

namespace {

std::int32_t PendingFailure = 0;

}  // namespace

void SetFailure(std::int32_t failure) {
  PendingFailure = failure;
}

std::int32_t TakeFailure() {
  std::int32_t failure = PendingFailure;
  PendingFailure = 0;
  return failure;
}

bool FailurePending() {
  return PendingFailure != 0;
}

}  // namespace console
