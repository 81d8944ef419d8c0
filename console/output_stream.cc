#include "console/output_stream.h"

#include <cstring>

#include "console/failure.h"
#include "console/field_layout.h"
#include "console/input_stream.h"

namespace console {

bool OutputPerStatement = false;

namespace {

constexpr std::size_t BufferSize = 128;
// The most bytes a write lays out at once. A piece is laid out in place at the end of the
// buffer, which has this much room past its end for what spills over: once the full buffer
// has been written out, the spilled bytes move to its front.
constexpr std::size_t MaxPiece = 16;

struct OutputStream {
  // The fill level at which the buffer is due to be written out: BufferSize once the stream
  // is open, 0 before, so that the first write takes the long way, which opens the stream.
  std::size_t due;
  platform::Handle handle;
  std::size_t fill;
};

OutputStream Output;
// Apart from the stream's state, so that the compiler sees that laying out a piece leaves the
// state alone.
char OutputBuffer[BufferSize + MaxPiece];

bool IsOpen() {
  return Output.due != 0;
}

// Opens the stream on its first use, and again on each use after opening failed.
bool Opened() {
  if (IsOpen())
    return true;
  platform::Handle handle = platform::StandardHandle(platform::StandardStream::Output);
  platform::FileKind kind =
      handle == platform::NoHandle ? platform::FileKind::Unknown : platform::KindOf(handle);
  if (kind == platform::FileKind::Unknown) {
    if (handle != platform::NoHandle)
      platform::Close(handle);
    SetFailure(OutputNotOpen);
    return false;
  }
  Output.due = BufferSize;
  Output.handle = handle;
  OutputPerStatement = kind == platform::FileKind::CharacterDevice;
  return true;
}

// The rare part of taking in a piece: opening the stream, or writing out the full buffer.
[[gnu::noinline]] bool TakeInWhenDue() {
  if (!Opened()) {
    Output.fill = 0;  // a stream that cannot be opened takes nothing
    return false;
  }
  if (Output.fill < BufferSize)
    return true;
  std::size_t spilled = Output.fill - BufferSize;
  Output.fill = BufferSize;
  // When the write-out fails, the spilled bytes are dropped with the buffer.
  if (!WriteOutBuffered())
    return false;
  // Moving the whole spare room is cheaper than measuring the spill.
  std::memcpy(OutputBuffer, OutputBuffer + BufferSize, MaxPiece);
  Output.fill = spilled;
  return true;
}

// Takes in the piece of `size` bytes just laid out at the end of the buffer. False when it
// was dropped: the stream could not be opened, or writing out the full buffer failed.
bool TakeIn(std::size_t size) {
  Output.fill += size;
  return Output.fill < Output.due || TakeInWhenDue();
}

// Buffers the bytes a piece at a time. When a write-out fails, the bytes not yet taken in are
// dropped with it.
void Put(const char* data, std::size_t size) {
  while (size > 0) {
    std::size_t count = size < MaxPiece ? size : MaxPiece;
    std::memcpy(OutputBuffer + Output.fill, data, count);
    if (!TakeIn(count))
      return;
    data += count;
    size -= count;
  }
}

// A short number, as in every cell of a printout, in a field of two to MaxPiece characters:
// such a field is laid out whole, in one piece.
bool IsShortField(std::int32_t value, std::int32_t width) {
  return value >= 0 && value < ShortNumberLimit && width >= 2 &&
         width <= static_cast<std::int32_t>(MaxPiece);
}

// Any other field: its blanks and its digits are buffered like other bytes.
[[gnu::noinline]] void PutField(std::int32_t value, std::int32_t width) {
  static constexpr char Blanks[MaxPiece + 1] = "                ";
  DecimalText text = FormatDecimal(value);
  for (std::int32_t padding = FieldPadding(text.length, width); padding > 0;
       padding -= static_cast<std::int32_t>(MaxPiece)) {
    Put(Blanks, static_cast<std::size_t>(padding) < MaxPiece ? static_cast<std::size_t>(padding)
                                                             : MaxPiece);
  }
  Put(text.characters, static_cast<std::size_t>(text.length));
}

void EndStatementAt(const void* statement) {
  if (OutputPerStatement)
    WriteOutBuffered();
  CheckStatementAt(statement);
}

}  // namespace

std::int32_t WriteAll(platform::Handle handle, const char* data, std::size_t size) {
  while (size > 0) {
    platform::Transfer written = platform::WriteSome(handle, data, size);
    if (written.error != 0)
      return written.error;
    data += written.bytes;
    size -= written.bytes;
  }
  return 0;
}

bool WriteOutBuffered() {
  if (!IsOpen() || Output.fill == 0)
    return true;
  std::int32_t error = WriteAll(Output.handle, OutputBuffer, Output.fill);
  // Bytes whose write failed are dropped, not written again with the next statement.
  Output.fill = 0;
  if (error == 0)
    return true;
  SetFailure(error);
  return false;
}

void WriteText(std::string_view text) {
  Put(text.data(), text.size());
}

void WriteField(std::int32_t value, std::int32_t width) {
  if (!IsShortField(value, width)) {
    PutField(value, width);
    return;
  }
  char* field = OutputBuffer + Output.fill;
  std::memset(field, ' ', MaxPiece);
  PlaceShortNumber(value, field + width);
  TakeIn(static_cast<std::size_t>(width));
}

void WriteCharacter(char character) {
  OutputBuffer[Output.fill] = character;
  TakeIn(1);
}

[[gnu::noinline]] void EndLine() {
  Put("\r\n", 2);
  EndStatementAt(__builtin_return_address(0));
}

[[gnu::noinline]] void EndStatementWithWork() {
  EndStatementAt(__builtin_return_address(0));
}

[[gnu::noinline]] void CloseStreams() {
  WriteOutBuffered();
  CheckStatementAt(__builtin_return_address(0));
  ReturnStreamsToUnopened();
}

void ReturnStreamsToUnopened() {
  CloseInput();
  Output = OutputStream{};
  OutputPerStatement = false;
  TakeFailure();
}

}  // namespace console
