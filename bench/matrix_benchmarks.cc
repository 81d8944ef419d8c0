// The matrix's share of a run: the fill and the transposition of a 100 x 100 grid.
#include <benchmark/benchmark.h>

#include "matrix/matrix_grid.h"

namespace {

constexpr std::int32_t Size = 100;

matrix::MatrixGrid Grid;

void FillRandom100By100(benchmark::State& state) {
  for (auto _ : state) {
    matrix::FillRandom(Grid, Size, Size);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * Size * Size);
}
BENCHMARK(FillRandom100By100);

void TransposeInPlace100By100(benchmark::State& state) {
  matrix::FillRandom(Grid, Size, Size);
  for (auto _ : state) {
    matrix::TransposeInPlace(Grid, Size);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * Size * (Size - 1) / 2);
}
BENCHMARK(TransposeInPlace100By100);

}  // namespace
