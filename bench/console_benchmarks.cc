// The console's share of a run: laying out fields, reading number tokens, and a whole
// printout of the largest grid. The stand-in platform layer discards the output.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string_view>

#include "app/dialogue.h"
#include "console/field_layout.h"
#include "console/number_syntax.h"
#include "console/output_stream.h"
#include "matrix/matrix_grid.h"
#include "tests/expected_output.h"

namespace {

using testing_support::FirstTitle;
using testing_support::LargestFill;
using testing_support::LargestSize;
using testing_support::SmallestFill;

void FormatDecimalOfMixedValues(benchmark::State& state) {
  const std::int32_t values[] = {7, 42, -5, 1000, 2147483647, -2147483647 - 1};
  for (auto _ : state) {
    for (std::int32_t value : values)
      benchmark::DoNotOptimize(console::FormatDecimal(value));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(std::size(values)));
}
BENCHMARK(FormatDecimalOfMixedValues);

// The fields of a printout: each number a fill draws in a cell, followed by its separator.
void WriteCellsOfAPrintout(benchmark::State& state) {
  for (auto _ : state) {
    for (std::int32_t value = SmallestFill; value <= LargestFill; ++value) {
      app::WriteCell(value);
      console::WriteCharacter(app::CellSeparator);
    }
  }
  state.SetItemsProcessed(state.iterations() * (LargestFill - SmallestFill + 1));
}
BENCHMARK(WriteCellsOfAPrintout);

void ParseIntegerTokens(benchmark::State& state) {
  const std::string_view tokens[] = {"100", "+7", "$64", "0x0a", "-2147483648", "abc", "5x"};
  for (auto _ : state) {
    for (std::string_view token : tokens) {
      std::int32_t value;
      benchmark::DoNotOptimize(console::ParseInteger(token, value));
      benchmark::DoNotOptimize(value);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(std::size(tokens)));
}
BENCHMARK(ParseIntegerTokens);

// One printout as a run makes it, heading and pause included; the pause meets the end of
// input at once.
void ListMatrixOfTheLargestSize(benchmark::State& state) {
  static matrix::MatrixGrid grid;
  matrix::FillRandom(grid, LargestSize, LargestSize);
  for (auto _ : state)
    app::ListMatrix(grid, LargestSize, LargestSize, FirstTitle.data());
  const auto bytes =
      static_cast<std::int64_t>(testing_support::PrintoutSize(FirstTitle, LargestSize));
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(ListMatrixOfTheLargestSize);

}  // namespace
