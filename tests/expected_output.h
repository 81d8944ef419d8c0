// What the program writes, as the tests and the fuzz targets expect it, written independently
// of the program: the dialogue's texts, the printouts' layout and sizes, the fill that a seed
// gives, the whole output of a run in its order, and the diagnostic of a stopped run taken
// apart. Free of any test framework, so that the fuzz targets share it.
#ifndef TRANSPOSE_TESTS_EXPECTED_OUTPUT_H_
#define TRANSPOSE_TESTS_EXPECTED_OUTPUT_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// The systems that the program is built for. One build of the tests models the program of
// either: what differs between them is a function of the system.
enum class System { Linux, Windows };

// The system of the program that the model describes. Each program that uses the model's
// line ends defines it: the tests that run a built program take it from that program's file as
// they run (tests/run_program.cc), those that run the program's code in-process on the stand-in
// platform take the system they were built for (tests/stand_in_platform.cc), and the documents'
// tests the system of the documents' example runs (tests/document_test.cc).
System ModelledSystem();

// The bytes that end a line of the program's output on `system`.
constexpr std::string_view LineEndOn(System system) {
  switch (system) {
    case System::Linux:
      return "\r\n";
    case System::Windows:
      return "\r\n";
  }
  return {};
}

// The line end of the modelled system's program.
std::string_view LineEnd();

// The texts that the program writes in one piece, each once: the prompt's parts, the
// rejection's message, the headings' start and the printouts' titles.
inline constexpr std::string_view PromptParts[] = {"Zadej ", "rozmer matice", ": "};
inline constexpr std::string_view RejectionMessage = "Chyba - znova";
inline constexpr std::string_view HeadingStart = "Matice ";
inline constexpr std::string_view FirstTitle = "A";
inline constexpr std::string_view SecondTitle = "Transponovana matice A";

// The printouts' titles, in the order of the run.
inline constexpr std::string_view Titles[] = {FirstTitle, SecondTitle};
inline constexpr int Printouts = std::size(Titles);

// The texts other than the titles that the program writes in one piece.
inline constexpr std::string_view OtherTexts[] = {PromptParts[0], PromptParts[1], PromptParts[2],
                                                  RejectionMessage, HeadingStart};

// The longest text that the program writes in one piece.
inline constexpr std::size_t LongestText =
    std::max(std::ranges::max(Titles, {}, &std::string_view::size).size(),
             std::ranges::max(OtherTexts, {}, &std::string_view::size).size());

// The bytes of `parts` one after the other, joined as the program is built.
template <std::size_t Size>
struct JoinedText {
  char bytes[Size];
  constexpr explicit JoinedText(std::initializer_list<std::string_view> parts) : bytes{} {
    std::size_t at = 0;
    for (std::string_view part : parts) {
      for (char byte : part)
        bytes[at++] = byte;
    }
  }
  constexpr std::string_view View() const { return {bytes, Size}; }
};

inline constexpr JoinedText<PromptParts[0].size() + PromptParts[1].size() + PromptParts[2].size()>
    PromptText{PromptParts[0], PromptParts[1], PromptParts[2]};

// The size prompt.
inline constexpr std::string_view Prompt = PromptText.View();

// The line that rejects an entry.
std::string Rejection();

// The most characters of an entry that form its token; the rest counts as the next token.
inline constexpr std::size_t MaxTokenLength = 32;

// The most bytes that one read of standard input takes, and what each read asks for: a command
// that shares the program's input reads on after the last whole read, not after the last line
// that the program took.
inline constexpr std::size_t InputBufferSize = 128;

// The sizes that the dialogue accepts: 1 to LargestSize.
inline constexpr int LargestSize = 100;

// The numbers that a fill draws: SmallestFill to LargestFill.
inline constexpr int SmallestFill = 1;
inline constexpr int LargestFill = 50;

// A cell of a printout: the value right-aligned in CellWidth columns, then CellSeparator.
inline constexpr int CellWidth = 3;
inline constexpr char CellSeparator = ',';
inline constexpr std::size_t CellSize = CellWidth + 1;

// Block-wise output goes out in blocks of this many bytes, and the rest at the end of the run.
inline constexpr std::size_t OutputBlockSize = 128;

