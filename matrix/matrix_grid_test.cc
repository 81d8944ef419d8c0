/*
 * Checks the grid's storage order, its fills and its transpose, partly against literal values and
 * partly against numbers that tell a cell's row and column. The generator's seed outlives a test,
 * so tests that expect known draws set it first. Cells outside the block in use must keep the
 * zeros they started with.
 */
#include "matrix/matrix_grid.h"

#include <gtest/gtest.h>

#include <cstring>

#include "matrix/number_generator.h"
#include "tests/expected_output.h"

namespace matrix {
namespace {

// Each test gets a zeroed grid of its own.
class MatrixGridTest : public ::testing::Test {
 protected:
  MatrixGrid grid{};

  // Whether every cell outside rows 1..n and columns 1..n is zero.
  bool ZeroOutsideBlock(std::int32_t n) const {
    for (std::int32_t r = 1; r <= GridCapacity; ++r) {
      for (std::int32_t c = 1; c <= GridCapacity; ++c) {
        if ((r > n || c > n) && Cell(grid, r, c) != 0)
          return false;
      }
    }
    return true;
  }

  // Gives each cell of the block a value that tells its place: cell (2, 3) holds 2003. Columns end
  // at 100, so no two cells share a value.
  void Number(std::int32_t n) {
    for (std::int32_t r = 1; r <= n; ++r) {
      for (std::int32_t c = 1; c <= n; ++c)
        Cell(grid, r, c) = r * 1000 + c;
    }
  }
};

TEST_F(MatrixGridTest, CellsAreStoredRowByRowWithAFixedRowLength) {
  Cell(grid, 1, 2) = 12;
  Cell(grid, 2, 1) = 21;
  const std::int32_t* first = &Cell(grid, 1, 1);
  EXPECT_EQ(first[1], 12);
  // Cell (2, 1) lies a whole row of 100 cells after cell (1, 1).
  EXPECT_EQ(first[GridCapacity], 21);
  EXPECT_EQ(&Cell(grid, GridCapacity, GridCapacity) - first, GridCapacity * GridCapacity - 1);
}

TEST_F(MatrixGridTest, FillFromSeedZeroGoesRowByRow) {
  SeedGenerator(0);
  FillFromGenerator(grid, 2, 4);
  // The generator's first draws from seed 0, scaled to the fill's range: a fact of its own.
  const std::int32_t expected[2][4] = {{1, 2, 44, 11}, {14, 34, 16, 9}};
  for (std::int32_t r = 1; r <= 2; ++r) {
    for (std::int32_t c = 1; c <= 4; ++c)
      EXPECT_EQ(Cell(grid, r, c), expected[r - 1][c - 1]);
  }
  EXPECT_TRUE(ZeroOutsideBlock(4));
  // The check above takes a square block and so passes over rows 3 and 4 in columns 1..4; this
  // cell shows that the fill stopped after row 2.
  EXPECT_EQ(Cell(grid, 3, 1), 0);
}

TEST_F(MatrixGridTest, FillRandomStaysInRangeAndInsideTheBlock) {
  for (std::int32_t n : {1, 2, 37, GridCapacity}) {
    grid = MatrixGrid{};
    // The clock's seed makes the values unknown, so only their range can be tested.
    FillRandom(grid, n, n);
    bool seen_smallest = false, seen_largest = false;
    for (std::int32_t r = 1; r <= n; ++r) {
      for (std::int32_t c = 1; c <= n; ++c) {
        std::int32_t value = Cell(grid, r, c);
        ASSERT_GE(value, testing_support::SmallestFill);
        ASSERT_LE(value, testing_support::LargestFill);
        seen_smallest |= value == testing_support::SmallestFill;
        seen_largest |= value == testing_support::LargestFill;
      }
    }
    EXPECT_TRUE(ZeroOutsideBlock(n)) << n;
    // A full grid's draws that never hit an end of the range would mean a broken scaling.
    if (n == GridCapacity) {
      // 10000 draws over 50 values give each about 200 times; a 1 x 1 block, with its single draw,
      // cannot show both ends.
      EXPECT_TRUE(seen_smallest && seen_largest);
    }
  }
}

TEST_F(MatrixGridTest, FillOfAnEmptyBlockDrawsNothing) {
  SeedGenerator(0);
  FillFromGenerator(grid, 0, 5);
  FillFromGenerator(grid, 5, -1);
  EXPECT_TRUE(ZeroOutsideBlock(0));
  // Had a fill drawn even once, this would be the second draw, which is 1.
  EXPECT_EQ(DrawBelow(50), 0u);  // still the first draw after seed 0
}

TEST_F(MatrixGridTest, TransposeMirrorsTheBlockAcrossItsDiagonal) {
  for (std::int32_t n : {2, 3, 57, GridCapacity}) {
    grid = MatrixGrid{};
    Number(n);
    const MatrixGrid before = grid;
    TransposeInPlace(grid, n);
    for (std::int32_t r = 1; r <= n; ++r) {
      // For example, cell (1, 2) held 1002 and must now hold 2001.
      for (std::int32_t c = 1; c <= n; ++c)
        ASSERT_EQ(Cell(grid, r, c), c * 1000 + r) << n;
    }
    EXPECT_TRUE(ZeroOutsideBlock(n)) << n;
    TransposeInPlace(grid, n);
    EXPECT_EQ(0, std::memcmp(&before, &grid, sizeof grid)) << "transposing twice restores " << n;
  }
}

TEST_F(MatrixGridTest, TransposeOfOneOrLessChangesNothing) {
  // Distinct values make a swap of any two cells in this block visible.
  Number(3);
  const MatrixGrid before = grid;
  for (std::int32_t n : {1, 0, -3}) {
    TransposeInPlace(grid, n);
    EXPECT_EQ(0, std::memcmp(&before, &grid, sizeof grid)) << n;
  }
}

}  // namespace
}  // namespace matrix
