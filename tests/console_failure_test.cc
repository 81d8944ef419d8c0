// How the built program ends when its console fails: the diagnostic on standard error and
// exit status 1, never a hang, a silent success or death by a signal; and the diagnostic's
// address, which names the failing statement.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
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

// What a failed run leaves on standard output, where that can be read back (a pipe or a
// file): its first bytes and its size.
struct Output {
  std::string start;
  std::size_t size = 0;
};

Output Exactly(std::string text) {
  std::size_t size = text.size();
  return {std::move(text), size};
}

// One way of making the console fail. The failing statement is named by what it does; each
// statement has an address of its own in the diagnostic.
struct Failure {
  std::string name;
  Launch launch;
  Output output;
  std::string message;  // the diagnostic's second line
  std::string statement;
  std::string module = ProgramFileName();  // the program file the diagnostic names
};

// Statements that fail.
const std::string SizeRead = "size read", PromptStatement = "prompt", Cell = "cell",
                  Close = "close";

// Runs of size 100 to a regular file that may grow only to `limit` bytes. The output goes out
// in 128-byte blocks: the block that crosses the limit is written in part, and the write of its
// rest fails, in the cell whose bytes straddle that block's end. Each limit lies 64 bytes into
// a block; after the prompt (21 bytes) and the heading (10), a row takes 402 bytes. SIGXFSZ is
// left at its default, which would kill a program that did not ignore it.
std::vector<Failure> FilesThatCannotGrow() {
  struct Limit {
    int block;  // the 128-byte block that crosses the limit, from 1
    const char* cell;
  };
  const Limit limits[] = {
      {1, "row 1, column 25"},    {4, "row 2, column 20"},   {13, "row 5, column 7"},
      {16, "row 6, column 2"},    {20, "row 7, column 30"},  {26, "row 9, column 21"},
      {85, "row 27, column 100"}, {151, "row 49, column 1"},
  };
  const int too_large = 27;  // EFBIG
  std::vector<Failure> rows;
  for (const Limit& limit : limits) {
    std::size_t size = static_cast<std::size_t>(limit.block - 1) * 128 + 64;
    rows.push_back({.name = std::string("file size limit reached in the cell at ") + limit.cell,
                    .launch = {.input = "100\n\n\n", .sink = Sink::File, .file_size_limit = size},
                    .output = {std::string(Prompt) + "Matice A\r\n", size},
                    .message = IoError(too_large),
                    .statement = Cell});
  }
  return rows;
}

