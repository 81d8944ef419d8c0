// How the built program ends when its console fails: the diagnostic on standard error and
// exit status 1, never a hang, a silent success or death by a signal; and the diagnostic's
// address, which names the failing statement.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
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
const SystemErrors Errors = UnderWine()
                                ? SystemErrors{.reading_a_directory = 1,    // invalid function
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

// Where the first byte after the output block `block`, counted from 1, falls in a run,
// counted from the start of the first printout's rows; nothing when the block ends before
// them.
std::optional<std::size_t> OffsetAfter(int block) {
  std::size_t rows = Prompt.size() + Heading(FirstTitle).size();
  std::size_t end = static_cast<std::size_t>(block) * OutputBlockSize;
  if (end < rows)
    return std::nullopt;
  return end - rows;
}

// Whether the output block `block` of a run of size n ends within the first printout's rows.
bool EndsInTheFirstRows(int block, int n) {
  std::optional<std::size_t> offset = OffsetAfter(block);
  return offset && *offset < static_cast<std::size_t>(n) * RowSize(n);
}

// How many bytes of the cell whose bytes straddle the end of the output block `block` come
// before that end, in a run of size n; 0 when the block ends between two cells, in a line end
// or outside the rows.
std::size_t BytesOfTheCutCell(int block, int n) {
  if (!EndsInTheFirstRows(block, n))
    return 0;
  std::size_t in_row = *OffsetAfter(block) % RowSize(n);
  return in_row < static_cast<std::size_t>(n) * CellSize ? in_row % CellSize : 0;
}

// The column of that cell; 0 when no cell is cut.
std::size_t ColumnCutBy(int block, int n) {
  if (BytesOfTheCutCell(block, n) == 0)
    return 0;
  return *OffsetAfter(block) % RowSize(n) / CellSize + 1;
}

// The place of the first byte after the output block `block` in a run of size n.
std::string PlaceAfter(int block, int n) {
  if (!EndsInTheFirstRows(block, n))
    return "a place before or after the first printout's rows";
  return PlaceInRows(*OffsetAfter(block), n) + " of size " + std::to_string(n);
}

// An output block after which a file of a run may not grow, found by what its end cuts.
struct LimitBlock {
  std::string cut;  // what the block's end cuts
  int size = 0;     // the run's size
  int block = 0;    // counted from 1; 0 when no run of size 1 to LargestSize has one
};

// The first `count` blocks, largest runs first, whose ends fall within the first printout's
// rows where `cuts` holds; a block of 0 when there is none.
std::vector<LimitBlock> FirstBlocksThat(const std::string& cut, int count,
                                        bool (*cuts)(int block, int n)) {
  std::vector<LimitBlock> found;
  for (int n = LargestSize; n >= 1 && static_cast<int>(found.size()) < count; --n) {
    for (int block = 1; EndsInTheFirstRows(block, n) || !OffsetAfter(block); ++block) {
      if (static_cast<int>(found.size()) < count && OffsetAfter(block) && cuts(block, n))
        found.push_back({cut, n, block});
    }
  }
  if (found.empty())
    found.push_back({cut});
  return found;
}

// The output blocks after which a file of a run may not grow: the first three whose ends cut a
// cell after its first byte and the first three after all its bytes but one, and the first
// whose ends cut a cell in the last column and in the first. Found from the model, so that
// they exist for any block size, texts and largest size where they can.
std::vector<LimitBlock> FileLimitBlocks() {
  std::vector<LimitBlock> blocks;
  auto add = [&](const std::string& cut, int count, bool (*cuts)(int, int)) {
    for (const LimitBlock& found : FirstBlocksThat(cut, count, cuts)) {
      bool known = std::ranges::any_of(blocks, [&](const LimitBlock& other) {
        return found.block != 0 && other.size == found.size && other.block == found.block;
      });
      if (!known)
        blocks.push_back(found);
    }
  };
  add("a cell after its first byte", 3,
      [](int block, int n) { return BytesOfTheCutCell(block, n) == 1; });
  add("a cell before its last byte", 3,
      [](int block, int n) { return BytesOfTheCutCell(block, n) == CellSize - 1; });
  add("a cell in the last column", 1,
      [](int block, int n) { return ColumnCutBy(block, n) == static_cast<std::size_t>(n); });
  add("a cell in the first column", 1, [](int block, int n) { return ColumnCutBy(block, n) == 1; });
  return blocks;
}

// Where the rows of the second printout of a run of size n start in its output.
std::size_t SecondPrintoutRows(int n) {
  return Prompt.size() + PrintoutSize(FirstTitle, n) + Heading(SecondTitle).size();
}

// A row of the second printout whose line end fills an output block exactly.
struct RowFillingABlock {
  int size = 0;  // the run's size; 0 when no run of size 1 to LargestSize has such a row
  int row = 0;   // counted from 1, not the last
};

// The first such row, largest runs first.
RowFillingABlock FirstRowFillingABlock() {
  for (int n = LargestSize; n >= 1; --n) {
    for (int row = 1; row < n; ++row) {
      if ((SecondPrintoutRows(n) + static_cast<std::size_t>(row) * RowSize(n)) % OutputBlockSize ==
          0)
        return {n, row};
    }
  }
  return {};
}

// Runs to a regular file that may grow only to a limit halfway into a block. The output goes
// out in whole blocks: the block that crosses the limit is written in part, and the write of
// its rest fails, in the cell whose bytes straddle that block's end. SIGXFSZ is left at its
// default, which would kill a program that did not ignore it.
std::vector<FailureCase> FilesThatCannotGrow() {
  const int too_large = 27;  // EFBIG
  std::vector<FailureCase> rows;
  for (const LimitBlock& found : FileLimitBlocks()) {
    if (found.block == 0)
      continue;
    std::size_t limit =
        static_cast<std::size_t>(found.block - 1) * OutputBlockSize + OutputBlockSize / 2;
    rows.push_back({.name = "file size limit reached at " + PlaceAfter(found.block, found.size),
                    .launch = {.input = std::to_string(found.size) + "\n\n\n",
                               .sink = Sink::File,
                               .file_size_limit = limit},
                    .output = {.start = std::string(Prompt), .size = limit, .printout = found.size},
                    .message = IoError(too_large),
                    .statement = Cell});
  }
  // A row's line end in the second printout fills a block. That block goes out only when the
  // next byte does not fit, so the failure is that of the next row's first cell.
  RowFillingABlock filling = FirstRowFillingABlock();
  if (filling.size == 0)
    return rows;
  std::size_t rows_before = static_cast<std::size_t>(filling.row) * RowSize(filling.size);
  std::size_t limit = SecondPrintoutRows(filling.size) + rows_before - OutputBlockSize / 2;
  rows.push_back({.name = "file size limit reached at " + PlaceInRows(rows_before, filling.size) +
                          " of the second printout of size " + std::to_string(filling.size) +
                          ", after a full block",
                  .launch = {.input = std::to_string(filling.size) + "\n\n\n",
                             .sink = Sink::File,
                             .file_size_limit = limit},
                  .output = {.start = std::string(Prompt) + Heading(FirstTitle), .size = limit},
                  .message = IoError(too_large),
                  .statement = Cell});
  return rows;
}

std::vector<FailureCase> FailureCases() {
  const std::string prompt(Prompt), again = Rejection() + prompt;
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
       .launch = {.input = "0\n" + std::to_string(LargestSize + 1) + "\r\n",
                  .source = Source::File},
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
       .launch = {.input = std::to_string(LargestSize) + "\n\n\n", .sink = Sink::BrokenPipe},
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
  if (UnderWine()) {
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
                    .message = IoError(InputNotOpen),
                    .statement = SizeRead});
    rows.push_back({.name = "closed standard output cannot be opened",
                    .launch = {.input = "2\n\n\n", .sink = Sink::Closed},
                    .output = Exactly(""),
                    .message = IoError(OutputNotOpen),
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
// a cell, and a block ends with a line end. A case that no run of size 1 to
// LargestSize has with this block size and these texts is named, and the test skipped.
TEST(FileSizeLimitTest, TheLimitsFallWhereTheRowsSay) {
  std::string missing;
  for (const LimitBlock& found : FileLimitBlocks()) {
    if (found.block == 0) {
      missing += "; no block ends within " + found.cut;
      continue;
    }
    std::string place = PlaceAfter(found.block, found.size);
    EXPECT_NE(ColumnCutBy(found.block, found.size), 0u) << "the block ends before " << place;
    EXPECT_NE(place.find(", column "), std::string::npos) << "the block ends before " << place;
  }
  RowFillingABlock filling = FirstRowFillingABlock();
  if (filling.size == 0) {
    missing += "; no line end in the second printout fills a block";
  } else {
    std::size_t rows_before = static_cast<std::size_t>(filling.row) * RowSize(filling.size);
    EXPECT_EQ(PlaceInRows(rows_before - 1, filling.size),
              "line end of row " + std::to_string(filling.row));
  }
  if (!missing.empty())
    GTEST_SKIP() << "with blocks of " << OutputBlockSize
                 << " bytes and these texts:" << missing.substr(1);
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
