// The output stream on standard output. Writes collect in a buffer of OutputBlockSize bytes, which
// goes to the system when a byte does not fit into it, at the end of each statement where the
// output goes per statement (OutputPerStatement), and at the end of the run. A write that fails
// leaves its failure pending.
#ifndef TRANSPOSE_CONSOLE_OUTPUT_STREAM_H_
#define TRANSPOSE_CONSOLE_OUTPUT_STREAM_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/platform.h"

namespace console {

// The size of the stream's buffer: block-wise output goes out in blocks of this many bytes, and
// the rest at the end of the run.
inline constexpr std::size_t OutputBlockSize = 128;

void WriteText(std::string_view text);

// The value in decimal, right-aligned in a field of `width` characters.
void WriteField(std::int32_t value, std::int32_t width);

void WriteCharacter(char character);

// Whether the output goes per statement, each statement's bytes handed to the system at its end,
// rather than block-wise: where standard output is a character device, such as a terminal,
// whose user reads each statement as it ends. A file or a pipe takes block-wise output, the
// fewest writes. Fixed when the stream opens.
bool OutputPerStatement();

// Hands the buffered bytes to the system.
void WriteOutBuffered();

// Closes the stream, dropping what it still buffers: its callers have written that out first.
// The next write opens it anew.
void CloseOutput();

// Hands all of `data` to the system, however many writes it takes; the error code of the
// write that failed, or 0.
std::int32_t WriteAll(platform::Handle handle, const char* data, std::size_t size);

}  // namespace console

#endif  // TRANSPOSE_CONSOLE_OUTPUT_STREAM_H_
