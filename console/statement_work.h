// Whether the end of a statement has work to do: standard output is a console, which gets each
// statement's output at its end, or a failure is pending, which stops the run. The output stream
// and the failure slot each keep their part of it as they change, so that the end of every
// statement, nearly always with nothing to do, asks one thing.
#ifndef TRANSPOSE_CONSOLE_STATEMENT_WORK_H_
#define TRANSPOSE_CONSOLE_STATEMENT_WORK_H_

namespace console {

// Called as the output stream opens and closes.
void NoteOutputPerStatement(bool per_statement);

// Called as a failure is left pending and taken.
void NoteFailurePending(bool pending);

bool StatementEndHasWork();

}  // namespace console

#endif  // TRANSPOSE_CONSOLE_STATEMENT_WORK_H_
