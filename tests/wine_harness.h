// Helpers of the tests that run the Windows build under Wine only: Wine's console on a
// pseudo-terminal.
#ifndef TRANSPOSE_TESTS_WINE_HARNESS_H_
#define TRANSPOSE_TESTS_WINE_HARNESS_H_

#include <string>
#include <string_view>

#include "tests/run_program.h"

namespace testing_support {

// The program on a console of Wine's own, which Wine opens on a pseudo-terminal and draws
// with control sequences. The process that reads the terminal is that console, not the
// program.
struct ConsoleSession {
  Session session;
  std::string drawn;  // all that the console has drawn so far
};

// Starts the program on a new pseudo-terminal left in its normal mode, since Wine's console
// sets the modes it needs, but with no suspend key, so that Ctrl+Z reaches the console as a
// key. Standard error is a pipe.
ConsoleSession StartOnConsole();

// The console's drawing as the text it shows: a cursor-forward sequence ESC[nC becomes n
// blanks, every other ESC[ sequence is dropped, and the console's CR CR LF becomes CR LF.
std::string CleanScreen(std::string_view drawn);

// Reads until the screen shows `marker`; returns the whole screen, cleaned.
std::string ScreenUntil(ConsoleSession& console, std::string_view marker);

// Reads until the console has drawn nothing new for a while: it waits for a key. Returns the
// whole screen, cleaned.
std::string ScreenWhenQuiet(ConsoleSession& console);

// Types `keys` once the console has set the terminal's modes for reading keys; typed before,
// they would pass through the terminal's own line editing.
void TypeKeys(ConsoleSession& console, std::string_view keys);

// Types `keys` as TypeKeys does and reads until the screen shows `marker`; returns the whole
// screen, cleaned. Enter is a carriage return: a line feed reaches the console as Ctrl+J and
// ends nothing.
std::string TypeUntil(ConsoleSession& console, std::string_view keys, std::string_view marker);

// Waits for the program's exit; the outcome's output is the whole screen, cleaned.
ProcessResult FinishOnConsole(ConsoleSession& console);

}  // namespace testing_support

#endif  // TRANSPOSE_TESTS_WINE_HARNESS_H_
