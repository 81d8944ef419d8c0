// How the built program ends when its console fails: the diagnostic on standard error and
// exit status 1, never a hang, a silent success or death by a signal; and the diagnostic's
// address, which names the failing statement.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/run_checks.h"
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
// file): its first bytes, then, when `printout` is not 0, the start of the first printout of
// that size, cut off anywhere; and its size.
struct Output {
  std::string start;
  std::size_t size = 0;
  int printout = 0;
};

Output Exactly(std::string text) {
  std::size_t size = text.size();
  return {std::move(text), size};
}

// One way of making the console fail. The failing statement is named by what it does; each
// statement has an address of its own in the diagnostic.
struct FailureCase {
  std::string name;
  Launch launch;
  Output output;
  std::string message;  // the diagnostic's second line
  std::string statement;
  std::string module = ProgramFileName();  // the program file the diagnostic names
};

// Statements that fail.
const std::string SizeRead = "size read", PromptStatement = "prompt", Cell = "cell",
                  Pause = "pause", Close = "close";

// Where the first byte after the output block `block`, counted from 1, falls among the rows of
// the first printout of a run of size 100.
std::size_t OffsetAfter(int block) {
  return static_cast<std::size_t>(block) * OutputBlockSize - Prompt.size() -
         Heading(FirstTitle).size();
}

// The place of that byte in a run of size 100.
std::string PlaceAfter(int block) {
  return PlaceInRows(OffsetAfter(block), 100);
}

// The column of the cell whose bytes straddle the end of the output block `block`; 0 when the
// block ends between two cells or in a line end.
std::size_t ColumnCutBy(int block) {
  std::size_t in_row = OffsetAfter(block) % RowSize(100);
  if (in_row >= 100 * CellSize || in_row % CellSize == 0)
    return 0;
  return in_row / CellSize + 1;
}

// The output blocks after which a file of a run of size 100 may not grow: the first, blocks
// early in the first printout whose ends cut cells after their first byte and after their
// third, and the first blocks whose ends cut a cell in the last column and in the first.
std::vector<int> FileLimitBlocks() {
  std::vector<int> blocks = {1, 4, 13, 16, 20, 26};
  for (std::size_t column : {100, 1}) {
    int block = 1;
    while (OffsetAfter(block) < 100 * RowSize(100) && ColumnCutBy(block) != column)
      ++block;
    if (OffsetAfter(block) < 100 * RowSize(100))
      blocks.push_back(block);
  }
  return blocks;
}

// Where the rows of the second printout of a run of size 100 start in its output.
std::size_t SecondPrintoutRows() {
  return Prompt.size() + PrintoutSize(FirstTitle, 100) + Heading(SecondTitle).size();
}

// The first row of the second printout of a run of size 100 whose line end fills an output
// block exactly, counted from 1; 0 when there is none.
std::size_t RowFillingABlock() {
  for (std::size_t row = 1; row < 100; ++row) {
    if ((SecondPrintoutRows() + row * RowSize(100)) % OutputBlockSize == 0)
      return row;
  }
  return 0;
}

// Runs of size 100 to a regular file that may grow only to a limit halfway into a block. The
// output goes out in whole blocks: the block that crosses the limit is written in part, and
// the write of its rest fails, in the cell whose bytes straddle that block's end. SIGXFSZ is
// left at its default, which would kill a program that did not ignore it.
std::vector<FailureCase> FilesThatCannotGrow() {
  const int too_large = 27;  // EFBIG
  std::vector<FailureCase> rows;
  for (int block : FileLimitBlocks()) {
    std::size_t limit = static_cast<std::size_t>(block - 1) * OutputBlockSize + OutputBlockSize / 2;
    rows.push_back({.name = "file size limit reached at " + PlaceAfter(block),
                    .launch = {.input = "100\n\n\n", .sink = Sink::File, .file_size_limit = limit},
                    .output = {.start = std::string(Prompt), .size = limit, .printout = 100},
                    .message = IoError(too_large),
                    .statement = Cell});
  }
  // A row's line end in the second printout fills a block. That block goes out only when the
  // next byte does not fit, so the failure is that of the next row's first cell.
  std::size_t row = RowFillingABlock();
  if (row == 0)
    return rows;
  std::size_t rows_before = row * RowSize(100);
  std::size_t filled = SecondPrintoutRows() + rows_before;
  rows.push_back(
      {.name = "file size limit reached at " + PlaceInRows(rows_before, 100) +
               " of the second printout, after a full block",
       .launch = {.input = "100\n\n\n", .sink = Sink::File, .file_size_limit = filled - 64},
       .output = {.start = std::string(Prompt) + Heading(FirstTitle), .size = filled - 64},
       .message = IoError(too_large),
       .statement = Cell});
  return rows;
}

