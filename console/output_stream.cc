#include "console/output_stream.h"

#include <cstring>

#include "console/failure.h"
#include "console/field_layout.h"

namespace console {

namespace {

struct OutputStream {
  bool open = false;
  bool per_statement = false;
  platform::Handle handle = platform::NoHandle;
  // A handle whose file type could not be told, already closed: asking again for standard
  // output gives the same value, which must not be closed a second time.
  platform::Handle closed = platform::NoHandle;
  std::size_t fill = 0;
};

OutputStream Output;
// Kept apart from the stream's state, so that the compiler sees that copying bytes into the
// buffer leaves the state alone.
char Buffer[OutputBlockSize];

// Whether standard output's handle is missing, or is one closed before because its type could
// not be told: asking again for standard output gives the same value, which must not be asked
// for its type or closed a second time.
bool Unusable(platform::Handle handle) {
  return handle == platform::NoHandle || handle == Output.closed;
}

// Leaves the failure of a stream that cannot be opened pending; false.
bool FailToOpen() {
  SetFailure(OutputNotOpen);
  return false;
}

// Opens the stream on its first write, and again on each write after opening failed. A handle
// whose type cannot be told is closed. Out of line, for one address per statement
// (console/statement.h). False when it cannot be opened.
[[gnu::noinline]] bool TryToOpen() {
  if (Output.open)
    return true;
  platform::Handle handle = platform::StandardHandle(platform::StandardStream::Output);
  if (Unusable(handle))
    return FailToOpen();
  platform::FileKind kind = platform::KindOf(handle);
  if (kind == platform::FileKind::Unknown) {
    platform::Close(handle);
    Output.closed = handle;
    return FailToOpen();
  }
  Output.open = true;
  Output.per_statement = kind == platform::FileKind::CharacterDevice;
  Output.handle = handle;
  return true;
}

// Writes the buffered bytes out; false when the write failed, which leaves its failure pending.
bool TryToWriteOut() {
  std::int32_t error = WriteAll(Output.handle, Buffer, Output.fill);
  // Bytes whose write failed are dropped, not written again with the next statement.
  Output.fill = 0;
  if (error != 0)
    SetFailure(SystemError(error));
  return error == 0;
}

// Opens the stream if it is not open yet; false when it cannot be opened.
bool OpenIfNeeded() {
  return Output.open || TryToOpen();
}

// Buffers one byte in the open stream. A full buffer is written out only now, when a byte does
// not fit into it, so that a failure of the write-out belongs to the write of that byte, which
// is then dropped. False when the write-out failed.
bool PutInOpenStream(char byte) {
  if (Output.fill == OutputBlockSize && !TryToWriteOut())
    return false;
  Buffer[Output.fill++] = byte;
  return true;
}

// False when the stream cannot be opened or the write-out failed.
bool PutByte(char byte) {
  return OpenIfNeeded() && PutInOpenStream(byte);
}

// The bytes that do not fit fill the buffer to the top, the full buffer is written out, and the
// rest follow. When a byte cannot be put, the rest are dropped with it.
[[gnu::noinline]] void PutByteByByte(const char* data, std::size_t size) {
  if (!OpenIfNeeded())
    return;
  for (std::size_t i = 0; i < size && PutInOpenStream(data[i]); ++i) {
  }
}

// Copies in place when the bytes leave room in the buffer: after that a single byte that follows,
// such as a WriteCharacter after a field, is seen to fit without a test. Bytes that fill the buffer
// exactly take the way byte by byte, which writes nothing out either.
void Put(const char* data, std::size_t size) {
  std::size_t fill = Output.fill;
  if (Output.open && fill + size < OutputBlockSize) [[likely]] {
    std::memcpy(Buffer + fill, data, size);
    Output.fill = fill + size;
    return;
  }
  PutByteByByte(data, size);
}

}  // namespace

void WriteText(std::string_view text) {
  Put(text.data(), text.size());
}

// When a blank cannot be put, the rest of the field is dropped with it.
void WriteField(std::int32_t value, std::int32_t width) {
  DecimalText text = FormatDecimal(value);
  for (std::int32_t blanks = FieldPadding(text.length, width); blanks > 0; --blanks) {
    if (!PutByte(' '))
      return;
  }
  Put(text.characters, static_cast<std::size_t>(text.length));
}

void WriteCharacter(char character) {
  PutByte(character);
}

bool OutputPerStatement() {
  return Output.per_statement;
}

void WriteOutBuffered() {
  if (Output.fill != 0)
    TryToWriteOut();
}

void CloseOutput() {
  Output = OutputStream{};
}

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

}  // namespace console