// How many of the first `size` bytes of the output the whole blocks among them hold.
constexpr std::size_t InWholeBlocks(std::size_t size) {
  return size / OutputBlockSize * OutputBlockSize;
}

using Grid = std::vector<std::vector<int>>;

// The line that opens the printout with `title`.
std::string Heading(std::string_view title);

// The heading and the rows of one printout.
std::string Printout(std::string_view title, const Grid& grid);

// Bytes of one line of a printout of size n, with its line end.
std::size_t RowSize(int n);

// Bytes of the whole printout of size n with `title`.
std::size_t PrintoutSize(std::string_view title, int n);

// Bytes of the output of a complete run of size n after `dialogue`, to a file or a pipe.
std::size_t CompleteRunSize(std::string_view dialogue, int n);

// The smallest size from 10 whose every printout holds a whole output block, so that blocks
// go out during each printout; 0 when even the largest size has none.
int SizeWithABlockInEachPrintout();

// Names the place of the byte at `offset` among the rows of a printout of size n, counted from
// the end of its heading: "row R, column C" of the cell that holds it, or "line end of row R".
std::string PlaceInRows(std::size_t offset, int n);

Grid Transposed(const Grid& grid);

// The n x n grid that the fill gives from `seed`.
Grid FillFromSeed(std::uint32_t seed, int n);

// The output of a complete run as far as it has come when the run waits at pause `pause` (1
// to Printouts), or, for Printouts + 1, at its end: `dialogue` (the prompts and rejections),
// then the printouts, of `grid` and in turn of its transpose, each followed, once the user
// enters a line at its pause, by `echo`: what the console shows of that line.
std::string OutputAtPause(int pause, std::string_view dialogue, const Grid& grid,
                          std::string_view echo = "");

// The whole output of a complete run.
std::string CompleteRunOutput(std::string_view dialogue, const Grid& grid,
                              std::string_view echo = "");

// Reads the n x n grid that a printout with `title` shows at the front of `text`, by the
// cells' fixed positions; empty if the text is too short.
Grid GridShownAt(std::string_view text, std::string_view title, int n);

// Whether `text` is the start of a printout of size n with `title`, cut off anywhere: each
// whole cell laid out as a cell, each line ended where a line ends.
bool StartsAPrintout(std::string_view text, std::string_view title, int n);

// The diagnostic's second line when the input ends before a size is accepted.
inline constexpr std::string_view EndOfInput = "Read beyond end of file.";

// The diagnostic's second line for a failure with a system's error code, and for those of the
// program's own failures that read as a number.
std::string IoError(int code);

// The program's own failure numbers that its diagnostic shows: standard input or standard
// output cannot be opened (the process has no such handle).
inline constexpr int InputNotOpen = 104;
inline constexpr int OutputNotOpen = 105;

// The parts of the diagnostic on standard error.
struct Diagnostic {
  std::string module;   // the program file's name
  std::string address;  // eight upper-case hexadecimal digits
  std::string message;  // the second line
};

// Takes `error` apart; nothing when it is not exactly one diagnostic.
std::optional<Diagnostic> ParseDiagnostic(std::string_view error);

// The most bytes that a run may write to standard output and standard error together before it
// is taken for one that never ends, given the line ends of its input: four times the most that
// a complete run writes, which is a run of the largest size after an entry on every line, and
// one after them, was rejected (under Wine, its console draws a little more). The same cap
// holds for the runs on the stand-in (tests/in_process_run.h).
inline std::size_t OutputCap(std::size_t line_ends) {
  constexpr std::size_t Margin = 4;
  const std::size_t asked_again = Rejection().size() + Prompt.size();
  return Margin * (CompleteRunSize(Prompt, LargestSize) + (line_ends + 1) * asked_again);
}

// The line ends in `text` as OutputCap counts them: a line feed or a carriage return, which is
// how Enter reaches a console.
inline std::size_t LineEndsIn(std::string_view text) {
  std::size_t count = 0;
  for (char character : text)
    count += character == '\n' || character == '\r';
  return count;
}

}  // namespace testing_support

#endif  // TRANSPOSE_TESTS_EXPECTED_OUTPUT_H_