std::vector<FailureCase> FailureCases() {
  const std::string prompt(Prompt), again = std::string(Rejection) + prompt;
  const std::string end_of_input(EndOfInput);
  std::vector<FailureCase> rows = {
      // The input ends, or fails, before a size is accepted.
      {.name = "end of input at once, pipe",
       .launch = {.input = ""},
       .output = Exactly(prompt),
       .message = end_of_input,
       .statement = SizeRead},
      {.name = "end of input at once, /dev/null",
       .launch = {.source = Source::DevNull},
       .output = Exactly(prompt),
       .message = end_of_input,
       .statement = SizeRead},
      {.name = "only empty lines, file",
       .launch = {.input = "\n \n", .source = Source::File},
       .output = Exactly(prompt),
       .message = end_of_input,
       .statement = SizeRead},
      // Rejected as the input ends: no rejection line.
      {.name = "input ends within a word",
       .launch = {.input = "abc"},
       .output = Exactly(prompt),
       .message = end_of_input,
       .statement = SizeRead},
      {.name = "input ends after a rejected entry",
       .launch = {.input = "0\n"},
       .output = Exactly(prompt + again),
       .message = end_of_input,
       .statement = SizeRead},
      {.name = "input ends after two rejected entries, file",
       .launch = {.input = "0\n101\r\n", .source = Source::File},
       .output = Exactly(prompt + again + again),
       .message = end_of_input,
       .statement = SizeRead},
      {.name = "directory as standard input",
       .launch = {.source = Source::Directory},
       .output = Exactly(prompt),
       .message = IoError(Errors.reading_a_directory),
       .statement = SizeRead},
      // Standard output fails.
      {.name = "/dev/full at the first statement",
       .launch = {.input = "2\n\n\n", .sink = Sink::DevFull},
       .output = Exactly(""),
       .message = IoError(Errors.device_full),
       .statement = PromptStatement},
      {.name = "pipe without reader at the close stops with exit status 1",
       .launch = {.input = "2\n\n\n", .sink = Sink::BrokenPipe},
       .output = Exactly(""),
       .message = IoError(Errors.pipe_without_reader),
       .statement = Close},
      {.name = "pipe without reader within the first printout stops with exit status 1",
       .launch = {.input = "100\n\n\n", .sink = Sink::BrokenPipe},
       .output = Exactly(""),
       .message = IoError(Errors.pipe_without_reader),
       .statement = Cell},
      // With standard error closed as well, the diagnostic goes nowhere.
      {.name = "/dev/full and no standard error",
       .launch = {.input = "2\n", .sink = Sink::DevFull, .close_standard_error = true},
       .output = Exactly(""),
       .message = "",
       .statement = ""},
      // The diagnostic names the program file as it is called now.
      {.name = "renamed program file",
       .launch = {.input = "", .program = CopyOfProgram("renamed-program")},
       .output = Exactly(prompt),
       .message = end_of_input,
       .statement = SizeRead,
       .module = "renamed-program"},
  };
  if (UnderWine) {
    // Windows names files in UTF-16; the single-byte diagnostic shows a '?' for each
    // character beyond ASCII, also for one that takes a surrogate pair.
    rows.push_back({.name = "program file named beyond ASCII",
                    .launch = {.input = "", .program = CopyOfProgram("p\u0159ejmenovan\u00fd.exe")},
                    .output = Exactly(prompt),
                    .message = end_of_input,
                    .statement = SizeRead,
                    .module = "p?ejmenovan?.exe"});
    rows.push_back({.name = "program file named beyond the 16-bit characters",
                    .launch = {.input = "", .program = CopyOfProgram("a\U0001F600b.exe")},
                    .output = Exactly(prompt),
                    .message = end_of_input,
                    .statement = SizeRead,
                    .module = "a?b.exe"});
  } else {
    // Wine gives a program a handle of its own for a closed descriptor, so there the program
    // never lacks a standard handle.
    rows.push_back({.name = "closed standard input cannot be opened",
                    .launch = {.source = Source::Closed},
                    .output = Exactly(prompt),
                    .message = IoError(104),
                    .statement = SizeRead});
    rows.push_back({.name = "closed standard output cannot be opened",
                    .launch = {.input = "2\n\n\n", .sink = Sink::Closed},
                    .output = Exactly(""),
                    .message = IoError(105),
                    .statement = PromptStatement});
    // The read at a pause fails: both pauses are one statement, that of the printout's end.
    const int connection_reset = 104;  // ECONNRESET
    rows.push_back({.name = "read failed at the first pause",
                    .launch = {.input = "2\n", .source = Source::ResetSocket},
                    .output = {.start = prompt,
                               .size = prompt.size() + PrintoutSize(FirstTitle, 2),
                               .printout = 2},
                    .message = IoError(connection_reset),
                    .statement = Pause});
    rows.push_back({.name = "read failed at the second pause",
                    .launch = {.input = "2\n\n", .source = Source::ResetSocket},
                    .output = {.start = prompt,
                               .size = prompt.size() + PrintoutSize(FirstTitle, 2) +
                                       PrintoutSize(SecondTitle, 2)},
                    .message = IoError(connection_reset),
                    .statement = Pause});
    // Under Wine the limit would bind a Wine server too, should a limited run start one; that
    // server then fails to save its registry and ends, taking the run with it.
    std::vector<FailureCase> files = FilesThatCannotGrow();
    rows.insert(rows.end(), files.begin(), files.end());
  }
  return rows;
}

