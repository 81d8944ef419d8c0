#include "app/run.h"

#include <cstdint>

#include "app/dialogue.h"
#include "console/statement.h"
#include "matrix/matrix_grid.h"
#include "platform/platform.h"

namespace app {

namespace {

// Static storage for the whole process: the grid starts all zero in each process. A run made
// in-process after another finds the cells that run left, which is harmless: a run fills the
// block it prints before printing it.
std::int32_t Size = 0;
matrix::MatrixGrid Grid;

}  // namespace

void Run() {
  platform::PrepareProcess();
  ReadMatrixSize(Size, "rozmer matice");
  matrix::FillRandom(Grid, Size, Size);
  ListMatrix(Grid, Size, Size, "A");
  matrix::TransposeInPlace(Grid, Size);
  ListMatrix(Grid, Size, Size, "Transponovana matice A");
  console::CloseStreams();
}

}  // namespace app
