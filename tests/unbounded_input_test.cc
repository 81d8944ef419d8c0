// Input of any length goes through the built program in constant memory: it keeps no more of
// the input than its own small buffer, however long a line or a token is.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/run_checks.h"
#include "tests/run_program.h"

namespace testing_support {
namespace {

constexpr std::size_t Block = 1 << 16;

// A token of `token_blocks` 64 KiB blocks of digits, which is rejected, then the size 3 and a
// first pause line of `line_blocks` 64 KiB blocks.
Launch Entry(std::size_t token_blocks, std::size_t line_blocks) {
  return {.more_input = {{std::string(Block, '7'), token_blocks},
                         {"\n3\n"},
                         {std::string(Block, 'x'), line_blocks},
                         {"\n\n"}}};
}

TEST(UnboundedInputTest, HugeTokenAndHugeLineInConstantMemory) {
  const std::string dialogue = std::string(Prompt) + std::string(Rejection) + std::string(Prompt);
  Outcome small = RunToEnd(Entry(1, 1));
  ExpectCompleteRun(small, dialogue, 3);

  // A token of 8 MiB and a line of 16 MiB: each far beyond any buffer the program could keep
  // unnoticed, and each at least twice the growth in memory that the check below lets pass.
  Outcome huge = RunToEnd(Entry(128, 256));
  ExpectCompleteRun(huge, dialogue, 3);
  std::printf("peak resident memory: %ld KiB for short input, %ld KiB for 24 MiB\n",
              small.peak_memory_kib, huge.peak_memory_kib);
  EXPECT_GT(small.peak_memory_kib, 0);
  EXPECT_LT(huge.peak_memory_kib, small.peak_memory_kib + 4096)
      << "peak resident memory in KiB, against " << small.peak_memory_kib << " for short input";
}

}  // namespace
}  // namespace testing_support
