// The floor a whole run of transpose is measured against: it reads its standard input to the
// end and writes as many bytes as a run writes, in the program's blocks (the tests' model
// gives their size), and does nothing else. The byte count is its one argument.
#include <unistd.h>

#include <cstdlib>

#include "tests/expected_output.h"

constexpr long BlockSize = testing_support::OutputBlockSize;

int main(int argc, char** argv) {
  static char block[BlockSize];
  char input[BlockSize];
  long remaining = argc > 1 ? std::atol(argv[1]) : 0;
  while (read(STDIN_FILENO, input, sizeof input) > 0) {
  }
  while (remaining > 0) {
    const long size = remaining < BlockSize ? remaining : BlockSize;
    if (write(STDOUT_FILENO, block, static_cast<std::size_t>(size)) != size)
      return 1;
    remaining -= size;
  }
  return 0;
}
