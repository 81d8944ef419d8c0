#include "console/statement_work.h"

namespace console {

namespace {

// One flag of two parts, each set and cleared by its own source. A single byte, which the end
// of a statement tests in one instruction.
constexpr unsigned OutputPerStatement = 1;
constexpr unsigned FailurePending = 2;

unsigned char StatementWork = 0;

void Note(unsigned part, bool present) {
  StatementWork =
      static_cast<unsigned char>(present ? StatementWork | part : StatementWork & ~part);
}

}  // namespace

void NoteOutputPerStatement(bool per_statement) {
  Note(OutputPerStatement, per_statement);
}

void NoteFailurePending(bool pending) {
  Note(FailurePending, pending);
}

bool StatementEndHasWork() {
  return StatementWork != 0;
}

}  // namespace console
