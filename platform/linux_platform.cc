// The platform layer's part that is Linux's own: the coarse clock, and the program's identity
// as the kernel keeps it. The rest is common to POSIX systems (platform/posix_platform.cc).
#include <errno.h>
#include <limits.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

#include "platform/platform.h"

// Placed by the linker at the start of the program's image.
extern "C" const char __executable_start;

namespace platform {

std::uint32_t TickCount() {
  timespec now;
  if (clock_gettime(CLOCK_BOOTTIME, &now) == -1) {
    return 0;
  }
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                                    static_cast<std::uint64_t>(now.tv_nsec) / 1000000u);
}

namespace {

// Room for the longest path the kernel hands out, and the suffix it adds to a removed file's.
char ProgramFilePath[PATH_MAX + sizeof " (deleted)"];

// Whether a path reaches the program through the kernel's view of a process: a descriptor, as
// fexecve starts a program by "/dev/fd/3", or "/proc/self/fd/3", or "/proc/self/exe". Its last
// part is then a number or a link's name, not the program file's.
bool IsProcessView(const char* path) {
  return std::strncmp(path, "/dev/fd/", 8) == 0 || std::strncmp(path, "/proc/", 6) == 0;
}

// Whether `path` is the file of the running program.
bool IsProgramFile(const char* path) {
  struct stat file, program;
  return stat(path, &file) == 0 && stat("/proc/self/exe", &program) == 0 &&
         file.st_dev == program.st_dev && file.st_ino == program.st_ino;
}

// The program file's path as the kernel keeps it, or nullptr when it cannot be read. The
// kernel marks a removed file's path with " (deleted)", which is no part of its name, unless a
// file of that very name is the program.
const char* ReadProgramFilePath() {
  ssize_t length = readlink("/proc/self/exe", ProgramFilePath, sizeof ProgramFilePath - 1);
  if (length <= 0) {
    return nullptr;
  }
  ProgramFilePath[length] = '\0';
  constexpr std::size_t MarkLength = sizeof " (deleted)" - 1;
  if (static_cast<std::size_t>(length) <= MarkLength) {
    return ProgramFilePath;
  }
  char* mark = ProgramFilePath + length - MarkLength;
  if (std::strcmp(mark, " (deleted)") == 0 && !IsProgramFile(ProgramFilePath)) {
    *mark = '\0';
  }
  return ProgramFilePath;
}

}  // namespace

void ModuleName(char* buffer, std::size_t capacity) {
  // The path that the program was started by, as the kernel took it from execve. Unlike
  // /proc/self/exe it stays as it was when the file is later removed or replaced, as a package
  // upgrade does. Kernels before 2.6.26 do not pass it; then argv[0], which the C library
  // keeps, serves. Only where it reaches the program through a descriptor or a link of /proc
  // does the file's own path stand in.
  const char* path = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  if (path == nullptr) {
    path = program_invocation_name ? program_invocation_name : "";
  }
  if (IsProcessView(path)) {
    const char* file_path = ReadProgramFilePath();
    if (file_path != nullptr) {
      path = file_path;
    }
  }
  const char* slash = std::strrchr(path, '/');
  const char* name = slash ? slash + 1 : path;
  std::size_t name_length = std::strlen(name);
  if (name_length >= capacity) {
    name_length = capacity - 1;
  }
  std::memcpy(buffer, name, name_length);
  buffer[name_length] = '\0';
}

std::uintptr_t ImageOffset(const void* code_address) {
  return reinterpret_cast<std::uintptr_t>(code_address) -
         reinterpret_cast<std::uintptr_t>(&__executable_start);
}

}  // namespace platform
