// Which clock seeds the fill: the whole program on the stand-in, whose clocks read what the
// test tells them. The high-resolution counter's low 32 bits when it can be read, else the
// millisecond tick count.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/in_process_run.h"
#include "tests/run_checks.h"

namespace {

using testing_support::FillFromSeed;

testing_support::Grid FirstPrintout(const stand_in::RunSetup& setup) {
  return testing_support::ExpectCompleteRun(
      stand_in::AsProcessResult(stand_in::RunWholeProgram(setup)), testing_support::Prompt, 5);
}

TEST(ClockSeedTest, TheCounterSeedsTheFillWhenItCanBeRead) {
  const std::uint64_t counters[] = {0, 0x9ABCDEF0, 0x123456789ABCDEF0, 0xFFFFFFFFFFFFFFFF};
  for (std::uint64_t counter : counters) {
    SCOPED_TRACE(counter);
    EXPECT_EQ(FirstPrintout({.input = "5\n\n\n", .counter = counter, .ticks = 77}),
              FillFromSeed(static_cast<std::uint32_t>(counter), 5));
  }
}

TEST(ClockSeedTest, TheTickCountSeedsTheFillWhenTheCounterCannotBeRead) {
  for (std::uint32_t ticks : {0u, 77u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(ticks);
    EXPECT_EQ(FirstPrintout({.input = "5\n\n\n",
                             .counter = 0x9ABCDEF0,
                             .counter_unreadable = true,
                             .ticks = ticks}),
              FillFromSeed(ticks, 5));
  }
}

}  // namespace
