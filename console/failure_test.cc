#include "console/failure.h"

#include <gtest/gtest.h>

namespace console {
namespace {

// A system's error code of a failed read or write (Linux's EPIPE), as any code would do.
constexpr std::int32_t SomeSystemError = 32;

TEST(FailureTest, TakeFailureEmptiesTheSlotAndTheLatestWins) {
  EXPECT_FALSE(FailurePending());
  SetFailure(InvalidNumericInput);
  SetFailure(SystemError(SomeSystemError));
  EXPECT_TRUE(FailurePending());
  EXPECT_EQ(TakeFailure(), SystemError(SomeSystemError));
  EXPECT_EQ(TakeFailure(), (Failure{0, false}));
}

// Only the program's own verdict on a token rejects a size entry; a system error of the same
// number stops the run as every other failure does.
TEST(FailureTest, OnlyATokenThatIsNotANumberLeavesTheRunGoing) {
  const std::pair<Failure, bool> cases[] = {
      {{0, false}, false},
      {InvalidNumericInput, false},
      {SystemError(InvalidNumericInput.number), true},
      {InputNotOpen, true},
      {SystemError(SomeSystemError), true},
  };
  for (const auto& [failure, stops] : cases) {
    SCOPED_TRACE(failure.number);
    EXPECT_EQ(StopsTheRun(failure), stops);
  }
}

}  // namespace
}  // namespace console
