// The matrix grid, of a fixed capacity, and the operations on its leading block.
#ifndef TRANSPOSE_MATRIX_MATRIX_GRID_H_
#define TRANSPOSE_MATRIX_MATRIX_GRID_H_

#include <cstdint>

namespace matrix {

// Rows and columns of a grid, and the largest size a run may use.
constexpr std::int32_t GridCapacity = 100;

// Cells stored row by row with a fixed row length, whatever size is in use. Rows and
// columns are numbered from 1; see Cell.
struct MatrixGrid {
  std::int32_t cells[GridCapacity][GridCapacity];
};

// Cell (row, column), both counted from 1.
inline std::int32_t& Cell(MatrixGrid& grid, std::int32_t row, std::int32_t column) {
  return grid.cells[row - 1][column - 1];
}
inline std::int32_t Cell(const MatrixGrid& grid, std::int32_t row, std::int32_t column) {
  return grid.cells[row - 1][column - 1];
}

// The smallest and the largest number a fill draws.
constexpr std::int32_t SmallestFill = 1;
constexpr std::int32_t LargestFill = 50;

// Seeds the generator from the clock, then fills rows 1..rows, columns 1..columns with
// numbers SmallestFill..LargestFill, row by row. Other cells keep their values.
void FillRandom(MatrixGrid& grid, std::int32_t rows, std::int32_t columns);

// Fills as FillRandom does, continuing from the generator's present seed.
void FillFromGenerator(MatrixGrid& grid, std::int32_t rows, std::int32_t columns);

// Mirrors the leading n x n block across its diagonal, exchanging each pair above the
// diagonal with its partner once.
void TransposeInPlace(MatrixGrid& grid, std::int32_t n);

}  // namespace matrix

#endif  // TRANSPOSE_MATRIX_MATRIX_GRID_H_
