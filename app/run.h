// The run sequence of the program, from the first prompt to the end of its console traffic.
#ifndef TRANSPOSE_APP_RUN_H_
#define TRANSPOSE_APP_RUN_H_

namespace app {

// Asks for the size, fills the matrix and prints it, transposes it and prints it again, then
// closes the console streams. Returns after a complete run; a console failure ends the process
// instead, through platform::ExitProcess. The streams are left unopened either way, so that
// nothing of one run's console state is seen by the next.
void Run();

}  // namespace app

#endif  // TRANSPOSE_APP_RUN_H_
