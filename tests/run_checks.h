// The dialogue's texts as the tests expect them, written independently of the program.
#ifndef TRANSPOSE_TESTS_PRINTOUT_H_
#define TRANSPOSE_TESTS_PRINTOUT_H_

#include <string>
#include <string_view>
#include <vector>

#include "tests/run_program.h"

namespace testing_support {

inline constexpr std::string_view Prompt = "Zadej rozmer matice: ";
inline constexpr std::string_view Rejection = "Chyba - znova\r\n";
inline constexpr std::string_view FirstTitle = "A";
inline constexpr std::string_view SecondTitle = "Transponovana matice A";

using Grid = std::vector<std::vector<int>>;

// The heading and the rows of one printout: every cell three columns wide and a comma.
std::string Printout(std::string_view title, const Grid& grid);

Grid Transposed(const Grid& grid);

// Reads the n x n grid that a printout with `title` shows at the front of `text`, by the
// cells' fixed positions; empty if the text is too short.
Grid GridShownAt(std::string_view text, std::string_view title, int n);

// Checks that `outcome` is a complete run of size n after `dialogue` (the prompts and
// rejections): two exact printouts, the second the transpose of the first, every value in
// 1..50, exit status 0 and nothing on standard error. Returns the first printout's grid.
Grid ExpectCompleteRun(const Outcome& outcome, std::string_view dialogue, int n);

// The diagnostic's second line when the input ends before a size is accepted.
inline constexpr std::string_view EndOfInput = "Read beyond end of file.";

// The diagnostic's second line for a failure with a system's error code.
std::string IoError(int code);

// The address that the diagnostic `error` shows, eight upper-case hexadecimal digits, or ""
// when `error` is not the diagnostic of the program file `module` with the message `message`.
std::string DiagnosticAddress(std::string_view error, std::string_view module,
                              std::string_view message);

// Checks that `outcome` is a run stopped by a console failure: exit status 1, no signal, and
// the diagnostic with `message` naming `module`. Returns the diagnostic's address, "" if none.
std::string ExpectStopped(const Outcome& outcome, std::string_view message,
                          std::string_view module = ProgramFileName());

}  // namespace testing_support

#endif  // TRANSPOSE_TESTS_PRINTOUT_H_
