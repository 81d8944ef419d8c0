#include "console/input_stream.h"

#include <cstddef>
#include <string_view>

#include "console/failure.h"
#include "console/number_syntax.h"
#include "platform/platform.h"

namespace console {

namespace {

// Stands in the buffer once the input has ended, so that it stays ended.
constexpr char EndOfInputMark = 26;
// What peeking returns at the end of input, and when a read failed.
constexpr int EndOfInput = -1;
constexpr int ReadFailed = -2;

struct InputStream {
  bool open;
  bool met_end;  // a read has met the end of input, which is final
  platform::Handle handle;
  std::size_t position;
  std::size_t fill;
  char buffer[InputBufferSize];
};

InputStream Input;

// Opens the stream on its first read, and again on each read after opening failed; false when
// it cannot be opened, which leaves InputNotOpen pending.
bool TryToOpen() {
  if (Input.open)
    return true;
  platform::Handle handle = platform::StandardHandle(platform::StandardStream::Input);
  if (handle == platform::NoHandle) {
    SetFailure(InputNotOpen);
    return false;
  }
  Input.open = true;
  Input.handle = handle;
  return true;
}

// Refills the empty buffer with one read. A failed read leaves its error pending and meets
// the end of input this once, and false; the next peek reads again.
bool TryToRefill() {
  if (!TryToOpen())
    return false;
  platform::Transfer read = platform::ReadSome(Input.handle, Input.buffer, InputBufferSize);
  if (read.error != 0) {
    SetFailure(SystemError(read.error));
    return false;
  }
  Input.position = 0;
  Input.fill = read.bytes;
  if (read.bytes == 0) {
    Input.buffer[0] = EndOfInputMark;
    Input.fill = 1;
  }
  return true;
}

// The next character's code (0..255) without consuming it, EndOfInput, or ReadFailed with the
// read's failure pending.
int Peek() {
  if (Input.position == Input.fill && !TryToRefill())
    return ReadFailed;
  unsigned char byte = static_cast<unsigned char>(Input.buffer[Input.position]);
  if (byte != EndOfInputMark)
    return byte;
  Input.met_end = true;
  return EndOfInput;
}

void Consume() {
  ++Input.position;
}

// Blanks, tabs, line ends and the other control characters separate tokens.
bool IsSeparator(int character) {
  return character <= ' ';
}

// Skips separators across lines; the first character after them, still unread.
int SkipSeparators() {
  int character;
  while ((character = Peek()) >= 0 && IsSeparator(character))
    Consume();
  return character;
}

// Takes up to MaxTokenLength characters into `token`, up to the next separator; returns how many,
// and in `last` what stopped it.
std::size_t TakeToken(char (&token)[MaxTokenLength], int& last) {
  std::size_t length = 0;
  while (length < MaxTokenLength && (last = Peek()) >= 0 && !IsSeparator(last)) {
    token[length++] = static_cast<char>(last);
    Consume();
  }
  return length;
}

}  // namespace

std::int32_t ReadIntegerToken() {
  int character = SkipSeparators();
  if (character < 0)
    return 0;
  char token[MaxTokenLength];
  std::size_t length = TakeToken(token, character);
  // A token that a failed read cut short is not what was entered; judging it would replace the
  // read's failure with InvalidNumericInput and hide it.
  if (character == ReadFailed)
    return 0;
  std::int32_t value;
  if (!ParseInteger({token, length}, value)) {
    SetFailure(InvalidNumericInput);
    return 0;
  }
  return value;
}

void SkipLine() {
  // A carriage return ends a line only together with the line feed or the end of input that
  // follows it, so reading up to the line feed is all there is to it.
  for (int character; (character = Peek()) >= 0;) {
    Consume();
    if (character == '\n')
      return;
  }
}

bool MetEndOfInput() {
  return Input.met_end;
}

void CloseInput() {
  Input = InputStream{};
}

}  // namespace console
