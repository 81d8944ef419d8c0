#include "tests/run_program.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace testing_support {

namespace {

struct Pipe {
  int read = -1;
  int write = -1;
};

Pipe MakePipe() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0)
    ADD_FAILURE() << "pipe: " << errno;
  return {ends[0], ends[1]};
}

void CloseIfOpen(int& fd) {
  if (fd >= 0)
    close(fd);
  fd = -1;
}

// The parent must survive writing to a program that has already gone, and its own standard
// descriptors must be open so that new descriptors never take their numbers.
void PrepareParent() {
  static bool prepared = false;
  if (prepared)
    return;
  prepared = true;
  signal(SIGPIPE, SIG_IGN);
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) == -1)
      open("/dev/null", O_RDWR);
  }
#ifdef TRANSPOSE_WINE
  // The prefix that the test run has prepared and keeps running; Wine's own messages would
  // mix with the program's diagnostics.
  setenv("WINEPREFIX", TRANSPOSE_WINE_PREFIX, 1);
  setenv("WINEDEBUG", "-all", 1);
#endif
}

std::string TemporaryDirectory() {
  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/transpose-test-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr)
    ADD_FAILURE() << "mkdtemp: " << errno;
  return pattern;
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

int OpenOrFail(const std::string& path, int flags) {
  int fd = open(path.c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0)
    ADD_FAILURE() << "open " << path << ": " << errno;
  return fd;
}

// In the child: places `fd` as descriptor `target`, or leaves `target` closed for -1.
void Place(int fd, int target) {
  if (fd < 0) {
    close(target);
  } else if (fd == target) {
    fcntl(fd, F_SETFD, 0);
  } else {
    dup2(fd, target);
  }
}

// In the child: caps the size of the files it writes. The ignored SIGXFSZ stays ignored
// across exec, so that a write beyond the cap fails with EFBIG instead of killing the program.
void LimitFileSize(unsigned long long limit) {
  if (limit == 0)
    return;
  rlimit cap = {.rlim_cur = limit, .rlim_max = limit};
  setrlimit(RLIMIT_FSIZE, &cap);
  signal(SIGXFSZ, SIG_IGN);
}

[[noreturn]] void ExecProgram(const std::string& program, const std::vector<std::string>& args) {
  // The program must protect itself from SIGPIPE; it does not inherit the parent's setting.
  signal(SIGPIPE, SIG_DFL);
  std::vector<char*> argv;
#ifdef TRANSPOSE_WINE
  argv.push_back(const_cast<char*>(TRANSPOSE_WINE));
#endif
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

// Starts the program, the built one unless `program` names another.
pid_t Spawn(const std::string& program, const std::vector<std::string>& args, int input, int output,
            int error, unsigned long long file_size_limit) {
  pid_t pid = fork();
  if (pid == 0) {
    // Moved above 2 first, so that placing one never overwrites another still to be placed.
    int fds[3] = {input, output, error};
    for (int& fd : fds) {
      if (fd >= 0)
        fd = fcntl(fd, F_DUPFD_CLOEXEC, 10);
    }
    for (int target = 0; target <= 2; ++target)
      Place(fds[target], target);
    LimitFileSize(file_size_limit);
    ExecProgram(program.empty() ? TRANSPOSE_PROGRAM : program, args);
  }
  if (pid < 0)
    ADD_FAILURE() << "fork: " << errno;
  return pid;
}

time_t Now() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec;
}

// Appends what is readable on `fd` to `text`; false at the end of the stream.
bool Drain(int fd, std::string& text) {
  char chunk[65536];
  for (;;) {
    ssize_t bytes = read(fd, chunk, sizeof chunk);
    if (bytes > 0) {
      text.append(chunk, static_cast<std::size_t>(bytes));
      continue;
    }
    if (bytes < 0 && errno == EINTR)
      continue;
    return bytes < 0 && errno == EAGAIN;
  }
}

