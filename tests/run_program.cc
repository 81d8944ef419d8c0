#include "tests/run_program.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/expected_output.h"

namespace testing_support {

namespace {

// The program under test: the one these tests were built for, or, where TRANSPOSE_PROGRAM_VARIABLE
// names an environment variable, the program that variable names as the tests run. The tests of
// the cross-built Linux programs are built once and run on each of them in turn so.
const char* ProgramUnderTest() {
#ifdef TRANSPOSE_PROGRAM_VARIABLE
  static const char* const named = getenv(TRANSPOSE_PROGRAM_VARIABLE);
  if (named == nullptr || *named == '\0') {
    std::cerr << TRANSPOSE_PROGRAM_VARIABLE " names no program to test\n";
    abort();
  }
  return named;
#else
  return TRANSPOSE_PROGRAM;
#endif
}

// Wine's loader, which starts a Windows program: the one that the tests were built with, or
// the first `wine` on the PATH.
const char* WineLoader() {
#ifdef TRANSPOSE_WINE
  return TRANSPOSE_WINE;
#else
  return "wine";
#endif
}

// The system whose program `path` is: a Windows program file starts with "MZ", a Linux one
// with the ELF magic.
System SystemOfProgram(const char* path) {
  char magic[2] = {};
  std::ifstream(path, std::ios::binary).read(magic, sizeof magic);
  return magic[0] == 'M' && magic[1] == 'Z' ? System::Windows : System::Linux;
}

// The emulator that the program is started by, where TRANSPOSE_EMULATOR_VARIABLE names an
// environment variable that names one, else null. The kernel hands a program of another
// processor to its emulator by itself (binfmt_misc), but runs the machine's own programs itself:
// the tests of the amd64 program on an older processor model than the machine's (QEMU_CPU) start
// it by the emulator so.
const char* Emulator() {
#ifdef TRANSPOSE_EMULATOR_VARIABLE
  static const char* const named = getenv(TRANSPOSE_EMULATOR_VARIABLE);
  if (named != nullptr && *named != '\0')
    return named;
#endif
  return nullptr;
}

// Whether the program runs under user-mode emulation: these are the tests of the cross-built
// Linux programs (and of the amd64 one on an older processor model).
constexpr bool UnderEmulation() {
#ifdef TRANSPOSE_PROGRAM_VARIABLE
  return true;
#else
  return false;
#endif
}

// The deadline of one step of a run, in seconds; see AwaitOrEnd.
int DeadlineSeconds() {
  if (const char* set = getenv("TRANSPOSE_TEST_DEADLINE"))
    return atoi(set);
  return UnderWine() || UnderEmulation() ? 60 : 10;
}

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

// In the child: caps the size of the files it writes.
void LimitFileSize(unsigned long long limit) {
  if (limit == 0)
    return;
  rlimit cap = {.rlim_cur = limit, .rlim_max = limit};
  setrlimit(RLIMIT_FSIZE, &cap);
}

// In the child: hides /proc under an empty file system in a mount namespace of its own, one
// that a user namespace grants where the test is not privileged; ends the child if it cannot.
void HideProc() {
  if (unshare(CLONE_NEWNS) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
    dprintf(2, "no mount namespace: error %d\n", errno);
    _exit(NoMountNamespace);
  }
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      mount("none", "/proc", "tmpfs", 0, nullptr) != 0) {
    dprintf(2, "/proc not hidden: error %d\n", errno);
    _exit(NoMountNamespace);
  }
}

[[noreturn]] void ExecProgram(const Launch& launch) {
  // The program must protect itself from SIGPIPE and SIGXFSZ; it inherits neither setting.
  signal(SIGPIPE, SIG_DFL);
  signal(SIGXFSZ, SIG_DFL);
  std::string program =
      launch.program.empty() && launch.program_descriptor < 0 ? ProgramUnderTest() : launch.program;
  std::vector<char*> argv;
  if (UnderWine())
    argv.push_back(const_cast<char*>(WineLoader()));
  if (const char* emulator = Emulator())
    argv.push_back(const_cast<char*>(emulator));
  argv.push_back(program.data());
  for (const std::string& arg : launch.arguments)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> environment = ProgramEnvironment();
  std::vector<char*> envp;
  for (std::string& variable : environment)
    envp.push_back(variable.data());
  envp.push_back(nullptr);
  // The loader or emulator is looked for on the test's own PATH, which the program never sees.
  if (launch.program_descriptor >= 0)
    fexecve(launch.program_descriptor, argv.data(), envp.data());
  else
    execvpe(argv[0], argv.data(), envp.data());
  _exit(127);
}

pid_t Spawn(const Launch& launch, int input, int output, int error) {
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
    LimitFileSize(launch.file_size_limit);
    if (launch.without_proc)
      HideProc();
    ExecProgram(launch);
  }
  if (pid < 0)
    ADD_FAILURE() << "fork: " << errno;
  return pid;
}

