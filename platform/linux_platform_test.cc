// The Linux platform layer, in the test program's own process.
#include "platform/platform.h"

#include <errno.h>  // program_invocation_short_name
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace platform {
namespace {

// The name is the test program's file name, as the C library took it from the command line. The
// buffer is filled with other bytes first, so that only the name's own terminator can end it;
// nothing beyond the capacity is touched.
TEST(LinuxPlatformTest, ModuleNameIsTerminatedAndCutToFit) {
  const std::string name = program_invocation_short_name;
  char buffer[256];
  ASSERT_LT(name.size(), sizeof buffer);
  for (std::size_t capacity : {sizeof buffer, name.size() + 1, name.size(), std::size_t{1}}) {
    SCOPED_TRACE(capacity);
    std::memset(buffer, 'x', sizeof buffer);
    ModuleName(buffer, capacity);
    const void* end = std::memchr(buffer, '\0', capacity);
    ASSERT_NE(end, nullptr) << "no terminator within the capacity";
    EXPECT_EQ(std::string(buffer), name.substr(0, capacity - 1));
    EXPECT_EQ(std::string(buffer + capacity, buffer + sizeof buffer),
              std::string(sizeof buffer - capacity, 'x'));
  }
}

// The high-resolution counter is read, and counts the nanoseconds of the monotonic clock.
TEST(LinuxPlatformTest, ReadsThePerformanceCounter) {
  timespec before, after;
  std::uint64_t count = 0;
  ASSERT_EQ(clock_gettime(CLOCK_MONOTONIC, &before), 0);
  ASSERT_TRUE(ReadPerformanceCounter(count));
  ASSERT_EQ(clock_gettime(CLOCK_MONOTONIC, &after), 0);
  const auto nanoseconds = [](const timespec& time) {
    return static_cast<std::uint64_t>(time.tv_sec) * 1000000000u +
           static_cast<std::uint64_t>(time.tv_nsec);
  };
  EXPECT_LE(nanoseconds(before), count);
  EXPECT_LE(count, nanoseconds(after));
}

// Makes every call `call` (read or write) of `descriptor` in this process answer `error`, by a
// filter on the process's system calls: the kernel's own call then fails so, as a broken pipe
// or device may answer one, which no file of the test's could be made to do. Error 0 makes the
// call move no byte and report no failure.
void AnswerEvery(int call, int descriptor, int error) {
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(call), 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(descriptor), 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | static_cast<__u32>(error)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program = {sizeof filter / sizeof filter[0], filter};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
    std::fprintf(stderr, "no filter: error %d\n", errno);
  }
}

// A read that fails with EPIPE is the end of the input, a read of nothing without failure;
// any other failure stays one, with its error code. Each read is made in a child process, whose
// filter goes with it, on a pipe that holds bytes the failure keeps from being read.
TEST(LinuxPlatformTest, AReadThatFailsWithABrokenPipeIsTheEndOfInput) {
  const struct {
    int error;
    Transfer read;
  } cases[] = {{EPIPE, {0, 0}}, {EIO, {0, EIO}}, {ECONNRESET, {0, ECONNRESET}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::strerror(c.error));
    EXPECT_EXIT(
        {
          int ends[2];
          if (pipe(ends) != 0 || write(ends[1], "5\n", 2) != 2)
            std::fprintf(stderr, "no pipe\n");
          AnswerEvery(__NR_read, ends[0], c.error);
          char buffer[8];
          Transfer read = ReadSome(ends[0], buffer, sizeof buffer);
          std::fprintf(stderr, "read %zu bytes, error %d\n", read.bytes, read.error);
          _exit(0);
        },
        testing::ExitedWithCode(0),
        "read " + std::to_string(c.read.bytes) + " bytes, error " + std::to_string(c.read.error) +
            "\n");
  }
}

// A write that takes no byte and reports no failure, as a device may answer, is a failure of
// its own (EIO): taken as success, it would be written again forever.
TEST(LinuxPlatformTest, AWriteThatTakesNothingFails) {
  EXPECT_EXIT(
      {
        int ends[2];
        if (pipe(ends) != 0)
          std::fprintf(stderr, "no pipe\n");
        AnswerEvery(__NR_write, ends[1], 0);
        Transfer written = WriteSome(ends[1], "5\n", 2);
        std::fprintf(stderr, "wrote %zu bytes, error %d\n", written.bytes, written.error);
        _exit(0);
      },
      testing::ExitedWithCode(0), "wrote 0 bytes, error " + std::to_string(EIO) + "\n");
}

}  // namespace
}  // namespace platform
