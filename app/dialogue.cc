#include "app/dialogue.h"

#include "console/failure.h"
#include "console/field_layout.h"
#include "console/input_stream.h"
#include "console/output_stream.h"
#include "console/statement.h"

namespace app {

// Before changing a loop here, read the rule of one address per statement in console/statement.h.

namespace {

void WritePrompt(std::string_view subject) {
  console::WriteText("Zadej ");
  console::WriteText(subject);
  console::WriteText(": ");
  console::EndStatement();
}

// The fields of every number a fill draws, laid out once: a printout copies them as they are.
constexpr auto CellFields = console::LaidOutFields<CellWidth, matrix::LargestFill + 1>();

}  // namespace

void WriteCell(std::int32_t value) {
  if (static_cast<std::uint32_t>(value) < CellFields.size()) [[likely]] {
    console::WriteText({CellFields[static_cast<std::size_t>(value)].characters, CellWidth});
    return;
  }
  console::WriteField(value, CellWidth);
}

void ReadMatrixSize(std::int32_t& size, std::string_view subject) {
  for (;;) {
    WritePrompt(subject);
    // The one unchecked statement: an entry that is not a number is rejected like one out of
    // range, instead of stopping the run.
    size = console::ReadIntegerToken();
    console::SkipLine();
    console::Failure failure = console::TakeFailure();
    if (failure.number == 0 && size >= 1 && size <= matrix::GridCapacity)
      return;

    console::StopIfNoEntryCanFollow(failure);
    console::WriteText("Chyba - znova");
    console::EndLine();
  }
}

[[gnu::noinline]] void ListMatrix(const matrix::MatrixGrid& grid, std::int32_t rows,
                                  std::int32_t columns, std::string_view title) {
  console::WriteText("Matice ");
  console::WriteText(title);
  console::EndLine();
  for (std::int32_t r = 1; r <= rows; ++r) {
    for (std::int32_t c = 1; c <= columns; ++c) {
      WriteCell(matrix::Cell(grid, r, c));
      console::WriteCharacter(CellSeparator);
      console::EndStatement();
    }
    console::EndLine();
  }
  // The pause: any line lets the run go on, and so does the end of input.
  console::SkipLine();
  console::CheckStatement();
}

}  // namespace app