// Ends the session's program, which has written more than its OutputCap, and fails the test.
void EndOverCap(Session& session) {
  session.over_cap = true;
  kill(session.pid, SIGKILL);
  ADD_FAILURE() << session.run << " wrote more than " << OutputCap(session.line_ends)
                << " bytes, more than any run that ends; the program was ended";
}

// The bytes that the process has written so far, wherever to, as the kernel counts them
// (wchar in /proc/PID/io): output to a file or a device the test does not read counts too.
// Always 0 under Wine, whose process also writes its requests to Wine's server.
std::size_t WrittenBy(pid_t pid) {
  if (UnderWine())
    return 0;
  std::istringstream counts(ReadFile("/proc/" + std::to_string(pid) + "/io"));
  std::string name;
  std::size_t count = 0;
  while (counts >> name >> count) {
    if (name == "wchar:")
      return count;
  }
  return 0;
}

// Appends what is readable on `fd`, an output of the session's program, to `text`; false at
// the end of the stream. Once the session is over its OutputCap, the program is ended and its
// streams count as ended.
bool Drain(Session& session, int fd, std::string& text) {
  char chunk[65536];
  while (!session.over_cap) {
    ssize_t bytes = read(fd, chunk, sizeof chunk);
    if (bytes > 0) {
      text.append(chunk, static_cast<std::size_t>(bytes));
      session.taken += static_cast<std::size_t>(bytes);
      if (session.taken > OutputCap(session.line_ends))
        EndOverCap(session);
      continue;
    }
    if (bytes < 0 && errno == EINTR)
      continue;
    return bytes < 0 && errno == EAGAIN;
  }
  return false;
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

// Whether the program has ended; it is left to be reaped.
bool HasEnded(pid_t pid) {
  siginfo_t ended{};
  waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOHANG | WNOWAIT);
  return ended.si_pid != 0;
}

// Appends what is readable on `fd` to `text`, and closes `fd` at the end of its stream.
void DrainOrClose(Session& session, int& fd, std::string& text) {
  if (fd >= 0 && !Drain(session, fd, text))
    CloseIfOpen(fd);
}

// Collects the session's standard output and standard error, where they are pipes or a
// terminal, until the program ends; returns how it ended.
ProcessResult CollectUntilEnd(Session& session, std::string output_so_far) {
  ProcessResult outcome;
  outcome.output = std::move(output_so_far);
  if (session.pid <= 0)
    return outcome;
  int status = 0;
  rusage usage{};
  bool ended = AwaitOrEnd(session, "the end of the run", [&] {
    pollfd fds[2] = {{session.output, POLLIN, 0}, {session.error, POLLIN, 0}};
    poll(fds, 2, 1);
    DrainOrClose(session, session.output, outcome.output);
    DrainOrClose(session, session.error, outcome.error);
    return wait4(session.pid, &status, WNOHANG, &usage) == session.pid;
  });
  if (!ended)
    wait4(session.pid, &status, 0, &usage);
  DrainOrClose(session, session.output, outcome.output);
  DrainOrClose(session, session.error, outcome.error);
  if (WIFEXITED(status))
    outcome.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status))
    outcome.signal = WTERMSIG(status);
  outcome.peak_memory_kib = usage.ru_maxrss;
  return outcome;
}