void MakeNonBlocking(int fd) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// The pipe or terminal that a descriptor refers to, as /proc names it.
std::string DescriptorTarget(const std::string& link) {
  char target[256];
  ssize_t length = readlink(link.c_str(), target, sizeof target);
  return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : "";
}

// Whether the process is blocked in a read of `input`. The read may go through any of its
// descriptors of that pipe or terminal: Wine reads through a copy of descriptor 0.
bool IsBlockedInReadOf(pid_t pid, const std::string& input) {
  std::string process = "/proc/" + std::to_string(pid);
  std::istringstream call(ReadFile(process + "/syscall"));
  long number = -1;
  std::string descriptor;
  call >> number >> descriptor;
  if (number != SYS_read || !descriptor.starts_with("0x"))
    return false;
  std::string fd = std::to_string(std::stol(descriptor.substr(2), nullptr, 16));
  return DescriptorTarget(process + "/fd/" + fd) == input;
}

Outcome Reap(pid_t pid) {
  Outcome outcome;
  int status = 0;
  rusage usage{};
  time_t deadline = Now() + DeadlineSeconds();
  while (wait4(pid, &status, WNOHANG, &usage) == 0) {
    if (Now() > deadline) {
      ADD_FAILURE() << "the program did not end; killed";
      kill(pid, SIGKILL);
      wait4(pid, &status, 0, &usage);
      break;
    }
    usleep(1000);
  }
  if (WIFEXITED(status))
    outcome.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status))
    outcome.signal = WTERMSIG(status);
  outcome.peak_memory_kib = usage.ru_maxrss;
  return outcome;
}

// The input of a launch, handed out piece by piece as the program takes it.
struct InputFeed {
  std::vector<InputPiece> pieces;
  std::size_t piece = 0, round = 0, offset = 0;

  bool Done() const { return piece == pieces.size(); }
  std::string_view Next() const { return std::string_view(pieces[piece].text).substr(offset); }
  void Advance(std::size_t bytes) {
    offset += bytes;
    if (offset < pieces[piece].text.size())
      return;
    offset = 0;
    if (++round >= pieces[piece].times) {
      round = 0;
      ++piece;
    }
    SkipEmpty();
  }
  void SkipEmpty() {
    while (!Done() && (pieces[piece].text.empty() || pieces[piece].times == 0))
      ++piece;
  }
};

InputFeed FeedOf(const Launch& launch) {
  InputFeed feed;
  feed.pieces.push_back({launch.input});
  feed.pieces.insert(feed.pieces.end(), launch.more_input.begin(), launch.more_input.end());
  feed.SkipEmpty();
  return feed;
}

// Feeds `input` to `to_program` while collecting both outputs, until both reach their end.
void Exchange(pid_t pid, int to_program, InputFeed input, int from_program, std::string& output,
              int from_errors, std::string& error) {
  for (int fd : {to_program, from_program, from_errors}) {
    if (fd >= 0)
      MakeNonBlocking(fd);
  }
  if (to_program >= 0 && input.Done())
    CloseIfOpen(to_program);
  time_t deadline = Now() + DeadlineSeconds();
  while (to_program >= 0 || from_program >= 0 || from_errors >= 0) {
    pollfd fds[3] = {{to_program, POLLOUT, 0}, {from_program, POLLIN, 0}, {from_errors, POLLIN, 0}};
    if (poll(fds, 3, 1000) < 0 && errno != EINTR)
      break;
    if (fds[0].revents != 0) {
      std::string_view next = input.Next();
      ssize_t bytes = write(to_program, next.data(), next.size());
      if (bytes > 0)
        input.Advance(static_cast<std::size_t>(bytes));
      if ((bytes < 0 && errno != EAGAIN) || input.Done())
        CloseIfOpen(to_program);  // all sent, or the program stopped reading
    }
    if (fds[1].revents != 0 && !Drain(from_program, output))
      CloseIfOpen(from_program);
    if (fds[2].revents != 0 && !Drain(from_errors, error))
      CloseIfOpen(from_errors);
    if (Now() > deadline) {
      ADD_FAILURE() << "the program did not finish its output; killed";
      kill(pid, SIGKILL);
      break;
    }
  }
  CloseIfOpen(to_program);
  CloseIfOpen(from_program);
  CloseIfOpen(from_errors);
}

}  // namespace

