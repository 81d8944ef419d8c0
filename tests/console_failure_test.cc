// How the built program ends when its console fails: the diagnostic on standard error and
// exit status 1, never a hang, a silent success or death by a signal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/printout.h"
#include "tests/run_program.h"

namespace testing_support {
namespace {

// The system's error codes for the failures these tests bring about: Linux's, or those
// that Windows programs see under Wine.
struct SystemErrors {
  int reading_a_directory;
  int device_full;
  int pipe_without_reader;
};
constexpr SystemErrors Errors =
    UnderWine ? SystemErrors{.reading_a_directory = 1,    // invalid function
                             .device_full = 112,          // disk full
                             .pipe_without_reader = 233}  // pipe not connected
              : SystemErrors{.reading_a_directory = 21,   // EISDIR
                             .device_full = 28,           // ENOSPC
                             .pipe_without_reader = 32};  // EPIPE

std::string IoError(int code) {
  return "I/O error " + std::to_string(code) + "\\.";
}

// `text` as a regular expression that matches just that text.
std::string Literally(const std::string& text) {
  std::string pattern;
  for (char character : text) {
    if (std::string_view("\\^$.|?*+()[]{}").find(character) != std::string_view::npos)
      pattern += '\\';
    pattern += character;
  }
  return pattern;
}

// The diagnostic's address, or "" when the text is not a diagnostic of `module` ending with
// `message`.
std::string DiagnosticAddress(const std::string& error, const std::string& module,
                              const std::string& message) {
  std::smatch match;
  std::regex form("Exception EInOutError in module " + Literally(module) +
                  " at ([0-9A-F]{8})\\.\r\n" + message + "\r\n\r\n");
  return std::regex_match(error, match, form) ? match[1].str() : "";
}

void ExpectStopped(const Outcome& outcome, const std::string& message) {
  EXPECT_EQ(outcome.exit_status, 1);
  EXPECT_EQ(outcome.signal, 0);
  EXPECT_NE(DiagnosticAddress(outcome.error, ProgramFileName(), message), "") << outcome.error;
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
  Outcome directory = RunToEnd({.source = Source::Directory});
  EXPECT_EQ(directory.output, Prompt);
  ExpectStopped(directory, IoError(Errors.reading_a_directory));
}

TEST(ConsoleFailureTest, OutputThatCannotBeWritten) {
  ExpectStopped(RunToEnd({.input = "2\n\n\n", .sink = Sink::DevFull}), IoError(Errors.device_full));
}

TEST(ConsoleFailureTest, MissingStandardStreamsCannotBeOpened) {
  if (UnderWine)
    GTEST_SKIP() << "Wine gives a program a handle of its own for a closed descriptor, so the "
                    "program never lacks a standard handle";
  Outcome no_input = RunToEnd({.source = Source::Closed});
  EXPECT_EQ(no_input.output, Prompt);
  ExpectStopped(no_input, "I/O error 104\\.");

  ExpectStopped(RunToEnd({.input = "2\n\n\n", .sink = Sink::Closed}), "I/O error 105\\.");
}

TEST(ConsoleFailureTest, PipeWithoutReaderIsReportedNotFatal) {
  // A small run fails only when the last output is written out at the end; a large one
  // fails in the middle of its first printout.
  for (const char* input : {"2\n\n\n", "100\n\n\n"}) {
    SCOPED_TRACE(input);
    ExpectStopped(RunToEnd({.input = input, .sink = Sink::BrokenPipe}),
                  IoError(Errors.pipe_without_reader));
  }
}

// A terminal that goes away while the program waits at a pause fails that pause's read. Both
// pauses are the one statement that ends a printout, so their diagnostics name one address.
TEST(ConsoleFailureTest, TerminalGoneAtAPauseStopsTheRun) {
  if (UnderWine)
    GTEST_SKIP() << "on a terminal Wine runs the program in a console of its own";
  std::set<std::string> addresses;
  for (int pauses_passed : {0, 1}) {
    SCOPED_TRACE(pauses_passed);
    Session session = Start(/*terminal=*/true);
    ReadUntil(session, Prompt);
    Type(session, "2\n");
    ReadUntil(session, "Matice A\r\n");
    if (pauses_passed == 1) {
      ASSERT_TRUE(WaitUntilWaitingForInput(session));
      Type(session, "\n");
      ReadUntil(session, "Matice Transponovana matice A\r\n");
    }
    ASSERT_TRUE(WaitUntilWaitingForInput(session));
    HangUp(session);
    Outcome outcome = Finish(session, "");
    ExpectStopped(outcome, IoError(5));  // EIO
    addresses.insert(DiagnosticAddress(outcome.error, ProgramFileName(), IoError(5)));
  }
  EXPECT_EQ(addresses.size(), 1u);
}

TEST(ConsoleFailureTest, NothingIsWrittenWhenStandardErrorIsClosedToo) {
  Outcome outcome = RunToEnd({.input = "2\n", .sink = Sink::DevFull, .close_standard_error = true});
  EXPECT_EQ(outcome.exit_status, 1);
  EXPECT_EQ(outcome.error, "");
}

TEST(ConsoleFailureTest, DiagnosticNamesTheProgramFile) {
  struct Case {
    std::string file_name;
    std::string shown;
  };
  std::vector<Case> cases = {{"renamed-program", "renamed-program"}};
  if (UnderWine) {
    // Windows names files in UTF-16; the single-byte diagnostic shows a '?' for each
    // character beyond ASCII, also for one that takes a surrogate pair.
    cases.push_back({"p\u0159ejmenovan\u00fd.exe", "p?ejmenovan?.exe"});
    cases.push_back({"a\U0001F600b.exe", "a?b.exe"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file_name);
    Outcome outcome = RunToEnd({.input = "", .program = CopyOfProgram(c.file_name)});
    EXPECT_EQ(outcome.exit_status, 1);
    EXPECT_NE(DiagnosticAddress(outcome.error, c.shown, "Read beyond end of file\\."), "")
        << outcome.error;
  }
}

// The address locates the failing statement in the program's image: the same statement gives
// the same address in every run, wherever the image is loaded, different statements give
// different addresses, and each lies within the image.
TEST(ConsoleFailureTest, DiagnosticAddressLocatesTheFailingStatement) {
  const Launch at_prompt = {.input = "2\n\n\n", .sink = Sink::DevFull};
  const Launch at_size_read = {.input = ""};
  const Launch at_close = {.input = "2\n\n\n", .sink = Sink::BrokenPipe};
  const Launch at_cell = {.input = "100\n\n\n", .sink = Sink::BrokenPipe};
  const std::pair<const Launch*, std::string> sites[] = {
      {&at_prompt, IoError(Errors.device_full)},
      {&at_size_read, "Read beyond end of file\\."},
      {&at_close, IoError(Errors.pipe_without_reader)},
      {&at_cell, IoError(Errors.pipe_without_reader)},
  };
  std::set<std::string> addresses;
  for (const auto& [launch, message] : sites) {
    std::string first = DiagnosticAddress(RunToEnd(*launch).error, ProgramFileName(), message);
    std::string second = DiagnosticAddress(RunToEnd(*launch).error, ProgramFileName(), message);
    EXPECT_NE(first, "") << message;
    EXPECT_EQ(first, second) << message;
    EXPECT_LT(std::strtoull(first.c_str(), nullptr, 16), ProgramFileSize()) << message;
    addresses.insert(first);
  }
  EXPECT_EQ(addresses.size(), std::size(sites));
}

}  // namespace
}  // namespace testing_support