// The runs to files that cannot grow stop where their names say: each limit's block ends within
// a cell, those cells include one in the last column and one in the first, and a line end
// fills a block.
TEST(FileSizeLimitTest, TheLimitsFallWhereTheRowsSay) {
  std::set<std::size_t> columns;
  for (int block : FileLimitBlocks()) {
    EXPECT_NE(ColumnCutBy(block), 0u) << "block " << block << " ends before " << PlaceAfter(block);
    columns.insert(ColumnCutBy(block));
  }
  EXPECT_TRUE(columns.contains(100)) << "no block ends within a cell in the last column";
  EXPECT_TRUE(columns.contains(1)) << "no block ends within a cell in the first column";
  EXPECT_NE(RowFillingABlock(), 0u) << "no line end in the second printout fills a block";
}

// The table is built once for all tests, since its rows make copies of the program.
class ConsoleFailureTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { rows = FailureCases(); }

  static void TearDownTestSuite() {
    for (const FailureCase& row : rows) {
      if (!row.launch.program.empty())
        RemoveCopyOfProgram(row.launch.program);
    }
    rows.clear();
  }

  static inline std::vector<FailureCase> rows;
};

TEST_F(ConsoleFailureTest, EveryFailureStopsTheRunWithExitStatus1AndTheDiagnostic) {
  for (const FailureCase& row : rows) {
    SCOPED_TRACE(row.name);
    ProcessResult outcome = RunToEnd(row.launch);
    EXPECT_TRUE(outcome.output.starts_with(row.output.start)) << outcome.output;
    if (row.output.printout != 0) {
      std::string_view rest = std::string_view(outcome.output).substr(row.output.start.size());
      EXPECT_TRUE(StartsAPrintout(rest, FirstTitle, row.output.printout)) << outcome.output;
    }
    EXPECT_EQ(outcome.output.size(), row.output.size);
    if (row.launch.close_standard_error) {
      EXPECT_EQ(outcome.exit_status, 1);
      EXPECT_EQ(outcome.signal, 0);
      EXPECT_EQ(outcome.error, "");
    } else {
      ExpectStopped(outcome, row.message, row.module);
    }
  }
}

// The address locates the failing statement in the program's image: the same statement gives
// the same address in every run, wherever the image is loaded and wherever in the output the
// failure falls; different statements give different addresses, and each lies within the
// program file.
TEST_F(ConsoleFailureTest, EachFailingStatementHasOneAddressOfItsOwn) {
  std::map<std::string, std::string> address_of_statement, statement_at_address;
  for (const FailureCase& row : rows) {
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
}

}  // namespace
}  // namespace testing_support
