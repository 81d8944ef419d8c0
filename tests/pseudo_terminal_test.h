// The fixture of the tests that run the program on a pseudo-terminal.
#ifndef TRANSPOSE_TESTS_PSEUDO_TERMINAL_TEST_H_
#define TRANSPOSE_TESTS_PSEUDO_TERMINAL_TEST_H_

#include <gtest/gtest.h>

#include <string>

#include "tests/run_program.h"

namespace testing_support {

// Each test is skipped where the machine has no pseudo-terminal (a build container without
// /dev/pts), its message naming the missing device.
class PseudoTerminalTest : public testing::Test {
 protected:
  void SetUp() override {
    if (std::string missing = NoPseudoTerminal(); !missing.empty())
      GTEST_SKIP() << missing;
  }
};

}  // namespace testing_support

#endif  // TRANSPOSE_TESTS_PSEUDO_TERMINAL_TEST_H_
