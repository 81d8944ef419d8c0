// A cache for the ends of statements: whether the end of a statement has work to do, because
// standard output is a console, which gets each statement's output at its end, or because a
// failure is pending, which stops the run. The facts live in the output stream and in the
// failure slot, which each keep their part of the cache as they change, so that the end of every
// statement, nearly always with nothing to do, asks one thing.
#ifndef TRANSPOSE_CONSOLE_STATEMENT_END_CACHE_H_
#define TRANSPOSE_CONSOLE_STATEMENT_END_CACHE_H_

namespace console {

// Kept by the output stream as it opens and closes.
void CacheOutputPerStatement(bool per_statement);

// Kept by the failure slot as a failure is left pending and taken.
void CacheFailurePending(bool pending);

bool CachedStatementEndHasWork();

}  // namespace console

#endif  // TRANSPOSE_CONSOLE_STATEMENT_END_CACHE_H_