// Names a run for its failures: its input, where that comes from and where the output goes.
std::string Described(const Launch& launch) {
  constexpr const char* Sources[] = {"a pipe",
                                     "a file",
                                     "/dev/null",
                                     "a directory",
                                     "a closed descriptor",
                                     "a socket that resets"};
  constexpr const char* Sinks[] = {"a pipe",
                                   "a file",
                                   "/dev/null",
                                   "/dev/full",
                                   "a closed descriptor",
                                   "a pipe without a reader"};
  constexpr std::size_t Shown = 40;
  std::string input;
  for (char character : std::string_view(launch.input).substr(0, Shown)) {
    if (character == '\n') {
      input += "\\n";
    } else if (static_cast<unsigned char>(character) >= ' ' && character != '"' &&
               character != '\\' && character != '\x7f') {
      input += character;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(character));
      input += escaped;
    }
  }
  if (launch.input.size() > Shown)
    input += "... (" + std::to_string(launch.input.size()) + " bytes)";
  std::string described = launch.input_file.empty() ? "the run on input \"" + input + "\""
                                                    : "the run on the file " + launch.input_file;
  described += std::string(" from ") + Sources[static_cast<int>(launch.source)] + ", output to " +
               Sinks[static_cast<int>(launch.sink)];
  if (!launch.program.empty())
    described += ", of " + launch.program;
  return described;
}

// The line ends in the file at `path`, read a block at a time: it may be far larger than the
// test should hold.
std::size_t LineEndsInFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  char block[65536];
  std::size_t count = 0;
  while (file.read(block, sizeof block) || file.gcount() > 0)
    count += LineEndsIn(std::string_view(block, static_cast<std::size_t>(file.gcount())));
  return count;
}

// Hands the program all of its input at once and ends it there. A pipe holds 64 KiB.
void SendAll(int& to_program, std::string_view input) {
  MakeNonBlocking(to_program);
  ssize_t bytes = input.empty() ? 0 : write(to_program, input.data(), input.size());
  if (bytes >= 0 && static_cast<std::size_t>(bytes) < input.size())
    ADD_FAILURE() << "only " << bytes
                  << " bytes of the input fit into the pipe; give it from a file";
  CloseIfOpen(to_program);
}

}  // namespace

bool AwaitOrEnd(Session& session, std::string_view awaited, const std::function<bool()>& step) {
  if (session.pid <= 0)
    return false;
  const int seconds = DeadlineSeconds();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!step()) {
    if (!session.over_cap && WrittenBy(session.pid) > OutputCap(session.line_ends))
      EndOverCap(session);
    if (std::chrono::steady_clock::now() >= deadline) {
      ADD_FAILURE() << session.run << ": waited " << seconds << " s for " << awaited
                    << "; the program was ended";
      kill(session.pid, SIGKILL);
      return false;
    }
  }
  return true;
}

