// Standard output to a file whose status does not fit 32 bits: a size beyond 4 GiB, or a time
// after 19 January 2038, which every file, terminal and pipe will then carry. The program still
// sees a disk file and writes to it in blocks, at its end. A 32-bit program that asks the system
// for 32-bit file status is told nothing (EOVERFLOW) and cannot tell what it writes to. Built
// with the Linux programs' tests: it is their C library that has 32-bit file status.
#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <string>

#include "tests/run_checks.h"
#include "tests/run_program.h"

namespace testing_support {
namespace {

// What the open file `file` holds from `offset` on.
std::string ContentFrom(int file, off_t offset) {
  std::string content;
  char chunk[65536];
  ssize_t bytes;
  while ((bytes = pread(file, chunk, sizeof chunk, offset + static_cast<off_t>(content.size()))) >
         0)
    content.append(chunk, static_cast<std::size_t>(bytes));
  return content;
}

// Starts the program with standard output appended to a new file, which `prepare` first makes
// one whose status is beyond 32 bits, and checks that the whole run goes there in blocks, after
// what the file held. Returns why not where the file system refuses such a file, else "".
template <typename Prepare>
std::string ExpectARunInBlocksAtTheEnd(Prepare prepare) {
  const int n = SizeWithABlockInEachPrintout();
  EXPECT_NE(n, 0) << "no printout holds a block of " << OutputBlockSize << " bytes";
  const std::string directory = TemporaryDirectory();
  const std::string path = directory + "/output";
  const int file = open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  EXPECT_GE(file, 0) << "open " << path << ": " << errno;
  const std::string refused = prepare(file, path);
  if (refused.empty()) {
    const off_t end = lseek(file, 0, SEEK_END);
    Session session = StartWritingTo(file);
    ExpectWholeBlocksAtEachPause(session, n, [&] { return ContentFrom(file, end); });
    ProcessResult outcome = Finish(session, "");
    outcome.output = ContentFrom(file, end);
    ExpectCompleteRun(outcome, Prompt, n);
  }
  close(file);
  std::remove(path.c_str());
  rmdir(directory.c_str());
  return refused;
}

TEST(FileStatusBeyond32BitsTest, OutputAppendedToASparseFileOf5GiBGoesInBlocksToItsEnd) {
  const std::string refused = ExpectARunInBlocksAtTheEnd([](int file, const std::string& path) {
    constexpr off_t Size = off_t{5} << 30;
    if (ftruncate(file, Size) == 0)
      return std::string();
    return "the file system of " + path + " holds no file of 5 GiB: error " + std::to_string(errno);
  });
  if (!refused.empty())
    GTEST_SKIP() << refused;
}

TEST(FileStatusBeyond32BitsTest, OutputToAFileDatedIn2040GoesInBlocks) {
  const std::string refused =
      ExpectARunInBlocksAtTheEnd([](int, const std::string& path) { return DateIn2040(path); });
  if (!refused.empty())
    GTEST_SKIP() << refused;
}

}  // namespace
}  // namespace testing_support
