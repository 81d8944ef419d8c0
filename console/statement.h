// The ends of statements, which check for a failure and stop the run when one is pending: the
// output goes out, the diagnostic goes to standard error, the streams close, and the process
// exits with status 1.
//
// One address per statement. The diagnostic names the failing statement by the code address
// that its end returns to, so each statement must end in one call, standing in one place of the
// program and returning into the statement:
// - The ends below that check (EndStatementWithWork, EndLine, CheckStatement,
//   StopIfNoEntryCanFollow, CloseStreams) are kept out of line and read the address they
//   return to. EndStatement, inlined into every cell, calls out from its one place, and only
//   when it has work to do.
// - Copying a statement gives it a second address: unrolling or peeling a loop of statements,
//   or inlining a function that holds statements into two callers. No loop of the dialogue
//   may carry an unroll pragma, and ListMatrix, called for both printouts, is kept out of line.
// - A tail call to an end would return into the caller of the statement's function, an address
//   that several statements share: the app is built with -fno-optimize-sibling-calls.
// - Where the compiler sees a failure being left, it may give that path a call of the end of
//   its own: the output stream opens out of line, so that its failure is not seen.
// ConsoleFailureTest.EachFailingStatementHasOneAddressOfItsOwn checks the built program.
#ifndef TRANSPOSE_CONSOLE_STATEMENT_H_
#define TRANSPOSE_CONSOLE_STATEMENT_H_

#include "console/failure.h"
#include "console/line_end.h"
#include "console/output_stream.h"

namespace console {

// Ends a statement that has something to do: per-statement output (OutputPerStatement) goes out
// now; then the check.
void EndStatementWithWork();

// Ends a write statement. Every cell of a printout ends one, and where the output is block-wise
// and no failure is pending there is nothing to do. Always inlined, so that the call below
// returns into the statement; out of line, every statement would share the return
// address inside EndStatement.
[[gnu::always_inline]] inline void EndStatement() {
  if (OutputPerStatement() || FailurePending()) [[unlikely]]
    EndStatementWithWork();
}

// Writes LineEnd, then ends the statement.
void EndLine();

// Ends a statement that wrote nothing, such as the pause's read.
void CheckStatement();

// Follows the size read, the one unchecked statement, when its entry was rejected: stops the
// run there when `failure`, taken from the read, stops it (StopsTheRun), or when the input has
// ended, since asking again could never be answered. Otherwise the entry is asked for again.
void StopIfNoEntryCanFollow(Failure failure);

// Ends the run's console traffic: writes out what is buffered, checks that, and closes both
// streams. They are then as at the start of a process, which only the tests that run the
// program in-process more than once make use of.
void CloseStreams();

}  // namespace console

#endif  // TRANSPOSE_CONSOLE_STATEMENT_H_
