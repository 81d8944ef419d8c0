// The platform layer on Windows: standard streams are the process's standard handles, error
// codes are the system's own (GetLastError).
#include "platform/platform.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace platform {

namespace {

constexpr wchar_t HighSurrogateFirst = 0xD800, HighSurrogateLast = 0xDBFF;
constexpr wchar_t LowSurrogateFirst = 0xDC00, LowSurrogateLast = 0xDFFF;

bool IsHighSurrogate(wchar_t unit) {
  return unit >= HighSurrogateFirst && unit <= HighSurrogateLast;
}

bool IsLowSurrogate(wchar_t unit) {
  return unit >= LowSurrogateFirst && unit <= LowSurrogateLast;
}

// A transfer of at most what one call can take; the callers move a few hundred bytes at most.
DWORD TransferSize(std::size_t size) {
  return size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size);
}

HANDLE SystemHandle(Handle handle) {
  return reinterpret_cast<HANDLE>(handle);
}

Transfer Failed() {
  return {0, static_cast<std::int32_t>(GetLastError())};
}

// The longest path the system reports, in UTF-16 units.
constexpr DWORD LongestPath = 32768;
wchar_t ModulePath[LongestPath];

}  // namespace

// Nothing to prepare: a write to a pipe without a reader simply fails with an error code.
void PrepareProcess() {}

Handle StandardHandle(StandardStream stream) {
  DWORD which = stream == StandardStream::Input    ? STD_INPUT_HANDLE
                : stream == StandardStream::Output ? STD_OUTPUT_HANDLE
                                                   : STD_ERROR_HANDLE;
  HANDLE handle = GetStdHandle(which);
  // A process started without a console or redirection has no handle (NULL) rather than an
  // invalid one.
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) {
    return NoHandle;
  }
  return reinterpret_cast<Handle>(handle);
}

FileKind KindOf(Handle handle) {
  // GetFileType sets the last error only when it fails, so an error left over from an earlier
  // call would pass for its own.
  SetLastError(NO_ERROR);
  DWORD type = GetFileType(SystemHandle(handle));
  if (type == FILE_TYPE_CHAR) {
    return FileKind::CharacterDevice;
  }
  // FILE_TYPE_UNKNOWN is also the answer for a valid handle of no known type; only an error
  // code tells that the question could not be answered.
  if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR) {
    return FileKind::Unknown;
  }
  return FileKind::Other;
}

void Close(Handle handle) {
  CloseHandle(SystemHandle(handle));
}

Transfer ReadSome(Handle handle, char* buffer, std::size_t capacity) {
  DWORD bytes = 0;
  if (!ReadFile(SystemHandle(handle), buffer, TransferSize(capacity), &bytes, nullptr)) {
    // A pipe whose writer has gone has simply ended.
    if (GetLastError() == ERROR_BROKEN_PIPE) {
      return {0, 0};
    }
    return Failed();
  }
  return {bytes, 0};
}

Transfer WriteSome(Handle handle, const char* data, std::size_t size) {
  DWORD bytes = 0;
  if (!WriteFile(SystemHandle(handle), data, TransferSize(size), &bytes, nullptr)) {
    return Failed();
  }
  if (bytes == 0) {
    // A handle that takes nothing and reports nothing would make the caller retry forever.
    return {0, ERROR_WRITE_FAULT};
  }
  return {bytes, 0};
}

bool ReadPerformanceCounter(std::uint64_t& count) {
  LARGE_INTEGER now;
  if (!QueryPerformanceCounter(&now)) {
    return false;
  }
  count = static_cast<std::uint64_t>(now.QuadPart);
  return true;
}

std::uint32_t TickCount() {
  return GetTickCount();
}

void ModuleName(char* buffer, std::size_t capacity) {
  DWORD length = GetModuleFileNameW(nullptr, ModulePath, LongestPath);
  DWORD name = 0;
  for (DWORD i = 0; i < length; ++i) {
    if (ModulePath[i] == L'\\' || ModulePath[i] == L'/') {
      name = i + 1;
    }
  }
  // The diagnostic is single-byte text: every character beyond ASCII becomes one '?', also
  // one written as a surrogate pair.
  std::size_t written = 0;
  for (DWORD i = name; i < length && written + 1 < capacity; ++i) {
    wchar_t unit = ModulePath[i];
    if (IsLowSurrogate(unit) && i > name && IsHighSurrogate(ModulePath[i - 1])) {
      continue;
    }
    buffer[written++] = unit < 0x80 ? static_cast<char>(unit) : '?';
  }
  buffer[written] = '\0';
}

std::uintptr_t ImageOffset(const void* code_address) {
  // The program's code lies in one allocation, that of its loaded image.
  MEMORY_BASIC_INFORMATION region;
  if (VirtualQuery(code_address, &region, sizeof region) == 0) {
    // The address itself then, cut to the 32 bits that the diagnostic's eight digits show
    // (all of it on 32-bit Windows).
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(code_address));
  }
  return reinterpret_cast<std::uintptr_t>(code_address) -
         reinterpret_cast<std::uintptr_t>(region.AllocationBase);
}

const char* SystemErrorMessage(std::int32_t error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return "File not found";
    case ERROR_PATH_NOT_FOUND:
      // Written as it stands: the diagnostic has no file name to put in its place.
      return "Invalid file name - %s";
    case ERROR_TOO_MANY_OPEN_FILES:
      return "Too many open files";
    case ERROR_ACCESS_DENIED:
      return "File access denied";
    default:
      return nullptr;
  }
}

void ExitProcess(int status) {
  ::ExitProcess(static_cast<UINT>(status));
}

}  // namespace platform
