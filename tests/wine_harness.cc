/*
 * Runs a program on a pseudo-terminal and turns what the console draws there into plain text that
 * tests can compare. StartOnConsole sets up the session; after that, each read appends raw bytes
 * to `drawn`, and the screen is cleaned afresh from the whole of it. The waiting functions hand
 * AwaitOrEnd a condition that reads or checks once per call. Typing waits until the terminal has
 * left line editing.
 */
#include "tests/wine_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <regex>

#include <gtest/gtest.h>

namespace testing_support {

namespace {

// Longer than the console takes to answer a key on a busy machine.
constexpr int QuietMilliseconds = 1500;

// Appends what the console draws within `milliseconds`; false if it drew nothing.
bool ReadDrawing(ConsoleSession& console, int milliseconds) {
  pollfd fd = {console.session.output, POLLIN, 0};
  // A timeout and a failed poll both count as nothing drawn.
  if (poll(&fd, 1, milliseconds) <= 0)
    return false;
  std::string more = TakeAvailable(console.session);
  console.drawn += more;
  return !more.empty();
}

}  // namespace

ConsoleSession StartOnConsole() {
  ConsoleSession console;
  console.session.run = "the run on Wine's console";
  PseudoTerminal pair = OpenPseudoTerminal();
  if (pair.master < 0)
    return console;
  termios mode;
  bool read = tcgetattr(pair.terminal, &mode) == 0;
  mode.c_cc[VSUSP] = _POSIX_VDISABLE;
  // When tcgetattr failed, `||` skips tcsetattr, so an unfilled `mode` is never applied.
  if (!read || tcsetattr(pair.terminal, TCSANOW, &mode) != 0)
    ADD_FAILURE() << "the terminal keeps its suspend key: " << strerror(errno);
  int errors[2];
  EXPECT_EQ(pipe2(errors, O_CLOEXEC), 0);

  console.session.pid = StartProgram(pair.terminal, pair.terminal, errors[1]);
  // The parent drops its copies of the child's ends; holding errors[1] open would keep the error
  // pipe from ever reporting its end.
  close(pair.terminal);
  close(errors[1]);
  int master = pair.master;
  console.session.input = console.session.output = master;
  console.session.error = errors[0];
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  fcntl(errors[0], F_SETFL, fcntl(errors[0], F_GETFL) | O_NONBLOCK);
  return console;
}

std::string CleanScreen(std::string_view drawn) {
  static const std::regex sequence("\x1b\\[([0-9;?]*)([@-~])");
  std::string text;
  std::string rest(drawn);
  std::smatch match;
  while (std::regex_search(rest, match, sequence)) {
    text += match.prefix();
    if (match[2] == "C")
      text += std::string(match[1].length() == 0 ? 1 : std::stoul(match[1]), ' ');
    // `match` points into `rest`, so its prefix and groups must be used before this assignment.
    // For example, "a", ESC[3C, "b" gives "a", three blanks, "b".
    rest = match.suffix();
  }
  text += rest;
  for (std::size_t at; (at = text.find("\r\r\n")) != std::string::npos;)
    text.erase(at, 1);
  return text;
}

std::string ScreenUntil(ConsoleSession& console, std::string_view marker) {
  std::string screen = CleanScreen(console.drawn);
  auto shown = [&] {
    if (screen.find(marker) != std::string::npos)
      return true;
    // Cleaning starts over from all the raw bytes, since a read may end in the middle of a
    // sequence.
    if (ReadDrawing(console, 10))
      screen = CleanScreen(console.drawn);
    return false;
  };
  if (!AwaitOrEnd(console.session, "the console to show \"" + std::string(marker) + "\"", shown))
    ADD_FAILURE() << "it shows: " << screen;
  return screen;
}

std::string ScreenWhenQuiet(ConsoleSession& console) {
  // Each new piece of drawing restarts the 1500 ms wait.
  AwaitOrEnd(console.session, "the console to stop drawing",
             [&] { return !ReadDrawing(console, QuietMilliseconds); });
  return CleanScreen(console.drawn);
}

void TypeKeys(ConsoleSession& console, std::string_view keys) {
  // The console turns the terminal's line editing off when it sets its modes.
  AwaitOrEnd(console.session, "the console to set the terminal's modes", [&] {
    termios mode;
    if (tcgetattr(console.session.input, &mode) != 0 || (mode.c_lflag & ICANON) == 0)
      return true;
    usleep(1000);
    return false;
  });
  Type(console.session, keys);
}

std::string TypeUntil(ConsoleSession& console, std::string_view keys, std::string_view marker) {
  TypeKeys(console, keys);
  return ScreenUntil(console, marker);
}

ProcessResult FinishOnConsole(ConsoleSession& console) {
  // Cleaning comes after the last read, so a sequence split across reads is still matched whole.
  ProcessResult outcome = Finish(console.session, console.drawn);
  outcome.output = CleanScreen(outcome.output);
  return outcome;
}

}  // namespace testing_support