Outcome RunToEnd(const Launch& launch) {
  PrepareParent();
  std::string directory = TemporaryDirectory();
  int child_input = -1, child_output = -1, to_program = -1, from_program = -1;

  switch (launch.source) {
    case Source::Pipe: {
      Pipe pipe = MakePipe();
      child_input = pipe.read;
      to_program = pipe.write;
      break;
    }
    case Source::File:
      WriteFile(directory + "/input", launch.input);
      child_input = OpenOrFail(directory + "/input", O_RDONLY);
      break;
    case Source::DevNull:
      child_input = OpenOrFail("/dev/null", O_RDONLY);
      break;
    case Source::Directory:
      child_input = OpenOrFail(directory, O_RDONLY | O_DIRECTORY);
      break;
    case Source::Closed:
      break;
  }
  switch (launch.sink) {
    case Sink::Pipe: {
      Pipe pipe = MakePipe();
      child_output = pipe.write;
      from_program = pipe.read;
      break;
    }
    case Sink::File:
      child_output = OpenOrFail(directory + "/output", O_WRONLY | O_CREAT | O_TRUNC);
      break;
    case Sink::DevNull:
      child_output = OpenOrFail("/dev/null", O_WRONLY);
      break;
    case Sink::DevFull:
      child_output = OpenOrFail("/dev/full", O_WRONLY);
      break;
    case Sink::BrokenPipe: {
      Pipe pipe = MakePipe();
      close(pipe.read);  // nobody will ever read what the program writes
      child_output = pipe.write;
      break;
    }
    case Sink::Closed:
      break;
  }
  Pipe errors = MakePipe();
  int child_error = launch.close_standard_error ? -1 : errors.write;

  pid_t pid = Spawn(launch.program, launch.arguments, child_input, child_output, child_error,
                    launch.file_size_limit);
  CloseIfOpen(child_input);
  CloseIfOpen(child_output);
  CloseIfOpen(errors.write);

  std::string output, error;
  Exchange(pid, to_program, FeedOf(launch), from_program, output, errors.read, error);
  Outcome outcome = Reap(pid);
  outcome.output = launch.sink == Sink::File ? ReadFile(directory + "/output") : output;
  outcome.error = error;
  std::remove((directory + "/input").c_str());
  std::remove((directory + "/output").c_str());
  rmdir(directory.c_str());
  return outcome;
}

Session Start(bool terminal, const std::string& program) {
  PrepareParent();
  Session session;
  Pipe errors = MakePipe();
  int child_input, child_output;
  if (terminal) {
    int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    grantpt(master);
    unlockpt(master);
    int slave = OpenOrFail(ptsname(master), O_RDWR | O_NOCTTY);
    termios mode;
    tcgetattr(slave, &mode);
    cfmakeraw(&mode);
    tcsetattr(slave, TCSANOW, &mode);
    session.input = session.output = master;
    session.pending_input = slave;  // kept, to see how much typed input is still unread
    child_input = child_output = slave;
  } else {
    Pipe input = MakePipe(), output = MakePipe();
    session.input = session.pending_input = input.write;
    session.output = output.read;
    child_input = input.read;
    child_output = output.write;
  }
  session.pid = Spawn(program, {}, child_input, child_output, errors.write, 0);
  if (!terminal) {
    close(child_input);
    close(child_output);
  }
  close(errors.write);
  session.error = errors.read;
  MakeNonBlocking(session.output);
  MakeNonBlocking(session.error);
  return session;
}