ProcessResult RunToEnd(const Launch& launch) {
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
      if (launch.input_file.empty())
        WriteFile(directory + "/input", launch.input);
      child_input = OpenOrFail(launch.input_file.empty() ? directory + "/input" : launch.input_file,
                               O_RDONLY);
      break;
    case Source::DevNull:
      child_input = OpenOrFail("/dev/null", O_RDONLY);
      break;
    case Source::Directory:
      child_input = OpenOrFail(directory, O_RDONLY | O_DIRECTORY);
      break;
    case Source::Closed:
      break;
    case Source::ResetSocket: {
      int ends[2];
      if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        ADD_FAILURE() << "socketpair: " << errno;
      // A byte for the test's end, which it never reads, and all of the input for the program's.
      if (write(ends[0], "", 1) != 1 || write(ends[1], launch.input.data(), launch.input.size()) !=
                                            static_cast<ssize_t>(launch.input.size()))
        ADD_FAILURE() << "the socket takes too little of the input";
      close(ends[1]);
      child_input = ends[0];
      break;
    }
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

  Session run = {.output = from_program, .error = errors.read, .run = Described(launch)};
  run.line_ends =
      launch.input_file.empty() ? LineEndsIn(launch.input) : LineEndsInFile(launch.input_file);
  run.pid = Spawn(launch, child_input, child_output, child_error);
  CloseIfOpen(child_input);
  CloseIfOpen(child_output);
  CloseIfOpen(errors.write);

  if (to_program >= 0)
    SendAll(to_program, launch.input);
  for (int fd : {run.output, run.error}) {
    if (fd >= 0)
      MakeNonBlocking(fd);
  }
  ProcessResult outcome = CollectUntilEnd(run, "");
  if (launch.sink == Sink::File)
    outcome.output = ReadFile(directory + "/output");
  std::remove((directory + "/input").c_str());
  std::remove((directory + "/output").c_str());
  rmdir(directory.c_str());
  return outcome;
}

namespace {

// Why a pseudo-terminal could not be opened: the call, the device and the system's error, and
// whether that means the machine has no such device.
struct TerminalFailure {
  std::string what;
  bool device_missing = false;
};

// The failure of `call` on `device` with `error`. A device that is missing, or that is not a
// pseudo-terminal master (a pseudo-terminal call on it fails with EINVAL or ENOTTY), is one the
// machine does not have.
TerminalFailure FailureOf(std::string_view call, const std::string& device, int error) {
  bool missing =
      error == ENOENT || error == ENODEV || error == ENXIO || error == EINVAL || error == ENOTTY;
  return {device + ": " + strerror(error) + " (" + std::string(call) + ")", missing};
}

// Opens a new pseudo-terminal, or says in `failure` why it cannot.
PseudoTerminal TryOpenPseudoTerminal(TerminalFailure& failure) {
  const std::string multiplexer = "/dev/ptmx";
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) {
    failure = FailureOf("posix_openpt", multiplexer, errno);
    return {};
  }
  char name[64];
  int error = grantpt(master) != 0 || unlockpt(master) != 0 ? errno : 0;
  std::string_view call = error != 0 ? "grantpt, unlockpt" : "ptsname";
  if (error == 0)
    error = ptsname_r(master, name, sizeof name);
  if (error != 0) {
    close(master);
    failure = FailureOf(call, multiplexer, error);
    return {};
  }
  int terminal = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (terminal < 0) {
    failure = FailureOf("open", name, errno);
    close(master);
    return {};
  }
  return {master, terminal};
}

// Sets the terminal's modes by `change`; fails the test where they cannot be read or set.
void ChangeModes(int terminal, const std::function<void(termios&)>& change) {
  termios mode;
  if (tcgetattr(terminal, &mode) != 0) {
    ADD_FAILURE() << "tcgetattr: " << strerror(errno);
    return;
  }
  change(mode);
  if (tcsetattr(terminal, TCSANOW, &mode) != 0)
    ADD_FAILURE() << "tcsetattr: " << strerror(errno);
}

// Starts the program as Start does; on pipes, with the open file `output_file` as its standard
// output instead of a pipe where that is not -1.
Session StartSession(bool terminal, const std::string& program, int output_file) {
  PrepareParent();
  Session session;
  session.run = std::string("the run on ") + (terminal ? "a terminal" : "pipes");
  if (!program.empty())
    session.run += " of " + program;
  int child_input, child_output;
  if (terminal) {
    PseudoTerminal pair = OpenPseudoTerminal();
    if (pair.master < 0)
      return session;
    ChangeModes(pair.terminal, [](termios& mode) { cfmakeraw(&mode); });
    session.input = session.output = pair.master;
    session.pending_input = pair.terminal;  // kept, to see how much typed input is still unread
    child_input = child_output = pair.terminal;
  } else {
    Pipe input = MakePipe();
    Pipe output =
        output_file < 0 ? MakePipe() : Pipe{.write = fcntl(output_file, F_DUPFD_CLOEXEC, 0)};
    session.input = session.pending_input = input.write;
    session.output = output.read;
    child_input = input.read;
    child_output = output.write;
  }
  Pipe errors = MakePipe();
  session.pid = Spawn({.program = program}, child_input, child_output, errors.write);
  if (!terminal) {
    close(child_input);
    close(child_output);
  }
  close(errors.write);
  session.error = errors.read;
  if (session.output >= 0)
    MakeNonBlocking(session.output);
  MakeNonBlocking(session.error);
  return session;
}

}  // namespace

