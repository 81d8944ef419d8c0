// A linear congruential generator over one process-wide 32-bit seed.
#ifndef TRANSPOSE_MATRIX_NUMBER_GENERATOR_H_
#define TRANSPOSE_MATRIX_NUMBER_GENERATOR_H_

#include <cstdint>

namespace matrix {

void SeedGenerator(std::uint32_t seed);

// Seeds from the high-resolution counter, or from the millisecond tick when the counter
// cannot be read.
void SeedFromClock();

// Advances the seed and returns a value in 0..range - 1.
std::uint32_t DrawBelow(std::uint32_t range);

}  // namespace matrix

#endif  // TRANSPOSE_MATRIX_NUMBER_GENERATOR_H_
