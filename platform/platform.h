// The operating-system layer: the only code that talks to the system. The console and matrix
// code see standard streams, byte transfers, clocks and the program's identity through these
// functions; each platform implements them in a file of its own.
#ifndef TRANSPOSE_PLATFORM_PLATFORM_H_
#define TRANSPOSE_PLATFORM_PLATFORM_H_

#include <cstddef>
#include <cstdint>

namespace platform {

// An open system handle; wide enough for a descriptor or a pointer-sized handle.
using Handle = std::intptr_t;
constexpr Handle NoHandle = -1;

enum class StandardStream { Input, Output, Error };

// What a byte transfer achieved: the bytes moved, or the system's error code when it failed
// (error 0 means success).
struct Transfer {
  std::size_t bytes;
  std::int32_t error;
};

// Puts the process into the state the console code expects; called first thing in a run.
void PrepareProcess();

// The handle of a standard stream, or NoHandle when the process has none.
Handle StandardHandle(StandardStream stream);

enum class FileKind { CharacterDevice, Other, Unknown };

// Whether a handle is a character device (a terminal or a device such as /dev/null); Unknown
// when its type cannot be determined.
FileKind KindOf(Handle handle);

void Close(Handle handle);

// One read of up to `capacity` bytes. Zero bytes without an error means the input has ended.
Transfer ReadSome(Handle handle, char* buffer, std::size_t capacity);

// One write of up to `size` bytes (size > 0); on success at least one byte is taken.
Transfer WriteSome(Handle handle, const char* data, std::size_t size);

// The high-resolution counter; false when it cannot be read.
bool ReadPerformanceCounter(std::uint64_t& count);

// Milliseconds of a coarse system clock, wrapping at 32 bits.
std::uint32_t TickCount();

// The running program's file name without its directory, cut to fit and NUL-terminated.
void ModuleName(char* buffer, std::size_t capacity);

// A code address as an offset from the start of the program's loaded image, so that it names
// the same instruction in every run. Where the image cannot be found, the low 32 bits of the
// address itself; either way the value fits in 32 bits.
std::uintptr_t ImageOffset(const void* code_address);

// The system's own text for an error code, or nullptr when it has none to add.
const char* SystemErrorMessage(std::int32_t error);

[[noreturn]] void ExitProcess(int status);

}  // namespace platform

#endif  // TRANSPOSE_PLATFORM_PLATFORM_H_
