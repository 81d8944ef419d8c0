// The platform layer's part that is Linux's own: the coarse clock, and the program's identity
// as the kernel keeps it. The rest is common to POSIX systems (platform/posix_platform.cc).
#include <errno.h>
#include <limits.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <string_view>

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

// The name the program was started under, its argument zero, which the C library keeps.
const char* StartedName() {
  return program_invocation_name ? program_invocation_name : "";
}

// The path the program was started by, as the kernel took it from execve. Unlike
// /proc/self/exe it stays as it was when the file is later renamed, removed or replaced, as a
// package upgrade does. Kernels before 2.6.26 do not pass it; then the name serves.
const char* StartedPath() {
  const char* path = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  return path ? path : StartedName();
}

// Whether the path the program was started by names it: the path leads to the program file
// itself, directly or by a symbolic link, and not by one of the kernel's entries for a process
// (in /proc, where /dev/fd leads too), such as a descriptor's, which are named after what they
// show, not after the file.
bool NamesTheProgram(const char* path) {
  struct stat file, program, entry, process_entry;
  return stat(path, &file) == 0 && stat("/proc/self/exe", &program) == 0 &&
         file.st_dev == program.st_dev && file.st_ino == program.st_ino &&
         lstat(path, &entry) == 0 && lstat("/proc/self/exe", &process_entry) == 0 &&
         entry.st_dev != process_entry.st_dev;
}

// Whether the program file has been removed: no name leads to it any more.
bool ProgramFileRemoved() {
  struct stat program;
  return stat("/proc/self/exe", &program) == 0 && program.st_nlink == 0;
}

// Room for the longest path the kernel hands out, its mark of a removed file included.
char ProgramFilePathText[PATH_MAX];

// The program file's path as the kernel keeps it, without the mark " (deleted)" that it adds
// to a removed file's, which is no part of its name; empty when the path cannot be read, as
// when it is longer than the kernel hands out.
std::string_view ProgramFilePath() {
  ssize_t length = readlink("/proc/self/exe", ProgramFilePathText, sizeof ProgramFilePathText);
  if (length <= 0 || static_cast<std::size_t>(length) == sizeof ProgramFilePathText) {
    return {};
  }
  std::string_view path(ProgramFilePathText, static_cast<std::size_t>(length));
  constexpr std::string_view RemovedMark = " (deleted)";
  if (path.ends_with(RemovedMark) && ProgramFileRemoved()) {
    path.remove_suffix(RemovedMark.size());
  }
  return path;
}

}  // namespace

// The last part of the path the program was started by, where that path leads to the program
// file; otherwise, as when it was started from a descriptor or its file has since been removed
// or replaced, the last part of the program file's own path, and where that cannot be read,
// of the name the program was started under.
void ModuleName(char* buffer, std::size_t capacity) {
  const char* started = StartedPath();
  std::string_view path = started;
  if (!NamesTheProgram(started)) {
    std::string_view file_path = ProgramFilePath();
    path = file_path.empty() ? StartedName() : file_path;
  }
  // Not substr, whose check of its bounds would bring the exception runtime into the program.
  if (std::size_t slash = path.rfind('/'); slash != std::string_view::npos) {
    path.remove_prefix(slash + 1);
  }
  std::size_t length = path.size() < capacity ? path.size() : capacity - 1;
  std::memcpy(buffer, path.data(), length);
  buffer[length] = '\0';
}

std::uintptr_t ImageOffset(const void* code_address) {
  return reinterpret_cast<std::uintptr_t>(code_address) -
         reinterpret_cast<std::uintptr_t>(&__executable_start);
}

}  // namespace platform