void Type(Session& session, std::string_view text) {
  ASSERT_EQ(write(session.input, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

std::string TakeAvailable(Session& session) {
  std::string text;
  Drain(session.output, text);
  return text;
}

std::string ReadUntil(Session& session, std::string_view marker) {
  std::string text;
  time_t deadline = Now() + DeadlineSeconds();
  while (text.find(marker) == std::string::npos) {
    pollfd fd = {session.output, POLLIN, 0};
    poll(&fd, 1, 1000);
    if (!Drain(session.output, text) || Now() > deadline) {
      ADD_FAILURE() << "output ended or stalled before \"" << marker << "\"; got: " << text;
      break;
    }
  }
  return text;
}

bool WaitUntilWaitingForInput(Session& session) {
  time_t deadline = Now() + DeadlineSeconds();
  std::string input = DescriptorTarget("/proc/self/fd/" + std::to_string(session.pending_input));
  while (Now() <= deadline) {
    // First all typed input consumed, then blocked in a read: that read is a new one.
    int unread = 0;
    ioctl(session.pending_input, FIONREAD, &unread);
    if (unread == 0 && IsBlockedInReadOf(session.pid, input))
      return true;
    siginfo_t ended{};
    waitid(P_PID, static_cast<id_t>(session.pid), &ended, WEXITED | WNOHANG | WNOWAIT);
    if (ended.si_pid != 0)
      return false;
    usleep(1000);
  }
  ADD_FAILURE() << "the program neither waited for input nor ended";
  return false;
}

void HangUp(Session& session) {
  CloseIfOpen(session.input);
  session.output = -1;
}

Outcome Finish(Session& session, std::string output_so_far) {
  if (session.input != session.output)
    CloseIfOpen(session.input);
  Outcome outcome;
  std::string output = std::move(output_so_far);
  // Drained while waiting, so that a full pipe or terminal never holds the program up.
  time_t deadline = Now() + DeadlineSeconds();
  int status = 0;
  while (waitpid(session.pid, &status, WNOHANG) == 0) {
    Drain(session.output, output);
    Drain(session.error, outcome.error);
    if (Now() > deadline) {
      ADD_FAILURE() << "the program did not end; killed";
      kill(session.pid, SIGKILL);
      waitpid(session.pid, &status, 0);
      break;
    }
    usleep(1000);
  }
  Drain(session.output, output);
  Drain(session.error, outcome.error);
  if (WIFEXITED(status))
    outcome.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status))
    outcome.signal = WTERMSIG(status);
  outcome.output = std::move(output);
  CloseIfOpen(session.output);
  if (session.pending_input != session.input)
    CloseIfOpen(session.pending_input);
  CloseIfOpen(session.input);
  CloseIfOpen(session.error);
  return outcome;
}

int DeadlineSeconds() {
  static const int seconds = [] {
    const char* set = getenv("TRANSPOSE_TEST_DEADLINE");
    return set != nullptr ? atoi(set) : 60;
  }();
  return seconds;
}

std::string ProgramFileName() {
  std::string_view program = TRANSPOSE_PROGRAM;
  return std::string(program.substr(program.rfind('/') + 1));
}

unsigned long long ProgramFileSize() {
  struct stat status;
  return stat(TRANSPOSE_PROGRAM, &status) == 0 ? static_cast<unsigned long long>(status.st_size)
                                               : 0;
}

std::string CopyOfProgram(const std::string& file_name) {
  std::string path = TemporaryDirectory() + "/" + file_name;
  WriteFile(path, ReadFile(TRANSPOSE_PROGRAM));
  chmod(path.c_str(), 0755);
  return path;
}

void RemoveCopyOfProgram(const std::string& path) {
  std::remove(path.c_str());
  rmdir(path.substr(0, path.rfind('/')).c_str());
}

pid_t StartProgram(int input, int output, int error) {
  PrepareParent();
  return Spawn(TRANSPOSE_PROGRAM, {}, input, output, error, /*file_size_limit=*/0);
}

}  // namespace testing_support