std::vector<Failure> Failures() {
  const std::string prompt(Prompt), again = std::string(Rejection) + prompt;
  const std::string end_of_input(EndOfInput);
  std::vector<Failure> rows = {
      // The input ends, or fails, before a size is accepted.
      {"end of input at once, pipe", {.input = ""}, Exactly(prompt), end_of_input, SizeRead},
      {"end of input at once, /dev/null",
       {.source = Source::DevNull},
       Exactly(prompt),
       end_of_input,
       SizeRead},
      {"only empty lines, file",
       {.input = "\n \n", .source = Source::File},
       Exactly(prompt),
       end_of_input,
       SizeRead},
      // Rejected as the input ends: no rejection line.
      {"input ends within a word", {.input = "abc"}, Exactly(prompt), end_of_input, SizeRead},
      {"input ends after a rejected entry",
       {.input = "0\n"},
       Exactly(prompt + again),
       end_of_input,
       SizeRead},
      {"input ends after two rejected entries, file",
       {.input = "0\n101\r\n", .source = Source::File},
       Exactly(prompt + again + again),
       end_of_input,
       SizeRead},
      {"directory as standard input",
       {.source = Source::Directory},
       Exactly(prompt),
       IoError(Errors.reading_a_directory),
       SizeRead},
      // Standard output fails.
      {"/dev/full at the first statement",
       {.input = "2\n\n\n", .sink = Sink::DevFull},
       Exactly(""),
       IoError(Errors.device_full),
       PromptStatement},
      {"pipe without reader at the close stops with exit status 1",
       {.input = "2\n\n\n", .sink = Sink::BrokenPipe},
       Exactly(""),
       IoError(Errors.pipe_without_reader),
       Close},
      {"pipe without reader within the first printout stops with exit status 1",
       {.input = "100\n\n\n", .sink = Sink::BrokenPipe},
       Exactly(""),
       IoError(Errors.pipe_without_reader),
       Cell},
      // With standard error closed as well, the diagnostic goes nowhere.
      {"/dev/full and no standard error",
       {.input = "2\n", .sink = Sink::DevFull, .close_standard_error = true},
       Exactly(""),
       "",
       ""},
      // The diagnostic names the program file as it is called now.
      {"renamed program file",
       {.input = "", .program = CopyOfProgram("renamed-program")},
       Exactly(prompt),
       end_of_input,
       SizeRead,
       "renamed-program"},
  };
  if (UnderWine) {
    // Windows names files in UTF-16; the single-byte diagnostic shows a '?' for each
    // character beyond ASCII, also for one that takes a surrogate pair.
    rows.push_back({"program file named beyond ASCII",
                    {.input = "", .program = CopyOfProgram("p\u0159ejmenovan\u00fd.exe")},
                    Exactly(prompt),
                    end_of_input,
                    SizeRead,
                    "p?ejmenovan?.exe"});
    rows.push_back({"program file named beyond the 16-bit characters",
                    {.input = "", .program = CopyOfProgram("a\U0001F600b.exe")},
                    Exactly(prompt),
                    end_of_input,
                    SizeRead,
                    "a?b.exe"});
  } else {
    // Wine gives a program a handle of its own for a closed descriptor, so there the program
    // never lacks a standard handle.
    rows.push_back({"closed standard input cannot be opened",
                    {.source = Source::Closed},
                    Exactly(prompt),
                    "I/O error 104.",
                    SizeRead});
    rows.push_back({"closed standard output cannot be opened",
                    {.input = "2\n\n\n", .sink = Sink::Closed},
                    Exactly(""),
                    "I/O error 105.",
                    PromptStatement});
    // Under Wine the limit would bind a Wine server too, should a limited run start one; that
    // server then fails to save its registry and ends, taking the run with it.
    std::vector<Failure> files = FilesThatCannotGrow();
    rows.insert(rows.end(), files.begin(), files.end());
  }
  return rows;
}

// Removes the copies of the program that the rows have made.
void RemoveCopies(const std::vector<Failure>& rows) {
  for (const Failure& row : rows) {
    if (!row.launch.program.empty())
      RemoveCopyOfProgram(row.launch.program);
  }
}

TEST(ConsoleFailureTest, EveryFailureStopsTheRunWithExitStatus1AndTheDiagnostic) {
  const std::vector<Failure> rows = Failures();
  for (const Failure& row : rows) {
    SCOPED_TRACE(row.name);
    Outcome outcome = RunToEnd(row.launch);
    EXPECT_TRUE(outcome.output.starts_with(row.output.start)) << outcome.output;
    EXPECT_EQ(outcome.output.size(), row.output.size);
    if (row.launch.close_standard_error) {
      EXPECT_EQ(outcome.exit_status, 1);
      EXPECT_EQ(outcome.signal, 0);
      EXPECT_EQ(outcome.error, "");
    } else {
      ExpectStopped(outcome, row.message, row.module);
    }
  }
  RemoveCopies(rows);
}

// The address locates the failing statement in the program's image: the same statement gives
// the same address in every run, wherever the image is loaded and wherever in the output the
// failure falls; different statements give different addresses, and each lies within the
// program file.
TEST(ConsoleFailureTest, EachFailingStatementHasOneAddressOfItsOwn) {
  std::map<std::string, std::string> address_of_statement, statement_at_address;
  const std::vector<Failure> rows = Failures();
  for (const Failure& row : rows) {
    if (row.statement.empty())
      continue;
    SCOPED_TRACE(row.name);
    std::string address = ExpectStopped(RunToEnd(row.launch), row.message, row.module);
    if (address.empty())
      continue;
    EXPECT_LT(std::strtoull(address.c_str(), nullptr, 16), ProgramFileSize()) << address;
    auto [known, first_of_statement] = address_of_statement.emplace(row.statement, address);
    EXPECT_EQ(address, known->second) << "another address for the " << row.statement;
    auto named = statement_at_address.emplace(address, row.statement).first;
    EXPECT_EQ(row.statement, named->second) << "one address for two statements: " << address;
    if (first_of_statement) {
      EXPECT_EQ(ExpectStopped(RunToEnd(row.launch), row.message, row.module), address)
          << "a repeated run of the " << row.statement;
    }
  }
  RemoveCopies(rows);
}

}  // namespace
}  // namespace testing_support
