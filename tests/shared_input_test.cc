// Standard input that the program shares with the command after it, as in
// `{ transpose; cat; } < file` or through a pipe: the next command reads on where the program's
// last read ended (InputBufferSize in the model), not where the last line it took ended.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <string>

#include "tests/run_checks.h"
#include "tests/run_program.h"

namespace testing_support {
namespace {

// Where the next command starts reading after the program took the first `taken` bytes of an
// input of `size` bytes: at the end of the read that delivered the last of them.
std::size_t EndOfLastRead(std::size_t taken, std::size_t size) {
  std::size_t reads = (taken + InputBufferSize - 1) / InputBufferSize;
  return std::min(reads * InputBufferSize, size);
}

// Everything left to read on `fd`, up to the end of its file or pipe.
std::string ReadRest(int fd) {
  std::string rest;
  char chunk[4096];
  for (ssize_t bytes; (bytes = read(fd, chunk, sizeof chunk)) != 0;) {
    if (bytes < 0 && errno == EINTR)
      continue;
    if (bytes < 0) {
      ADD_FAILURE() << "read: " << errno;
      break;
    }
    rest.append(chunk, static_cast<std::size_t>(bytes));
  }
  return rest;
}

// An open descriptor of standard input holding `input`, shared with the test: a file, or a
// pipe that holds all of it with its other end closed. -1 when it cannot be made.
int SharedInput(Source source, const std::string& input, const std::string& directory) {
  if (source == Source::File) {
    std::string path = directory + "/input";
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    unlink(path.c_str());
    bool written = fd >= 0 && write(fd, input.data(), input.size()) == std::ssize(input) &&
                   lseek(fd, 0, SEEK_SET) == 0;
    EXPECT_TRUE(written) << "the input file: " << errno;
    return written ? fd : -1;
  }
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0)
    return -1;
  // A pipe holds 64 KiB, more than any input here.
  bool written = write(ends[1], input.data(), input.size()) == std::ssize(input);
  EXPECT_TRUE(written) << "the input pipe: " << errno;
  close(ends[1]);
  return ends[0];
}

// Runs the program to its end on `input`, given as `source` that the test shares with it; the
// run's outcome and what the program left of its input for the next command.
struct SharedRun {
  ProcessResult outcome;
  std::string left;
};

SharedRun RunSharingInput(Source source, const std::string& input) {
  SharedRun run;
  std::string directory = TemporaryDirectory();
  int fd = SharedInput(source, input, directory);
  rmdir(directory.c_str());
  int output[2], error[2];
  if (fd < 0 || pipe2(output, O_CLOEXEC) != 0 || pipe2(error, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "no descriptors for the run: " << errno;
    return run;
  }
  Session session = {.pid = StartProgram(fd, output[1], error[1]),
                     .run = std::string("the run that shares its input, a ") +
                            (source == Source::File ? "file" : "pipe") + ", with the next command"};
  close(output[1]);
  close(error[1]);
  // The run writes less than a pipe holds, so it ends before its output is read.
  int status = 0;
  AwaitOrEnd(session, "the end of the run", [&] {
    if (waitpid(session.pid, &status, WNOHANG) == session.pid)
      return true;
    usleep(1000);
    return false;
  });
  run.outcome.output = ReadRest(output[0]);
  run.outcome.error = ReadRest(error[0]);
  run.outcome.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.left = ReadRest(fd);
  for (int open_fd : {fd, output[0], error[0]})
    close(open_fd);
  return run;
}

TEST(SharedInputTest, TheNextCommandReadsOnAfterTheProgramsLastWholeRead) {
  const std::string run = "1\n\n\n";
  // What the next command reads, longer than two buffers, numbered so that a place in it shows.
  std::string next;
  for (int line = 1; next.size() <= 2 * InputBufferSize; ++line)
    next += "next command's line " + std::to_string(line) + "\n";
  struct Case {
    const char* name;
    std::string taken;  // what the program takes: blank lines before the entry, then a run
  };
  const Case cases[] = {
      {"a run within the first read", run},
      {"a run that ends where the first read ends",
       std::string(InputBufferSize - run.size(), '\n') + run},
      {"a run that ends in the second read", std::string(InputBufferSize, '\n') + run},
  };
  for (Source source : {Source::File, Source::Pipe}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(source == Source::File ? "file, " : "pipe, ") + c.name);
      std::string input = c.taken + next;
      SharedRun shared = RunSharingInput(source, input);
      ExpectCompleteRun(shared.outcome, Prompt, 1);
      EXPECT_EQ(shared.left, input.substr(EndOfLastRead(c.taken.size(), input.size())));
    }
  }
}

}  // namespace
}  // namespace testing_support
