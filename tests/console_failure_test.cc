// How the built program ends when its console fails: the diagnostic on standard error and
// exit status 1, never a hang, a silent success or death by a signal.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "tests/printout.h"
#include "tests/run_program.h"

namespace testing_support {
namespace {

// The diagnostic's address, or "" when the text is not a diagnostic of `module` ending with
// `message`.
std::string DiagnosticAddress(const std::string& error, const std::string& module,
                              const std::string& message) {
  std::smatch match;
  std::regex form("Exception EInOutError in module " + module + " at ([0-9A-F]{8})\\.\r\n" +
                  message + "\r\n\r\n");
  return std::regex_match(error, match, form) ? match[1].str() : "";
}

void ExpectStopped(const Outcome& outcome, const std::string& message) {
  EXPECT_EQ(outcome.exit_status, 1);
  EXPECT_EQ(outcome.signal, 0);
  EXPECT_NE(DiagnosticAddress(outcome.error, "transpose", message), "") << outcome.error;
}

TEST(ConsoleFailureTest, EndOfInputBeforeASizeStopsTheRun) {
  struct Case {
    std::string input;
    Source source;
    std::string output;
  };
  const std::string prompt(Prompt), again = std::string(Rejection) + prompt;
  const Case cases[] = {
      {"", Source::Pipe, prompt},
      {"", Source::DevNull, prompt},
      {"\n \n", Source::File, prompt},
      {"abc", Source::Pipe, prompt},  // rejected as the input ends: no rejection line
      {"0\n", Source::Pipe, prompt + again},
      {"0\n101\r\n", Source::File, prompt + again + again},
      {"\x1a"
       "5\n",
       Source::Pipe, prompt},  // Ctrl+Z ends the input for good
      {"0\n\x1a", Source::Pipe, prompt + again},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Outcome outcome = RunToEnd({.input = c.input, .source = c.source});
    EXPECT_EQ(outcome.output, c.output);
    ExpectStopped(outcome, "Read beyond end of file\\.");
  }
}

TEST(ConsoleFailureTest, UnreadableInputStopsAtTheSizeRead) {
  Outcome closed = RunToEnd({.source = Source::Closed});
  EXPECT_EQ(closed.output, Prompt);
  ExpectStopped(closed, "I/O error 104\\.");

  Outcome directory = RunToEnd({.source = Source::Directory});
  EXPECT_EQ(directory.output, Prompt);
  ExpectStopped(directory, "I/O error 21\\.");  // EISDIR
}

TEST(ConsoleFailureTest, OutputThatCannotBeWritten) {
  ExpectStopped(RunToEnd({.input = "2\n\n\n", .sink = Sink::DevFull}), "I/O error 28\\.");
  ExpectStopped(RunToEnd({.input = "2\n\n\n", .sink = Sink::Closed}), "I/O error 105\\.");
}

TEST(ConsoleFailureTest, PipeWithoutReaderIsReportedNotFatal) {
  // A small run fails only when the last output is written out at the end; a large one
  // fails in the middle of its first printout.
  for (const char* input : {"2\n\n\n", "100\n\n\n"}) {
    SCOPED_TRACE(input);
    ExpectStopped(RunToEnd({.input = input, .sink = Sink::BrokenPipe}), "I/O error 32\\.");
  }
}

TEST(ConsoleFailureTest, NothingIsWrittenWhenStandardErrorIsClosedToo) {
  Outcome outcome = RunToEnd({.input = "2\n", .sink = Sink::DevFull, .close_standard_error = true});
  EXPECT_EQ(outcome.exit_status, 1);
  EXPECT_EQ(outcome.error, "");
}

TEST(ConsoleFailureTest, DiagnosticNamesTheProgramFile) {
  Outcome outcome = RunToEnd({.input = "", .program = CopyOfProgram("renamed-program")});
  EXPECT_EQ(outcome.exit_status, 1);
  EXPECT_NE(DiagnosticAddress(outcome.error, "renamed-program", "Read beyond end of file\\."), "")
      << outcome.error;
}

// The address locates the failing statement in the program's image: the same statement gives
// the same address in every run, wherever the image is loaded, and different statements give
// different addresses.
TEST(ConsoleFailureTest, DiagnosticAddressLocatesTheFailingStatement) {
  const Launch at_prompt = {.input = "2\n\n\n", .sink = Sink::DevFull};
  const Launch at_size_read = {.input = ""};
  const Launch at_close = {.input = "2\n\n\n", .sink = Sink::BrokenPipe};
  const Launch at_cell = {.input = "100\n\n\n", .sink = Sink::BrokenPipe};
  const std::pair<const Launch*, const char*> sites[] = {
      {&at_prompt, "I/O error 28\\."},
      {&at_size_read, "Read beyond end of file\\."},
      {&at_close, "I/O error 32\\."},
      {&at_cell, "I/O error 32\\."},
  };
  std::set<std::string> addresses;
  for (const auto& [launch, message] : sites) {
    std::string first = DiagnosticAddress(RunToEnd(*launch).error, "transpose", message);
    std::string second = DiagnosticAddress(RunToEnd(*launch).error, "transpose", message);
    EXPECT_NE(first, "") << message;
    EXPECT_EQ(first, second) << message;
    addresses.insert(first);
  }
  EXPECT_EQ(addresses.size(), std::size(sites));
}

}  // namespace
}  // namespace testing_support