PseudoTerminal OpenPseudoTerminal() {
  TerminalFailure failure;
  PseudoTerminal pair = TryOpenPseudoTerminal(failure);
  if (pair.master < 0)
    ADD_FAILURE() << "no pseudo-terminal: " << failure.what;
  return pair;
}

std::string NoPseudoTerminal() {
  TerminalFailure failure;
  PseudoTerminal pair = TryOpenPseudoTerminal(failure);
  CloseIfOpen(pair.master);
  CloseIfOpen(pair.terminal);
  return failure.device_missing ? "the machine has no pseudo-terminal: " + failure.what : "";
}

Session Start(bool terminal, const std::string& program) {
  return StartSession(terminal, program, -1);
}

Session StartWritingTo(int output) {
  return StartSession(/*terminal=*/false, "", output);
}

void EditLines(Session& session) {
  ChangeModes(session.pending_input, [](termios& mode) { mode.c_lflag |= ICANON; });
}

void Type(Session& session, std::string_view text) {
  session.line_ends += LineEndsIn(text);
  ASSERT_EQ(write(session.input, text.data(), text.size()), static_cast<ssize_t>(text.size()))
      << "typing into " << session.run << ": " << strerror(errno);
}

std::string TakeAvailable(Session& session) {
  std::string text;
  Drain(session, session.output, text);
  return text;
}

std::string ReadUntil(Session& session, std::string_view marker) {
  std::string text;
  std::string awaited = "the program to show \"" + std::string(marker) + "\"";
  bool shown = AwaitOrEnd(session, awaited, [&] {
    pollfd fd = {session.output, POLLIN, 0};
    poll(&fd, 1, 10);
    // Whatever a program that has ended wrote is there to read.
    bool ended = HasEnded(session.pid);
    bool output_ended = !Drain(session, session.output, text) || ended;
    return output_ended || text.find(marker) != std::string::npos;
  });
  if (shown && !session.over_cap && text.find(marker) == std::string::npos)
    ADD_FAILURE() << "the output of " << session.run << " ended before \"" << marker
                  << "\"; got: " << text;
  return text;
}

bool WaitUntilWaitingForInput(Session& session) {
  std::string input = DescriptorTarget("/proc/self/fd/" + std::to_string(session.pending_input));
  bool waiting = false;
  auto waiting_or_ended = [&] {
    // First all typed input consumed, then blocked in a read: that read is a new one.
    int unread = 0;
    ioctl(session.pending_input, FIONREAD, &unread);
    waiting = unread == 0 && IsBlockedInReadOf(session.pid, input);
    if (waiting || HasEnded(session.pid))
      return true;
    usleep(1000);
    return false;
  };
  return AwaitOrEnd(session, "the program to wait for input or to end", waiting_or_ended) &&
         waiting;
}

void ExpectWholeBlocksAtEachPause(Session& session, int n,
                                  const std::function<std::string()>& shown) {
  ASSERT_TRUE(WaitUntilWaitingForInput(session)) << "the program ended at the prompt";
  std::size_t written = Prompt.size();
  EXPECT_EQ(shown(), "") << "the prompt stays buffered";
  for (int printout = 0; printout < Printouts; ++printout) {
    Type(session, printout == 0 ? std::to_string(n) + " 34\n" : "\n");
    ASSERT_TRUE(WaitUntilWaitingForInput(session));
    written += PrintoutSize(Titles[printout], n);
    EXPECT_EQ(shown().size(), InWholeBlocks(written))
        << "printout " << printout + 1 << " written out to the last whole block";
  }
}

