#include "console/statement_end_cache.h"

namespace console {

namespace {

// One flag of two parts, each set and cleared by the module it caches. A single byte, which the
// end of a statement tests in one instruction.
constexpr unsigned OutputPerStatement = 1;
constexpr unsigned FailurePending = 2;

unsigned char StatementEndCache = 0;

void Cache(unsigned part, bool present) {
  StatementEndCache =
      static_cast<unsigned char>(present ? StatementEndCache | part : StatementEndCache & ~part);
}

}  // namespace

void CacheOutputPerStatement(bool per_statement) {
  Cache(OutputPerStatement, per_statement);
}

void CacheFailurePending(bool pending) {
  Cache(FailurePending, pending);
}

bool CachedStatementEndHasWork() {
  return StatementEndCache != 0;
}

}  // namespace console
