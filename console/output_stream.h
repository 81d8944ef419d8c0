// The output stream on standard output. Writes collect in a 128-byte buffer that goes to the
// system when it is full, when a statement ends on a console, and when the stream closes.
#ifndef TRANSPOSE_CONSOLE_OUTPUT_STREAM_H_
#define TRANSPOSE_CONSOLE_OUTPUT_STREAM_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/failure.h"
#include "platform/platform.h"

namespace console {

void WriteText(std::string_view text);

// The value in decimal, right-aligned in a field of `width` characters.
void WriteField(std::int32_t value, std::int32_t width);

void WriteCharacter(char character);

// Writes a line end (carriage return, line feed), then ends the statement.
void EndLine();

// Whether every statement is written out at its end, as on a console; fixed when the stream
// opens.
extern bool OutputPerStatement;

// The end of a statement that has something to do: on a console the buffered bytes go out
// now; then the check. Called from the statement itself, so that its return address locates
// the statement for the diagnostic.
void EndStatementWithWork();

// Ends a write statement. Every cell of a printout ends one, nearly always with nothing to do,
// which is told right here in the statement without a call.
[[gnu::always_inline]] inline void EndStatement() {
  if (OutputPerStatement || FailurePending())
    EndStatementWithWork();
}

// Ends the run's console traffic: writes out what is still buffered, then the check; the
// streams are unopened afterwards.
void CloseStreams();

// Returns both streams to unopened with no failure pending, as the end of a run leaves them:
// the next use opens them anew. Whatever is still buffered is dropped, so write it out first.
void ReturnStreamsToUnopened();

// Writes out what is buffered; false when that failed, and the failure is left pending.
bool WriteOutBuffered();

// Hands all of `data` to the system, however many writes it takes; the error code of the
// write that failed, or 0.
std::int32_t WriteAll(platform::Handle handle, const char* data, std::size_t size);

}  // namespace console

#endif  // TRANSPOSE_CONSOLE_OUTPUT_STREAM_H_
