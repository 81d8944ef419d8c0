// The matrix's share of a run: the fill and the transposition of the largest grid.
#include <benchmark/benchmark.h>

#include "matrix/matrix_grid.h"
#include "tests/expected_output.h"

namespace {

constexpr std::int32_t Size = testing_support::LargestSize;

matrix::MatrixGrid Grid;

void FillRandomOfTheLargestSize(benchmark::State& state) {
  for (auto _ : state) {
    matrix::FillRandom(Grid, Size, Size);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * Size * Size);
}
BENCHMARK(FillRandomOfTheLargestSize);

void TransposeInPlaceOfTheLargestSize(benchmark::State& state) {
  matrix::FillRandom(Grid, Size, Size);
  for (auto _ : state) {
    matrix::TransposeInPlace(Grid, Size);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * Size * (Size - 1) / 2);
}
BENCHMARK(TransposeInPlaceOfTheLargestSize);

}  // namespace
