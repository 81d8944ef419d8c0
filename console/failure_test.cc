#include "console/failure.h"

#include <gtest/gtest.h>

namespace console {
namespace {

TEST(FailureTest, TakeFailureEmptiesTheSlotAndTheLatestWins) {
  EXPECT_FALSE(FailurePending());
  SetFailure(InvalidNumericInput);
  SetFailure(SystemError(32));
  EXPECT_TRUE(FailurePending());
  EXPECT_EQ(TakeFailure(), SystemError(32));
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
      {SystemError(5), true},
  };
  for (const auto& [failure, stops] : cases) {
    SCOPED_TRACE(failure.number);
    EXPECT_EQ(StopsTheRun(failure), stops);
  }
}

}  // namespace
}  // namespace console
