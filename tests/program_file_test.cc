// The diagnostic names the program file as it was started, also when that file has since been
// removed or replaced, as a package upgrade does to a running program. Linux only: Windows
// does not let a running program's file be removed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "tests/run_checks.h"
#include "tests/run_program.h"

namespace testing_support {
namespace {

// Starts a copy of the program, lets `change` do its work on the copy's file while the
// program waits at the prompt, then ends the input.
template <typename Change>
void ExpectDiagnosticNamesTheCopy(Change change) {
  const std::string file_name = "transpose-being-upgraded";
  std::string copy = CopyOfProgram(file_name);
  Session session = Start(/*terminal=*/false, copy);
  ASSERT_TRUE(WaitUntilWaitingForInput(session));
  change(copy);
  ProcessResult outcome = Finish(session, "");
  EXPECT_EQ(outcome.output, Prompt);
  ExpectStopped(outcome, EndOfInput, file_name);
  RemoveCopyOfProgram(copy);
}

TEST(ProgramFileTest, DiagnosticNamesTheFileAsStartedAfterItIsRemoved) {
  ExpectDiagnosticNamesTheCopy(
      [](const std::string& copy) { ASSERT_EQ(std::remove(copy.c_str()), 0); });
}

TEST(ProgramFileTest, DiagnosticNamesTheFileAsStartedAfterItIsReplaced) {
  ExpectDiagnosticNamesTheCopy([](const std::string& copy) {
    std::string replacement = copy + ".new";
    std::ofstream(replacement) << "the next version\n";
    ASSERT_EQ(std::rename(replacement.c_str(), copy.c_str()), 0);
  });
}

// How a program is started from an open descriptor of its file. The path it is started by
// then names the descriptor, not the file.
struct DescriptorStart {
  const char* name;
  bool close_on_exec;  // the descriptor, and so its /dev/fd path, is gone once the program runs
  const char* path;    // started by this path and the descriptor's number; by fexecve if null
  bool file_removed;   // the program file is removed before the start
  const char* file_name = "transpose-from-descriptor";
};

// Starts a copy of the program as `start` says, with no input, and returns how it ended.
ProcessResult RunStartedFromDescriptor(const DescriptorStart& start) {
  std::string copy = CopyOfProgram(start.file_name);
  int program = open(copy.c_str(), O_RDONLY | (start.close_on_exec ? O_CLOEXEC : 0));
  EXPECT_GE(program, 0);
  if (start.file_removed) {
    EXPECT_EQ(std::remove(copy.c_str()), 0);
  }
  // By fexecve, the program's argument zero is not a name the diagnostic may take.
  ProcessResult outcome =
      RunToEnd({.source = Source::DevNull,
                .sink = Sink::DevNull,
                .program = start.path ? start.path + std::to_string(program) : "argument-zero",
                .program_descriptor = start.path ? -1 : program});
  close(program);
  RemoveCopyOfProgram(copy);
  return outcome;
}

// A program started from a descriptor, as fexecve does or by a path such as /dev/fd/3, still
// names its file in the diagnostic, not the descriptor's number.
TEST(ProgramFileTest, DiagnosticNamesTheFileWhenStartedFromADescriptor) {
  const DescriptorStart starts[] = {
      {"fexecve, descriptor closed at the start", true, nullptr, false},
      {"fexecve, descriptor kept open", false, nullptr, false},
      {"fexecve of a removed file", true, nullptr, true},
      {"/dev/fd path of a descriptor closed at the start", true, "/dev/fd/", false},
      {"/proc/self/fd path", false, "/proc/self/fd/", false},
      // The suffix that marks a removed file's path is the kernel's, but not here.
      {"fexecve of a file named as if removed", true, nullptr, false, "transpose (deleted)"},
  };
  for (const DescriptorStart& start : starts) {
    SCOPED_TRACE(start.name);
    ExpectStopped(RunStartedFromDescriptor(start), EndOfInput, start.file_name);
  }
}

}  // namespace
}  // namespace testing_support
