// The input stream on standard input: integer tokens and whole lines, read through a buffer of
// InputBufferSize bytes. The end of input is final: a read of zero bytes or a byte 26 (Ctrl+Z) ends
// it, and every read after that meets it again.
#ifndef TRANSPOSE_CONSOLE_INPUT_STREAM_H_
#define TRANSPOSE_CONSOLE_INPUT_STREAM_H_

#include <cstddef>
#include <cstdint>

namespace console {

// The most bytes one read of standard input asks for: the size of the stream's buffer.
inline constexpr std::size_t InputBufferSize = 128;

// The most characters of a token that are converted; the rest stay unread.
inline constexpr std::size_t MaxTokenLength = 32;

// Skips blanks and control characters across lines, then converts the next token of up to
// MaxTokenLength characters. At the end of input the result is 0 with no failure of its own; a
// token that is not a number leaves InvalidNumericInput pending and gives 0.
std::int32_t ReadIntegerToken();

// Discards input through the next line feed, or up to the end of input.
void SkipLine();

// Whether a read has met the end of input, so that no further entry can come.
bool MetEndOfInput();

// Closes the stream, dropping what was read but not taken; the next read opens it anew.
void CloseInput();

}  // namespace console

#endif  // TRANSPOSE_CONSOLE_INPUT_STREAM_H_
