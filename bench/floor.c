/* The floor a whole run of transpose is measured against: it reads its standard input to the
   end and writes as many bytes as a run writes, in the same 128-byte blocks, and does nothing
   else. The byte count is its one argument. */
#include <stdlib.h>
#include <unistd.h>

enum { BlockSize = 128 };

int main(int argc, char** argv) {
  static char block[BlockSize];
  char input[BlockSize];
  long remaining = argc > 1 ? atol(argv[1]) : 0;
  while (read(STDIN_FILENO, input, sizeof input) > 0) {
  }
  while (remaining > 0) {
    long size = remaining < BlockSize ? remaining : BlockSize;
    if (write(STDOUT_FILENO, block, (size_t)size) != size)
      return 1;
    remaining -= size;
  }
  return 0;
}
