/*
 * Renders the text a run should write and reads grids and diagnostics back out of captured text.
 * Both directions rest on one fixed layout: a heading, then rows of equally wide cells closed by a
 * line end, so a cell's offset is plain arithmetic. Checks read numbers by position, render them
 * again and compare bytes, which catches faults in spacing or separators that the reading
 * overlooks. Nothing is cached; the line end is asked of ModelledSystem() at each use.
 */
#include "tests/expected_output.h"

#include <cstdio>
#include <cstdlib>

namespace testing_support {

namespace {

std::string Cell(int value) {
  char cell[32];
  // The width is a minimum: a value of more than three characters would lengthen the cell and
  // shift the offsets that the readers compute.
  std::snprintf(cell, sizeof cell, "%*d%c", CellWidth, value, CellSeparator);
  return cell;
}

std::size_t Count(int n) {
  return static_cast<std::size_t>(n);
}

// The grid that the cells after the heading with `title` at the front of `text` show, read by
// their fixed positions; a cell that the text holds in part or not at all reads as 0.
Grid CellsShownAt(std::string_view text, std::string_view title, int n) {
  std::size_t heading = Heading(title).size();
  Grid grid(Count(n), std::vector<int>(Count(n)));
  for (std::size_t r = 0; r < grid.size(); ++r) {
    for (std::size_t c = 0; c < grid.size(); ++c) {
      // For n = 2 and title "A", the heading takes 10 bytes and a row 2 * 4 + 2 = 10, so the last
      // cell starts at 10 + 10 + 4 = 24.
      std::size_t at = heading + r * RowSize(n) + c * CellSize;
      if (at + CellWidth <= text.size())
        grid[r][c] = std::atoi(std::string(text.substr(at, CellWidth)).c_str());
    }
  }
  return grid;
}

// How much of a printout that is cut off after `size` bytes holds whole cells: all of it but
// the bytes of a cell that is cut in two.
std::size_t WholeCellsIn(std::size_t size, std::string_view title, int n) {
  std::size_t heading = Heading(title).size();
  if (size <= heading)
    return size;
  std::size_t in_row = (size - heading) % RowSize(n);
  std::size_t cells = Count(n) * CellSize;
  // With n = 2 and a 10-byte heading, 16 bytes end two bytes into a cell and give 14; 19 bytes end
  // inside the line end and stay 19, so that half is still compared.
  return in_row < cells ? size - in_row % CellSize : size;
}

}  // namespace

std::string_view LineEnd() {
  return LineEndOn(ModelledSystem());
}

std::string Rejection() {
  return std::string(RejectionMessage) + std::string(LineEnd());
}

std::string Heading(std::string_view title) {
  return std::string(HeadingStart) + std::string(title) + std::string(LineEnd());
}

std::string Printout(std::string_view title, const Grid& grid) {
  std::string text = Heading(title);
  for (const std::vector<int>& row : grid) {
    for (int value : row)
      text += Cell(value);
    text += LineEnd();
  }
  return text;
}

std::size_t RowSize(int n) {
  return Count(n) * CellSize + LineEnd().size();
}

std::size_t PrintoutSize(std::string_view title, int n) {
  return Heading(title).size() + Count(n) * RowSize(n);
}

std::size_t CompleteRunSize(std::string_view dialogue, int n) {
  std::size_t size = dialogue.size();
  for (std::string_view title : Titles)
    size += PrintoutSize(title, n);
  return size;
}

int SizeWithABlockInEachPrintout() {
  for (int n = 10; n <= LargestSize; ++n) {
    // A stretch of 128 bytes contains a block's end wherever it starts, so the length alone
    // decides. Size 10 gives 430 and 451 bytes.
    if (std::ranges::all_of(Titles, [n](std::string_view title) {
          return PrintoutSize(title, n) >= OutputBlockSize;
        }))
      return n;
  }
  return 0;
}

std::string PlaceInRows(std::size_t offset, int n) {
  std::string row = std::to_string(offset / RowSize(n) + 1);
  std::size_t in_row = offset % RowSize(n);
  if (in_row >= Count(n) * CellSize)
    return "line end of row " + row;
  return "row " + row + ", column " + std::to_string(in_row / CellSize + 1);
}

Grid Transposed(const Grid& grid) {
  // The copy only supplies the shape, so the grid must be square.
  Grid result = grid;
  for (std::size_t r = 0; r < grid.size(); ++r) {
    for (std::size_t c = 0; c < grid.size(); ++c)
      result[c][r] = grid[r][c];
  }
  return result;
}

Grid FillFromSeed(std::uint32_t seed, int n) {
  Grid grid(Count(n), std::vector<int>(Count(n)));
  for (std::vector<int>& row : grid) {
    for (int& cell : row) {
      // The seed advances before each cell, row by row, and wraps modulo 2^32.
      seed = seed * 134775813u + 1u;
      constexpr std::uint64_t values = LargestFill - SmallestFill + 1;
      // The upper half of the 64-bit product scales the seed to 0 to 49. Starting from seed 0, the
      // first two cells are 1 and 2.
      cell = static_cast<int>((std::uint64_t{seed} * values) >> 32) + SmallestFill;
    }
  }
  return grid;
}

std::string OutputAtPause(int pause, std::string_view dialogue, const Grid& grid,
                          std::string_view echo) {
  std::string text(dialogue);
  Grid shown = grid;
  for (int printout = 0; printout < pause; ++printout) {
    // The echo belongs to the pause before this step, so pause 1 has none and the step past the
    // last printout adds only an echo.
    if (printout > 0)
      text += echo;
    if (printout < Printouts) {
      text += Printout(Titles[printout], shown);
      shown = Transposed(shown);
    }
  }
  return text;
}

std::string CompleteRunOutput(std::string_view dialogue, const Grid& grid, std::string_view echo) {
  return OutputAtPause(Printouts + 1, dialogue, grid, echo);
}

Grid GridShownAt(std::string_view text, std::string_view title, int n) {
  if (text.size() < PrintoutSize(title, n))
    return {};
  return CellsShownAt(text, title, n);
}

bool StartsAPrintout(std::string_view text, std::string_view title, int n) {
  std::size_t whole = WholeCellsIn(text.size(), title, n);
  // Cells missing from the text read as 0, but they lie beyond the compared prefix.
  return text.size() <= PrintoutSize(title, n) &&
         Printout(title, CellsShownAt(text, title, n)).starts_with(text.substr(0, whole));
}

std::string IoError(int code) {
  return "I/O error " + std::to_string(code) + ".";
}
// The diagnostic is two lines and an empty one: "Exception EInOutError in module MODULE at
// ADDRESS." and the message.
std::optional<Diagnostic> ParseDiagnostic(std::string_view error) {
  constexpr std::string_view Head = "Exception EInOutError in module ";
  constexpr std::string_view At = " at ";
  constexpr std::size_t AddressDigits = 8;
  const std::string_view line_end = LineEnd();
  const std::string end = std::string(line_end) + std::string(line_end);
  std::size_t first_end = error.find(line_end);
  // The size check keeps the first line end from overlapping the closing two, so the cuts below
  // stay in range; an empty message passes.
  if (!error.starts_with(Head) || first_end == std::string_view::npos ||
      error.size() < first_end + line_end.size() + end.size() || !error.ends_with(end))
    return std::nullopt;
  std::string_view first = error.substr(Head.size(), first_end - Head.size());
  std::string_view message = error.substr(first_end + line_end.size());
  message.remove_suffix(end.size());
  if (first.size() < At.size() + AddressDigits + 1 || !first.ends_with('.') ||
      message.find_first_of(line_end) != std::string_view::npos)
    return std::nullopt;
  // Peeled from the back, so a module name may itself contain " at ".
  first.remove_suffix(1);
  std::string_view address = first.substr(first.size() - AddressDigits);
  first.remove_suffix(AddressDigits);
  if (!first.ends_with(At) || address.find_first_not_of("0123456789ABCDEF") != std::string::npos)
    return std::nullopt;
  first.remove_suffix(At.size());
  return Diagnostic{std::string(first), std::string(address), std::string(message)};
}

}  // namespace testing_support
