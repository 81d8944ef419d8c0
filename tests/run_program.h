// Runs the built program as a user would: through pipes, files, a pseudo-terminal or
// descriptors that fail, and reports what it wrote and how it ended.
#ifndef TRANSPOSE_TESTS_RUN_PROGRAM_H_
#define TRANSPOSE_TESTS_RUN_PROGRAM_H_

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/expected_output.h"

namespace testing_support {

// Whether the program under test is a Windows program, run under Wine: its file tells, as the
// tests run (the model's ModelledSystem). Wine stands a handle of its own in for a closed
// descriptor and its own console for a terminal, and the program reports Windows error codes.
bool UnderWine();

// The program's file name without its directory, as its diagnostic names it.
std::string ProgramFileName();

// The size of the program's file, in bytes.
unsigned long long ProgramFileSize();

// ResetSocket: a socket whose other end sends the input and closes with bytes left unread,
// which resets the connection: a read after the input fails (ECONNRESET).
enum class Source { Pipe, File, DevNull, Directory, Closed, ResetSocket };
enum class Sink { Pipe, File, DevNull, DevFull, Closed, BrokenPipe };

struct Launch {
  std::string input;  // all of it at once: through a pipe up to 64 KiB, from a file any length
  // With Source::File: a file the test has written, read instead of one that holds `input`.
  std::string input_file;
  Source source = Source::Pipe;
  Sink sink = Sink::Pipe;
  bool close_standard_error = false;
  std::vector<std::string> arguments;
  std::string program;  // the built program unless set
  // An open descriptor of the program file, started by fexecve instead of by a path; `program`
  // is then only its argument zero, empty if not set.
  int program_descriptor = -1;
  // The size in bytes beyond which no file may grow in the program (RLIMIT_FSIZE); 0 for
  // none. SIGXFSZ is at its default in the program, which must keep the signal from killing it.
  unsigned long long file_size_limit = 0;
  // Started where /proc cannot be read: in a mount namespace of its own with an empty file
  // system over /proc. Where the test may not make one, the start fails with NoMountNamespace.
  bool without_proc = false;
};

// The exit status of a start without /proc that could not hide it; standard error says why.
inline constexpr int NoMountNamespace = 125;

// How a run of the program ended, and what it wrote.
struct ProcessResult {
  std::string output;  // standard output, where the sink can be read back
  std::string error;
  int exit_status = -1;  // -1 when the process was killed
  int signal = 0;
  long peak_memory_kib = 0;  // the largest resident set the program had
};

// Runs the program to its end with all input given at once. A run that passes the deadline
// (AwaitOrEnd) or writes more than its OutputCap is ended and fails the test, which names its
// input, source and sink.
ProcessResult RunToEnd(const Launch& launch);

// The environment that the tests start every program with: what the program's system, its
// emulator and Wine need, and nothing else of the test's own, so that a variable of the
// developer's (a locale, a time zone, a setting that the program might read) changes nothing
// that the tests see. Each entry is NAME=VALUE.
std::vector<std::string> ProgramEnvironment();

// A running program whose standard input and output are a pipe pair or one pseudo-terminal.
struct Session {
  pid_t pid = -1;          // -1 where it could not be started; the test has failed then
  int input = -1;          // write end: what the user types
  int output = -1;         // read end: what the program shows
  int error = -1;          // standard error, a pipe
  int pending_input = -1;  // where the typed but unread input can be counted
  std::string run;         // what a failure calls the run: how it was started, with what input
  // The line ends given to the program so far: typed, or in the input given at once.
  std::size_t line_ends = 0;
  // The bytes taken so far from standard output and standard error together; once they, or
  // all that the program has written wherever to, pass OutputCap, the program is ended and
  // `over_cap` set.
  std::size_t taken = 0;
  bool over_cap = false;
};

// Calls `step` until it returns true. If the program of `session` has not got so far within
// the deadline, ends the program, fails the test saying what was `awaited` of which run, and
// returns false; false at once for a session whose program was never started. Meanwhile a
// program that has written more than its OutputCap, wherever to (Linux counts it; under Wine
// only what the test takes counts), is ended and fails the test. The deadline is 10 seconds
// for a program that runs natively and 60 under emulation or Wine, whose start can take
// seconds; the environment's TRANSPOSE_TEST_DEADLINE, in seconds, replaces it: where the test
// runner times out a stalled test first and runs it again, a longer deadline here leaves it to
// do so.
bool AwaitOrEnd(Session& session, std::string_view awaited, const std::function<bool()>& step);

// The two sides of a pseudo-terminal, each closed on exec: the one the test types into and
// reads from, and the program's terminal.
struct PseudoTerminal {
  int master = -1;
  int terminal = -1;
};

// Opens a new pseudo-terminal; where it cannot, fails the test, naming the call and the device,
// and returns one whose sides are -1.
PseudoTerminal OpenPseudoTerminal();

// Where the machine has no pseudo-terminal to give (no /dev/ptmx, no pseudo-terminal master
// there, or no /dev/pts for its other side): which device is missing, and why. "" where it has
// one, also where opening one fails otherwise, which OpenPseudoTerminal then reports.
std::string NoPseudoTerminal();

// Starts the program, the built one unless `program` names another; on a terminal, one in raw
// mode, so that bytes pass unchanged.
Session Start(bool terminal, const std::string& program = "");

// Starts the built program on a pipe for its input, as Start does, with the open file
// `output` as its standard output, which the test reads back itself.
Session StartWritingTo(int output);

// Turns the terminal's line editing on, still without echo: a read then takes one line at a
// time, and Ctrl+D typed at the start of a line makes one read return nothing.
void EditLines(Session& session);

void Type(Session& session, std::string_view text);

// Everything the program has written so far that has not been read yet, as far as OutputCap
// allows.
std::string TakeAvailable(Session& session);

// Reads until what was read contains `marker`, as far as the deadline and OutputCap allow;
// returns all that was read.
std::string ReadUntil(Session& session, std::string_view marker);

// Waits until the program sits in a read of standard input with nothing left to read: it is
// waiting for the user. False if it ended instead. On a terminal, typed input can still be on
// its way to the program when none is left to read, so wait first for what it shows in answer.
bool WaitUntilWaitingForInput(Session& session);

// Takes the program of `session` through the pauses of a run of size n, its size entered with a
// second token that is discarded, not taken for the first pause's line: checks, at its first
// wait and at each pause, that of what it has written so far the whole blocks are out and no
// more. `shown` returns all of its output that has arrived; the run waits at its last pause.
void ExpectWholeBlocksAtEachPause(Session& session, int n,
                                  const std::function<std::string()>& shown);

// Closes the terminal's other side, as when its window is closed: the program's next read
// of it fails.
void HangUp(Session& session);

// Ends the input, reads the rest of the output and waits for the exit, as far as the deadline
// and OutputCap allow.
ProcessResult Finish(Session& session, std::string output_so_far);

// A fresh directory, in TMPDIR where that is set, else in /tmp.
std::string TemporaryDirectory();

// A copy of the built program under another file name, in a fresh directory.
std::string CopyOfProgram(const std::string& file_name);

// Removes a copy of the program, whatever file now has its name, and its directory.
void RemoveCopyOfProgram(const std::string& path);

// Dates the file at `path` 1 January 2040, beyond the times that 32 bits hold (they end on
// 19 January 2038). Returns why not where the file system refuses that time or keeps another
// (ext4 with small inodes ends in 2038), "" where the file carries it.
std::string DateIn2040(const std::string& path);

// Starts the built program on the given descriptors as its standard input, output and error.
pid_t StartProgram(int input, int output, int error);

}  // namespace testing_support

#endif  // TRANSPOSE_TESTS_RUN_PROGRAM_H_
