// Input of any length goes through the built program in constant memory: it keeps no more of
// the input than its own small buffer, however long a line or a token is.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/run_checks.h"
#include "tests/run_program.h"

namespace testing_support {
namespace {

constexpr std::size_t Block = 1 << 16;

// Writes standard input into a fresh file and returns its path: a token of `token_blocks`
// 64 KiB blocks of digits, which is rejected, then the size 3 and a first pause line of
// `line_blocks` 64 KiB blocks. The program reads a file through its buffer as it reads a pipe
// or a terminal. Written block by block, since the test must never hold the input whole: a
// program it starts would take that memory over from the test's process and count it into its
// peak.
std::string EntryFile(std::size_t token_blocks, std::size_t line_blocks) {
  std::string path = std::filesystem::temp_directory_path() / "transpose-entry-XXXXXX";
  close(mkstemp(path.data()));
  std::ofstream file(path, std::ios::binary);
  const std::string digits(Block, '7'), letters(Block, 'x');
  for (std::size_t block = 0; block < token_blocks; ++block)
    file << digits;
  file << "\n3\n";
  for (std::size_t block = 0; block < line_blocks; ++block)
    file << letters;
  file << "\n\n";
  return path;
}

TEST(UnboundedInputTest, HugeTokenAndHugeLineInConstantMemory) {
  const std::string dialogue = std::string(Prompt) + Rejection() + std::string(Prompt);
  // A token of 8 MiB and a line of 16 MiB: each far beyond any buffer the program could keep
  // unnoticed, and each at least twice the growth in memory that the check below lets pass.
  const std::string short_input = EntryFile(1, 1), huge_input = EntryFile(128, 256);
  ProcessResult small = RunToEnd({.input_file = short_input, .source = Source::File});
  ExpectCompleteRun(small, dialogue, 3);
  ProcessResult huge = RunToEnd({.input_file = huge_input, .source = Source::File});
  ExpectCompleteRun(huge, dialogue, 3);
  std::remove(short_input.c_str());
  std::remove(huge_input.c_str());

  std::printf("peak resident memory: %ld KiB for short input, %ld KiB for 24 MiB\n",
              small.peak_memory_kib, huge.peak_memory_kib);
  EXPECT_GT(small.peak_memory_kib, 0);
  EXPECT_LT(huge.peak_memory_kib, small.peak_memory_kib + 4096)
      << "peak resident memory in KiB, against " << small.peak_memory_kib << " for short input";
}

}  // namespace
}  // namespace testing_support
