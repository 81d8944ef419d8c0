// The diagnostic names the program file as it was started, also when that file has since been
// removed or replaced, as a package upgrade does to a running program. Linux only: Windows
// does not let a running program's file be removed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/run_checks.h"
#include "tests/run_program.h"

namespace testing_support {
namespace {

// Starts the copy of the program `copy`, lets `change` do its work on the copy's file while
// the program waits at the prompt, then ends the input; removes the copy.
template <typename Change>
void ExpectDiagnosticNamesTheCopy(const std::string& copy, Change change) {
  Session session = Start(/*terminal=*/false, copy);
  ASSERT_TRUE(WaitUntilWaitingForInput(session));
  change(copy);
  ProcessResult outcome = Finish(session, "");
  EXPECT_EQ(outcome.output, Prompt);
  ExpectStopped(outcome, EndOfInput, copy.substr(copy.rfind('/') + 1));
  RemoveCopyOfProgram(copy);
}

// The same with a new copy, "transpose-being-upgraded".
template <typename Change>
void ExpectDiagnosticNamesTheCopy(Change change) {
  ExpectDiagnosticNamesTheCopy(CopyOfProgram("transpose-being-upgraded"), change);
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

// Another hard link keeps the file when the name it was started by is removed, or given to a
// new file: the kernel marks the file's path as removed all the same, and that mark is no part
// of its name.
TEST(ProgramFileTest, DiagnosticNamesTheFileAsStartedAfterThatNameIsRemovedFromALinkedFile) {
  std::string other_link;
  const auto link_elsewhere = [&](const std::string& copy) {
    other_link = CopyOfProgram("transpose-linked");
    ASSERT_EQ(std::remove(other_link.c_str()), 0);
    ASSERT_EQ(link(copy.c_str(), other_link.c_str()), 0);
  };
  {
    SCOPED_TRACE("removed");
    ExpectDiagnosticNamesTheCopy([&](const std::string& copy) {
      link_elsewhere(copy);
      ASSERT_EQ(std::remove(copy.c_str()), 0);
    });
    RemoveCopyOfProgram(other_link);
  }
  {
    SCOPED_TRACE("replaced");
    ExpectDiagnosticNamesTheCopy([&](const std::string& copy) {
      link_elsewhere(copy);
      std::string replacement = copy + ".new";
      std::ofstream(replacement) << "the next version\n";
      ASSERT_EQ(std::rename(replacement.c_str(), copy.c_str()), 0);
    });
    RemoveCopyOfProgram(other_link);
  }
}

// The file is renamed while the program runs, then given its name back by a link and the
// other name removed: the kernel keeps the file under the name it was renamed to, marked as
// removed, but the path the program was started by leads to the program again and names it.
void RenameAndLinkBack(const std::string& copy) {
  std::string renamed = copy + "-1.0";
  ASSERT_EQ(std::rename(copy.c_str(), renamed.c_str()), 0);
  ASSERT_EQ(link(renamed.c_str(), copy.c_str()), 0);
  ASSERT_EQ(std::remove(renamed.c_str()), 0);
}

TEST(ProgramFileTest, DiagnosticNamesTheFileAsStartedAfterItIsRenamedAndLinkedBack) {
  ExpectDiagnosticNamesTheCopy(RenameAndLinkBack);
}

// A program file dated after January 2038, as every new file will be, has times beyond 32 bits:
// the program still sees that the path it was started by leads to it.
TEST(ProgramFileTest, DiagnosticNamesAFileDatedIn2040AsStartedAfterItIsRenamedAndLinkedBack) {
  const std::string copy = CopyOfProgram("transpose-of-2040");
  if (std::string refused = DateIn2040(copy); !refused.empty()) {
    RemoveCopyOfProgram(copy);
    GTEST_SKIP() << refused;
  }
  ExpectDiagnosticNamesTheCopy(copy, RenameAndLinkBack);
}

// A program started by a path that leads to its file is named by that path's last part,
// whatever the file is called: a symbolic link keeps its own name. A name that the starter
// gives the program (its argument zero, as `exec -a` sets it) does not count where that path
// does.
TEST(ProgramFileTest, DiagnosticNamesThePathTheProgramWasStartedBy) {
  const std::string copy = CopyOfProgram("transpose-linked-to");
  const std::string directory = copy.substr(0, copy.rfind('/'));
  const std::string link_path = directory + "/transpose-link";
  ASSERT_EQ(symlink("transpose-linked-to", link_path.c_str()), 0);
  const struct {
    const char* name;
    Launch launch;
    const char* module;
  } starts[] = {
      {"by a symbolic link", {.source = Source::DevNull, .program = link_path}, "transpose-link"},
      {"under another name, as exec -a starts it",
       {.source = Source::DevNull,
        .arguments = {"-c", "exec -a another-name \"$0\"", copy},
        .program = "/bin/bash"},
       "transpose-linked-to"},
      // Argument zero is no path the program was started by, even where it leads to the file.
      {"under the name of a path that leads to it too",
       {.source = Source::DevNull,
        .arguments = {"-c", "exec -a \"$0\" \"$1\"", link_path, copy},
        .program = "/bin/bash"},
       "transpose-linked-to"},
  };
  for (const auto& start : starts) {
    SCOPED_TRACE(start.name);
    Launch launch = start.launch;
    launch.sink = Sink::DevNull;
    ExpectStopped(RunToEnd(launch), EndOfInput, start.module);
  }
  std::remove(link_path.c_str());
  RemoveCopyOfProgram(copy);
}

// How a program is started from an open descriptor of its file. The path it is started by
// then names the descriptor, not the file.
struct DescriptorStart {
  const char* name;
  bool close_on_exec;  // the descriptor, and so its /dev/fd path, is gone once the program runs
  const char* path;    // started by this path and the descriptor's number; by fexecve if null
  bool file_removed;   // the program file is removed before the start
  const char* file_name = "transpose-from-descriptor";
  const char* directory = nullptr;  // the working directory it is started in, if not the test's
};

// The name that the program is given as its argument zero by fexecve, which the diagnostic
// takes only where its file's path cannot be read.
const std::string NameStartedUnder = "name-started-under";

// Runs `run` in the working directory `directory`, or in the test's own if that is null.
template <typename Run>
ProcessResult RunIn(const char* directory, Run run) {
  if (directory == nullptr)
    return run();
  int own = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  EXPECT_EQ(chdir(directory), 0);
  ProcessResult outcome = run();
  EXPECT_EQ(fchdir(own), 0);
  close(own);
  return outcome;
}

// Starts a copy of the program as `start` says, with no input, and returns how it ended.
ProcessResult RunStartedFromDescriptor(const DescriptorStart& start) {
  std::string copy = CopyOfProgram(start.file_name);
  int program = open(copy.c_str(), O_RDONLY | (start.close_on_exec ? O_CLOEXEC : 0));
  EXPECT_GE(program, 0);
  if (start.file_removed) {
    EXPECT_EQ(std::remove(copy.c_str()), 0);
  }
  ProcessResult outcome = RunIn(start.directory, [&] {
    return RunToEnd(
        {.source = Source::DevNull,
         .sink = Sink::DevNull,
         .program = start.path ? start.path + std::to_string(program) : NameStartedUnder,
         .program_descriptor = start.path ? -1 : program});
  });
  close(program);
  RemoveCopyOfProgram(copy);
  return outcome;
}

// A sanitizer's runtime, where the program is built with one, cannot read the program's path
// or its memory map where the program cannot either, and says so before the diagnostic, in lines
// that start with "==" and their continuations; those are left out here.
ProcessResult WithoutSanitizerWarnings(ProcessResult outcome) {
  std::size_t diagnostic = outcome.error.find("Exception ");
  if (outcome.error.starts_with("==") && diagnostic != std::string::npos)
    outcome.error.erase(0, diagnostic);
  return outcome;
}

// The longest name that a file may have is named whole.
TEST(ProgramFileTest, DiagnosticNamesAFileOfTheLongestNameWhole) {
  const std::string file_name = "transpose" + std::string(NAME_MAX - 9, '-');
  const std::string copy = CopyOfProgram(file_name);
  ExpectStopped(RunToEnd({.source = Source::DevNull, .sink = Sink::DevNull, .program = copy}),
                EndOfInput, file_name);
  RemoveCopyOfProgram(copy);
}

// Where /proc cannot be read, the program cannot tell whether the path it was started by still
// leads to its file: that path names it, before the name it was started under, which here is
// empty.
TEST(ProgramFileTest, DiagnosticNamesThePathTheProgramWasStartedByWhereProcCannotBeRead) {
  const std::string copy = CopyOfProgram("transpose-without-proc");
  ProcessResult outcome = RunToEnd({.source = Source::DevNull,
                                    .sink = Sink::DevNull,
                                    .arguments = {"-c", "exec -a '' \"$0\"", copy},
                                    .program = "/bin/bash",
                                    .without_proc = true});
  RemoveCopyOfProgram(copy);
  if (outcome.exit_status == NoMountNamespace)
    GTEST_SKIP() << outcome.error;
  ExpectStopped(WithoutSanitizerWarnings(outcome), EndOfInput, "transpose-without-proc");
}

// A program started from a descriptor, as fexecve does or by a path such as /dev/fd/3 in any
// spelling, still names its file in the diagnostic, not the descriptor's number.
TEST(ProgramFileTest, DiagnosticNamesTheFileWhenStartedFromADescriptor) {
  const DescriptorStart starts[] = {
      {"fexecve, descriptor closed at the start", true, nullptr, false},
      {"fexecve, descriptor kept open", false, nullptr, false},
      {"fexecve of a removed file", true, nullptr, true},
      {"/dev/fd path of a descriptor closed at the start", true, "/dev/fd/", false},
      {"/proc/self/fd path", false, "/proc/self/fd/", false},
      // The suffix that marks a removed file's path is the kernel's, but not here.
      {"fexecve of a file named as if removed", true, nullptr, false, "transpose (deleted)"},
      {"//dev/fd path", true, "//dev/fd/", false},
      {"/dev/./fd path, descriptor kept open", false, "/dev/./fd/", false},
      {"/proc/self/../self/fd path", true, "/proc/self/../self/fd/", false},
      // The working directory is then the test's own descriptors, one of which is the file.
      {"./ path from /dev/fd", true, "./", false, "transpose-from-descriptor", "/dev/fd"},
  };
  for (const DescriptorStart& start : starts) {
    SCOPED_TRACE(start.name);
    ExpectStopped(RunStartedFromDescriptor(start), EndOfInput, start.file_name);
  }
}

// A copy of the program whose path is longer than the kernel hands out (PATH_MAX, 4096
// bytes with its terminator), open for a start from its descriptor. No call takes such a path
// whole, so it is made, and later removed, one directory at a time.
struct DeepCopy {
  std::string top;               // an ordinary path
  std::vector<int> directories;  // `top` and each directory below it, open, the deepest last
  std::string file_name;
  int program = -1;  // closed at the start
};

const std::string DeepDirectory(200, 'd');

DeepCopy MakeDeepCopy(const std::string& file_name, std::size_t shortest_path) {
  const std::string made = CopyOfProgram(file_name);
  std::ifstream source(made, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(source), {}};
  EXPECT_EQ(std::remove(made.c_str()), 0);
  DeepCopy copy = {.top = made.substr(0, made.rfind('/')), .file_name = file_name};
  copy.directories.push_back(open(copy.top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  for (std::size_t length = made.size(); length < shortest_path;
       length += DeepDirectory.size() + 1) {
    EXPECT_EQ(mkdirat(copy.directories.back(), DeepDirectory.c_str(), 0700), 0);
    copy.directories.push_back(
        openat(copy.directories.back(), DeepDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  }
  int file = openat(copy.directories.back(), file_name.c_str(),
                    O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0755);
  EXPECT_EQ(write(file, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(file);
  copy.program = openat(copy.directories.back(), file_name.c_str(), O_RDONLY | O_CLOEXEC);
  return copy;
}

void RemoveDeepCopy(const DeepCopy& copy) {
  close(copy.program);
  unlinkat(copy.directories.back(), copy.file_name.c_str(), 0);
  for (std::size_t i = copy.directories.size() - 1; i > 0; --i) {
    close(copy.directories[i]);
    unlinkat(copy.directories[i - 1], DeepDirectory.c_str(), AT_REMOVEDIR);
  }
  close(copy.directories[0]);
  rmdir(copy.top.c_str());
}

// Where the program file's path is too long for the kernel to hand out, the diagnostic falls
// back to the name the program was started under, not the number of its descriptor; where that
// name is empty, to the program's own name.
TEST(ProgramFileTest, DiagnosticNamesTheProgramAsStartedUnderWhereItsFilesPathIsTooLong) {
  const DeepCopy copy = MakeDeepCopy("transpose-far-down", 4096);
  ASSERT_GE(copy.program, 0);
  const struct {
    std::string started_under;
    const char* module;
  } names[] = {{NameStartedUnder, NameStartedUnder.c_str()}, {"", "transpose"}};
  for (const auto& name : names) {
    SCOPED_TRACE(name.module);
    ProcessResult outcome = RunToEnd({.source = Source::DevNull,
                                      .sink = Sink::DevNull,
                                      .program = name.started_under,
                                      .program_descriptor = copy.program});
    ExpectStopped(WithoutSanitizerWarnings(outcome), EndOfInput, name.module);
  }
  RemoveDeepCopy(copy);
}

}  // namespace
}  // namespace testing_support
