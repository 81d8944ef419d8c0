// The entry point: one run, then exit status 0. Arguments are ignored.
#include "app/run.h"

int main() {
  app::Run();
  return 0;
}
