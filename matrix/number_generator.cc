#include "matrix/number_generator.h"

#include "platform/platform.h"

namespace matrix {

namespace {

std::uint32_t NumberGenerator = 0;

constexpr std::uint32_t Multiplier = 0x08088405;  // 134775813

}  // namespace

void SeedGenerator(std::uint32_t seed) {
  NumberGenerator = seed;
}

void SeedFromClock() {
  std::uint64_t count;
  SeedGenerator(platform::ReadPerformanceCounter(count) ? static_cast<std::uint32_t>(count)
                                                        : platform::TickCount());
}

std::uint32_t DrawBelow(std::uint32_t range) {
  NumberGenerator = NumberGenerator * Multiplier + 1;  // unsigned: wraps modulo 2^32
  // The high half of the product scales the seed onto the range without a division. Each value
  // stands for 2^32 / range seeds, rounded up or down, so the draw is nearly uniform.
  return static_cast<std::uint32_t>((std::uint64_t{NumberGenerator} * range) >> 32);
}

}  // namespace matrix