void HangUp(Session& session) {
  CloseIfOpen(session.input);
  session.output = -1;
}

ProcessResult Finish(Session& session, std::string output_so_far) {
  if (session.input != session.output)
    CloseIfOpen(session.input);
  // Drained while waiting, so that a full pipe or terminal never holds the program up.
  ProcessResult outcome = CollectUntilEnd(session, std::move(output_so_far));
  CloseIfOpen(session.output);
  if (session.pending_input != session.input)
    CloseIfOpen(session.pending_input);
  CloseIfOpen(session.input);
  CloseIfOpen(session.error);
  return outcome;
}

System ModelledSystem() {
  static const System system = SystemOfProgram(ProgramUnderTest());
  return system;
}

bool UnderWine() {
  return ModelledSystem() == System::Windows;
}

std::string ProgramFileName() {
  std::string_view program = ProgramUnderTest();
  return std::string(program.substr(program.rfind('/') + 1));
}

unsigned long long ProgramFileSize() {
  struct stat status;
  return stat(ProgramUnderTest(), &status) == 0 ? static_cast<unsigned long long>(status.st_size)
                                                : 0;
}

std::string TemporaryDirectory() {
  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/transpose-test-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr)
    ADD_FAILURE() << "mkdtemp: " << errno;
  return pattern;
}

std::string CopyOfProgram(const std::string& file_name) {
  std::string path = TemporaryDirectory() + "/" + file_name;
  WriteFile(path, ReadFile(ProgramUnderTest()));
  chmod(path.c_str(), 0755);
  return path;
}

void RemoveCopyOfProgram(const std::string& path) {
  std::remove(path.c_str());
  rmdir(path.substr(0, path.rfind('/')).c_str());
}

std::string DateIn2040(const std::string& path) {
  using namespace std::chrono;
  const time_t in_2040 = sys_seconds(sys_days(year(2040) / January / 1)).time_since_epoch().count();
  const timespec times[2] = {{.tv_sec = in_2040}, {.tv_sec = in_2040}};
  struct stat status;
  if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
    return "the file system of " + path + " refuses a time in 2040: error " + std::to_string(errno);
  if (stat(path.c_str(), &status) != 0 || status.st_mtim.tv_sec != in_2040)
    return "the file system of " + path + " keeps no time in 2040";
  return "";
}

pid_t StartProgram(int input, int output, int error) {
  PrepareParent();
  return Spawn({}, input, output, error);
}

std::vector<std::string> ProgramEnvironment() {
  // What each variable that the program is given is for. The emulator's settings are all
  // named QEMU_: the processor model that the tests run on (QEMU_CPU), the address space that
  // it reserves at once for 32-bit Wine (QEMU_RESERVED_VA). The sanitizers' settings reach the
  // sanitize build's program.
  constexpr std::string_view PassedOn[] = {"QEMU_", "ASAN_OPTIONS=", "UBSAN_OPTIONS="};
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string_view variable = *entry;
    if (std::ranges::any_of(PassedOn,
                            [&](std::string_view passed) { return variable.starts_with(passed); }))
      environment.emplace_back(variable);
  }
#ifdef TRANSPOSE_WINE
  // The prefix that the test run has prepared and keeps running; Wine's own messages would
  // mix with the program's diagnostics.
  environment.push_back("WINEPREFIX=" TRANSPOSE_WINE_PREFIX);
  environment.push_back("WINEDEBUG=-all");
  // Wine maps file names to Windows' by the locale's character set: one that holds every
  // name the tests give a program file, whatever the developer's locale.
  environment.push_back("LC_ALL=C.UTF-8");
#endif
  return environment;
}

}  // namespace testing_support
