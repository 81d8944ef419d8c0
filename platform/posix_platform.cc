// The platform layer's part that every POSIX system has in common: standard streams are
// descriptors 0, 1 and 2, error codes are errno values. Each system adds a file of its own for
// the rest (see platform/linux_platform.cc).
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "platform/platform.h"

namespace platform {

void PrepareProcess() {
  // A write to a pipe nobody reads, or beyond the file size limit, must fail (EPIPE, EFBIG)
  // and be reported like any other failed write, not kill the process before it can say so
  // and write out what it holds.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
}

Handle StandardHandle(StandardStream stream) {
  int descriptor = stream == StandardStream::Input    ? STDIN_FILENO
                   : stream == StandardStream::Output ? STDOUT_FILENO
                                                      : STDERR_FILENO;
  return fcntl(descriptor, F_GETFD) == -1 ? NoHandle : descriptor;
}

FileKind KindOf(Handle handle) {
  struct stat status;
  if (fstat(static_cast<int>(handle), &status) == -1) {
    return FileKind::Unknown;
  }
  return S_ISCHR(status.st_mode) ? FileKind::CharacterDevice : FileKind::Other;
}

void Close(Handle handle) {
  close(static_cast<int>(handle));
}

Transfer ReadSome(Handle handle, char* buffer, std::size_t capacity) {
  ssize_t bytes;
  do {
    bytes = read(static_cast<int>(handle), buffer, capacity);
  } while (bytes == -1 && errno == EINTR);
  if (bytes == -1) {
    // A source whose other end has gone, where it says so instead of answering nothing, has
    // simply ended.
    return {0, errno == EPIPE ? 0 : errno};
  }
  return {static_cast<std::size_t>(bytes), 0};
}

Transfer WriteSome(Handle handle, const char* data, std::size_t size) {
  ssize_t bytes;
  do {
    bytes = write(static_cast<int>(handle), data, size);
  } while (bytes == -1 && errno == EINTR);
  if (bytes == -1) {
    return {0, errno};
  }
  if (bytes == 0) {
    // A device that takes nothing and reports nothing would make the caller retry forever.
    return {0, EIO};
  }
  return {static_cast<std::size_t>(bytes), 0};
}

bool ReadPerformanceCounter(std::uint64_t& count) {
  timespec now;
  if (clock_gettime(CLOCK_MONOTONIC, &now) == -1) {
    return false;
  }
  count = static_cast<std::uint64_t>(now.tv_sec) * 1000000000u +
          static_cast<std::uint64_t>(now.tv_nsec);
  return true;
}

const char* SystemErrorMessage(std::int32_t) {
  return nullptr;
}

void ExitProcess(int status) {
  _exit(status);
}

}  // namespace platform
