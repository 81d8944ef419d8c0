/*
 * Answers platform calls from the global Sink: a write to standard output first counts down its
 * pending failures, then goes to its callback.
 */
#include "tests/sink_platform.h"

#include <cstdlib>

#include "platform/platform.h"

namespace platform {

SinkSystem Sink;

void PrepareProcess() {}

Handle StandardHandle(StandardStream stream) {
  if (stream == StandardStream::Output && !Sink.has_standard_output)
    return NoHandle;
  // The handle is the enumerator's own value, which WriteSome compares against.
  return static_cast<Handle>(stream);
}

FileKind KindOf(Handle) {
  return Sink.is_console ? FileKind::CharacterDevice : FileKind::Other;
}

void Close(Handle) {}

Transfer ReadSome(Handle, char*, std::size_t) {
  return {0, 0};
}

Transfer WriteSome(Handle handle, const char* data, std::size_t size) {
  // Writes to other handles report full success and use up no pending failure.
  if (handle != static_cast<Handle>(StandardStream::Output))
    return {size, 0};
  // Set to 2, two writes fail with no byte taken and the third succeeds.
  if (Sink.failing_writes > 0) {
    --Sink.failing_writes;
    return {0, SinkWriteError};
  }
  if (Sink.written != nullptr)
    Sink.written(data, size);
  return {size, 0};
}

bool ReadPerformanceCounter(std::uint64_t& count) {
  count = 0;
  return true;
}

std::uint32_t TickCount() {
  return 0;
}

void ModuleName(char* buffer, std::size_t capacity) {
  if (capacity > 0)
    buffer[0] = '\0';
}

std::uintptr_t ImageOffset(const void*) {
  return 0;
}

const char* SystemErrorMessage(std::int32_t) {
  return nullptr;
}

void ExitProcess(int status) {
  // Ends at once, running no atexit handlers or static destructors.
  std::_Exit(status);
}

}  // namespace platform
