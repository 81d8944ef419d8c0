// Inputs of the whole-run fuzz target built from the tests' model of the run, for the facts
// that a committed seed would keep at the value it was written with: a run of the largest
// size, and rejections of the first size beyond it. The target aborts when the program and the
// model disagree on them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/expected_output.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// Replays `input` with per-statement or block-wise output, as `per_statement` says, in the
// largest reads that the target's first byte can ask for, with no call made to fail.
void Replay(bool per_statement, const std::string& input) {
  std::string data = {static_cast<char>(0xFE | (per_statement ? 1 : 0)), '\0'};
  data += input;
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
}

TEST(ModelSeedsTest, LargestSizeBlockWise) {
  Replay(false, std::to_string(testing_support::LargestSize) + "\n\n\n");
}

TEST(ModelSeedsTest, RejectionsPerStatement) {
  std::string beyond = std::to_string(testing_support::LargestSize + 1);
  Replay(true, "0\n" + beyond + "\nabc\n  2 x\n\n");
}

}  // namespace
