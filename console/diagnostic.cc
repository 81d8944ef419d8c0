#include "console/diagnostic.h"

#include <cstring>
#include <string_view>

#include "console/failure.h"
#include "console/field_layout.h"
#include "console/line_end.h"
#include "platform/platform.h"

namespace console {

namespace {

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

// Eight upper-case hexadecimal digits: the low 32 bits of the value.
void AppendHexadecimal8(TextSink& sink, std::uintptr_t value) {
  char digits[8];
  for (int i = 7; i >= 0; --i) {
    digits[i] = "0123456789ABCDEF"[value & 0xF];
    value >>= 4;
  }
  Append(sink, {digits, sizeof digits});
}

// The message of a failure that has no text of its own, which its number follows.
constexpr std::string_view NumberedFailureMessage = "I/O error ";

// The text that names the failure, or NumberedFailureMessage with its number; ended by a full
// stop.
void AppendFailureMessage(TextSink& sink, Failure failure) {
  const char* message = failure.system_error ? platform::SystemErrorMessage(failure.number)
                                             : OwnFailureMessage(failure.number);
  if (message == nullptr) {
    DecimalText number = FormatDecimal(failure.number);
    Append(sink, NumberedFailureMessage);
    Append(sink, {number.characters, static_cast<std::size_t>(number.length)});
  } else {
    Append(sink, message);
  }
  if (message == nullptr || !std::string_view(message).ends_with('.'))
    Append(sink, ".");
}

}  // namespace

std::size_t FormatDiagnostic(char* out, std::size_t capacity, const char* module,
                             std::uintptr_t offset, Failure failure) {
  TextSink sink{out, out + capacity};
  Append(sink, "Exception EInOutError in module ");
  Append(sink, module);
  Append(sink, " at ");
  AppendHexadecimal8(sink, offset);
  Append(sink, ".");
  Append(sink, LineEnd);
  AppendFailureMessage(sink, failure);
  // The message's line, then an empty one.
  Append(sink, LineEnd);
  Append(sink, LineEnd);
  return static_cast<std::size_t>(sink.next - out);
}

}  // namespace console
