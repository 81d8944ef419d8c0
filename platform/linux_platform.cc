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

// Whether the kernel's entries for the process can be read: not where /proc is not mounted.
bool ProcessEntriesReadable() {
  struct stat program;
  return stat("/proc/self/exe", &program) == 0;
}

// Whether `path` leads to the program file, directly or by a symbolic link.
bool LeadsToTheProgram(const char* path) {
  struct stat file, program;
  return stat(path, &file) == 0 && stat("/proc/self/exe", &program) == 0 &&
         file.st_dev == program.st_dev && file.st_ino == program.st_ino;
}

// Whether the path the program was started by names it: the path leads to the program file,
// and not by one of the kernel's entries for a process (in /proc, where /dev/fd leads too),
// such as a descriptor's, which are named after what they show, not after the file.
bool NamesTheProgram(const char* path) {
  struct stat entry, process_entry;
  return LeadsToTheProgram(path) && lstat(path, &entry) == 0 &&
         lstat("/proc/self/exe", &process_entry) == 0 && entry.st_dev != process_entry.st_dev;
}

// Room for the longest path the kernel hands out, its mark of a removed file included.
char ProgramFilePathText[PATH_MAX];

// The program file's path as the kernel keeps it; empty when the path cannot be read, as when
// it is longer than the kernel hands out. The kernel marks the path with " (deleted)" once it
// no longer leads to the file, although another hard link may still keep the file: the mark is
// no part of the name and is cut, unless the marked path itself leads to the file, whose name
// then ends so.
std::string_view ProgramFilePath() {
  ssize_t length = readlink("/proc/self/exe", ProgramFilePathText, sizeof ProgramFilePathText);
  if (length <= 0 || static_cast<std::size_t>(length) == sizeof ProgramFilePathText) {
    return {};
  }
  ProgramFilePathText[length] = '\0';
  std::string_view path(ProgramFilePathText, static_cast<std::size_t>(length));
  constexpr std::string_view RemovedMark = " (deleted)";
  if (path.ends_with(RemovedMark) && !LeadsToTheProgram(ProgramFilePathText)) {
    path.remove_suffix(RemovedMark.size());
  }
  return path;
}

// The path whose last part names the program: the path it was started by, where that leads
// to the program file; otherwise, as when it was started from a descriptor or its file has
// since been removed or replaced, the program file's own path. Where that cannot be read
// because /proc cannot, the path it was started by all the same, the best that is left; where
// /proc is read but the path is too long, the name it was started under, since the path may be
// a descriptor's.
std::string_view ProgramPath() {
  const char* started = StartedPath();
  if (NamesTheProgram(started)) {
    return started;
  }
  if (std::string_view file_path = ProgramFilePath(); !file_path.empty()) {
    return file_path;
  }
  return ProcessEntriesReadable() ? StartedName() : started;
}

}  // namespace

// The last part of the program's path (ProgramPath); where that is empty, as when the program
// was started under an empty name, the program's own name.
void ModuleName(char* buffer, std::size_t capacity) {
  std::string_view path = ProgramPath();
  // Not substr, whose check of its bounds would bring the exception runtime into the program.
  if (std::size_t slash = path.rfind('/'); slash != std::string_view::npos) {
    path.remove_prefix(slash + 1);
  }
  if (path.empty()) {
    path = "transpose";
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
