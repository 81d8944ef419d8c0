// The run: ask for the size, fill the matrix and print it, transpose it and print it again.
#include <cstdint>

#include "app/dialogue.h"
#include "console/output_stream.h"
#include "matrix/matrix_grid.h"
#include "platform/platform.h"

namespace {

// Static storage for the whole run; the grid starts all zero.
std::int32_t Size = 0;
matrix::MatrixGrid Grid;

}  // namespace

int main() {
  platform::PrepareProcess();
  ReadMatrixSize(Size, "rozmer matice");
  matrix::FillRandom(Grid, Size, Size);
  ListMatrix(Grid, Size, Size, "A");
  matrix::TransposeInPlace(Grid, Size);
  ListMatrix(Grid, Size, Size, "Transponovana matice A");
  console::CloseStreams();
  return 0;
}
