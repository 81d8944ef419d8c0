#include "console/failure.h"

#include <gtest/gtest.h>

namespace console {
namespace {

TEST(FailureTest, TakeFailureEmptiesTheSlotAndTheLatestWins) {
  EXPECT_EQ(TakeFailure(), 0);
  SetFailure(InvalidNumericInput);
  SetFailure(32);
  EXPECT_EQ(TakeFailure(), 32);
  EXPECT_EQ(TakeFailure(), 0);
}

}  // namespace
}  // namespace console
