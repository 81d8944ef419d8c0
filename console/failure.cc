#include "console/failure.h"

#include <cstring>
#include <string_view>

#include "console/field_layout.h"
#include "console/output_stream.h"
#include "platform/platform.h"

namespace console {

std::int32_t PendingFailure = 0;

namespace {

const char* OwnFailureMessage(std::int32_t failure) {
  switch (failure) {
    case ReadBeyondEndOfFile:
      return "Read beyond end of file";
    case DiskFull:
      return "Disk full";
    case InvalidNumericInput:
      return "Invalid numeric input";
    default:
      return nullptr;
  }
}

// Appends to a fixed buffer, dropping whatever does not fit.
struct TextSink {
  char* next;
  char* end;
};

void Append(TextSink& sink, std::string_view text) {
  std::size_t room = static_cast<std::size_t>(sink.end - sink.next);
  std::size_t count = text.size() < room ? text.size() : room;
  std::memcpy(sink.next, text.data(), count);
  sink.next += count;
}

void AppendHexadecimal8(TextSink& sink, std::uintptr_t value) {
  char digits[8];
  for (int i = 7; i >= 0; --i) {
    digits[i] = "0123456789ABCDEF"[value & 0xF];
    value >>= 4;
  }
  Append(sink, {digits, sizeof digits});
}

// "I/O error %d" with the number, or the text that names the failure.
void AppendFailureMessage(TextSink& sink, std::int32_t failure) {
  const char* message = OwnFailureMessage(failure);
  if (message == nullptr)
    message = platform::SystemErrorMessage(failure);
  if (message != nullptr) {
    Append(sink, message);
    if (!std::string_view(message).ends_with('.'))
      Append(sink, ".");
    return;
  }
  DecimalText number = FormatDecimal(failure);
  Append(sink, "I/O error ");
  Append(sink, {number.characters, static_cast<std::size_t>(number.length)});
  Append(sink, ".");
}

void WriteDiagnostic(std::int32_t failure, const void* statement) {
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

}  // namespace

void SetFailure(std::int32_t failure) {
  PendingFailure = failure;
}

std::int32_t TakeFailure() {
  std::int32_t failure = PendingFailure;
  PendingFailure = 0;
  return failure;
}

std::size_t FormatDiagnostic(char* out, std::size_t capacity, const char* module,
                             std::uintptr_t offset, std::int32_t failure) {
  TextSink sink{out, out + capacity};
  Append(sink, "Exception EInOutError in module ");
  Append(sink, module);
  Append(sink, " at ");
  AppendHexadecimal8(sink, offset);
  Append(sink, ".\r\n");
  AppendFailureMessage(sink, failure);
  Append(sink, "\r\n\r\n");
  return static_cast<std::size_t>(sink.next - out);
}

void CheckStatementAt(const void* statement) {
  if (PendingFailure != 0)
    StopRunAt(PendingFailure, statement);
}

void StopRunAt(std::int32_t failure, const void* statement) {
  WriteOutBuffered();
  WriteDiagnostic(failure, statement);
  ReturnStreamsToUnopened();
  platform::ExitProcess(1);
}

[[gnu::noinline]] void CheckStatement() {
  CheckStatementAt(__builtin_return_address(0));
}

[[gnu::noinline]] void StopRun(std::int32_t failure) {
  StopRunAt(failure, __builtin_return_address(0));
}

}  // namespace console
