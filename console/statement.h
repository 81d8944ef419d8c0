// The ends of statements, which check for a failure and stop the run when one is pending: the
// output goes out, the diagnostic goes to standard error, the streams close, and the process
// exits with status 1. The diagnostic names the failing statement by the code address that its
// end returns to.
#ifndef TRANSPOSE_CONSOLE_STATEMENT_H_
#define TRANSPOSE_CONSOLE_STATEMENT_H_

#include "console/failure.h"
#include "console/output_stream.h"

namespace console {

// Ends a statement that has something to do: on a console its output goes out now; then the
// check.
void EndStatementWithWork();

// Ends a write statement. Every cell of a printout ends one, and nearly always there is nothing
// to do, which is told here in the statement without a call.
[[gnu::always_inline]] inline void EndStatement() {
  if (OutputPerStatement() || FailurePending()) [[unlikely]]
    EndStatementWithWork();
}

// Writes a line end (carriage return, line feed), then ends the statement.
void EndLine();

// Ends a statement that wrote nothing, such as the pause's read.
void CheckStatement();

// Ends the run's console traffic: writes out what is buffered, checks that, and closes both
// streams. They are then as at the start of a process, which only the tests that run the
// program in-process more than once make use of.
void CloseStreams();

}  // namespace console

#endif  // TRANSPOSE_CONSOLE_STATEMENT_H_
