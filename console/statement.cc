/*
 * Ends statements and, when a failure is pending, the run. The public ends read their own return
 * address and hand it down through the helpers to the diagnostic, which thus names the statement
 * and not a helper. Buffered output goes out before the check, so a failed write-out counts
 * against the statement that is ending.
 */
#include "console/statement.h"

#include "console/diagnostic.h"
#include "console/input_stream.h"
#include "console/output_stream.h"
#include "platform/platform.h"

namespace console {

namespace {

void WriteDiagnostic(Failure failure, const void* statement) {
  platform::Handle error = platform::StandardHandle(platform::StandardStream::Error);
  if (error == platform::NoHandle)
    return;
  char module[256];
  platform::ModuleName(module, sizeof module);
  char text[512];
  std::size_t length =
      FormatDiagnostic(text, sizeof text, module, platform::ImageOffset(statement), failure);
  // Nothing is left to report a failure of standard error to.
  WriteAll(error, text, length);
}

// Leaves both streams unopened and nothing pending.
void CloseBothStreams() {
  CloseOutput();
  CloseInput();
  TakeFailure();
}

[[noreturn]] void StopRun(Failure failure, const void* statement) {
  // The failure was taken before this, so one left by this write-out cannot replace it in the
  // diagnostic; CloseBothStreams discards it.
  WriteOutBuffered();
  WriteDiagnostic(failure, statement);
  CloseBothStreams();
  platform::ExitProcess(1);
}

void CheckStatementAt(const void* statement) {
  if (FailurePending())
    StopRun(TakeFailure(), statement);
}

void EndStatementAt(const void* statement) {
  if (OutputPerStatement())
    WriteOutBuffered();
  CheckStatementAt(statement);
}

}  // namespace

// Kept out of line, for one address per statement (statement.h).

[[gnu::noinline]] void EndStatementWithWork() {
  EndStatementAt(__builtin_return_address(0));
}

[[gnu::noinline]] void EndLine() {
  WriteText(LineEnd);
  EndStatementAt(__builtin_return_address(0));
}

[[gnu::noinline]] void CheckStatement() {
  CheckStatementAt(__builtin_return_address(0));
}

[[gnu::noinline]] void StopIfNoEntryCanFollow(Failure failure) {
  // Tested before the end of input, so a failure that stops the run is reported as itself when
  // both hold.
  if (StopsTheRun(failure))
    StopRun(failure, __builtin_return_address(0));
  if (MetEndOfInput())
    StopRun(ReadBeyondEndOfFile, __builtin_return_address(0));
}

[[gnu::noinline]] void CloseStreams() {
  WriteOutBuffered();
  // Must come before the closing, which discards a pending failure.
  CheckStatementAt(__builtin_return_address(0));
  CloseBothStreams();
}

}  // namespace console
