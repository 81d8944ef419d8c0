// Prints the facts of a run that the budget gate (run_benchmarks.py) sizes its runs and its
// budget by, from the tests' model of the run, one "name value" a line, so that the gate keeps
// no copy of them.
#include <cstdio>

#include "tests/expected_output.h"

int main() {
  std::printf("LargestSize %d\n", testing_support::LargestSize);
  std::printf("Printouts %d\n", testing_support::Printouts);
  return 0;
}
