#include "console/output_stream.h"

#include <cstring>

#include "console/failure.h"
#include "console/field_layout.h"
#include "console/input_stream.h"

namespace console {

namespace {

constexpr std::size_t BufferSize = 128;

struct OutputStream {
  bool open;
  // Fixed when the stream opens: on a console every statement is written out at its end, to
  // a file or a pipe only full buffers are.
  bool per_statement;
  platform::Handle handle;
  std::size_t fill;
  char buffer[BufferSize];
};

OutputStream Output;

// Opens the stream on its first use, and again on each use after opening failed.
bool Opened() {
  if (Output.open)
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
  Output.open = true;
  Output.per_statement = kind == platform::FileKind::CharacterDevice;
  Output.handle = handle;
  Output.fill = 0;
  return true;
}

// Buffers the bytes; each time the buffer fills up it is written out. When that fails, the
// bytes not yet buffered are dropped with it.
void Put(const char* data, std::size_t size) {
  if (!Opened())
    return;
  while (size > 0) {
    std::size_t count = BufferSize - Output.fill < size ? BufferSize - Output.fill : size;
    std::memcpy(Output.buffer + Output.fill, data, count);
    Output.fill += count;
    data += count;
    size -= count;
    if (Output.fill == BufferSize && !WriteOutBuffered())
      return;
  }
}

void EndStatementAt(const void* statement) {
  if (Output.open && Output.per_statement)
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
  if (!Output.open || Output.fill == 0)
    return true;
  std::int32_t error = WriteAll(Output.handle, Output.buffer, Output.fill);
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
  static constexpr char Blanks[] = "                ";
  DecimalText text = FormatDecimal(value);
  for (std::int32_t padding = FieldPadding(text.length, width); padding > 0;) {
    std::int32_t count = padding < 16 ? padding : 16;
    Put(Blanks, static_cast<std::size_t>(count));
    padding -= count;
  }
  Put(text.characters, static_cast<std::size_t>(text.length));
}

void WriteCharacter(char character) {
  Put(&character, 1);
}

[[gnu::noinline]] void EndLine() {
  Put("\r\n", 2);
  EndStatementAt(__builtin_return_address(0));
}

[[gnu::noinline]] void EndStatement() {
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
  TakeFailure();
}

}  // namespace console
