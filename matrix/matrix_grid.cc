/*
 * Both fills end in FillFromGenerator, which takes one draw per cell, so the seed settles the
 * whole block.
 */
#include "matrix/matrix_grid.h"

#include <utility>

#include "matrix/number_generator.h"

namespace matrix {

void FillRandom(MatrixGrid& grid, std::int32_t rows, std::int32_t columns) {
  SeedFromClock();
  FillFromGenerator(grid, rows, columns);
}

void FillFromGenerator(MatrixGrid& grid, std::int32_t rows, std::int32_t columns) {
  for (std::int32_t r = 1; r <= rows; ++r) {
    for (std::int32_t c = 1; c <= columns; ++c) {
      // DrawBelow(50) gives 0..49, shifted here to 1..50.
      Cell(grid, r, c) =
          static_cast<std::int32_t>(DrawBelow(LargestFill - SmallestFill + 1)) + SmallestFill;
    }
  }
}

void TransposeInPlace(MatrixGrid& grid, std::int32_t n) {
  for (std::int32_t i = 1; i < n; ++i) {
    // Starting j at 1 would swap each pair twice and undo the transpose.
    for (std::int32_t j = i + 1; j <= n; ++j) {
      std::swap(Cell(grid, i, j), Cell(grid, j, i));
    }
  }
}

}  // namespace matrix
