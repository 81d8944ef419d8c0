// What the user sees of a run: the size prompt and the printouts.
#ifndef TRANSPOSE_APP_DIALOGUE_H_
#define TRANSPOSE_APP_DIALOGUE_H_

#include <cstdint>
#include <string_view>

#include "matrix/matrix_grid.h"

namespace app {

// Asks for the size of the matrix, named by `subject`, until an entry in 1..GridCapacity is
// accepted, and stores it in `size`. Stops the run when the input ends or fails before that.
void ReadMatrixSize(std::int32_t& size, std::string_view subject);

// A printout's cell: its value right-aligned in a field of CellWidth characters, which
// WriteCell writes, then CellSeparator, so that every row ends with one.
constexpr std::int32_t CellWidth = 3;
constexpr char CellSeparator = ',';
void WriteCell(std::int32_t value);

// Prints the heading and the leading rows x columns block of the grid, then waits for the
// user to enter a line.
void ListMatrix(const matrix::MatrixGrid& grid, std::int32_t rows, std::int32_t columns,
                std::string_view title);

}  // namespace app

#endif  // TRANSPOSE_APP_DIALOGUE_H_
