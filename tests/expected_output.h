// What the program writes, as the tests and the fuzz targets expect it, written independently
// of the program: the dialogue's texts, the printouts, the whole output of a complete run, and
// the diagnostic of a stopped run taken apart. Free of any test framework, so that the fuzz
// targets share it.
#ifndef TRANSPOSE_TESTS_EXPECTED_OUTPUT_H_
#define TRANSPOSE_TESTS_EXPECTED_OUTPUT_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

inline constexpr std::string_view Prompt = "Zadej rozmer matice: ";
inline constexpr std::string_view Rejection = "Chyba - znova\r\n";
inline constexpr std::string_view FirstTitle = "A";
inline constexpr std::string_view SecondTitle = "Transponovana matice A";

using Grid = std::vector<std::vector<int>>;

// The line that opens the printout with `title`.
std::string Heading(std::string_view title);

// The heading and the rows of one printout: every cell three columns wide and a comma.
std::string Printout(std::string_view title, const Grid& grid);

Grid Transposed(const Grid& grid);

// The whole output of a complete run: `dialogue` (the prompts and rejections), then the
// printout of `grid` and that of its transpose.
std::string CompleteRunOutput(std::string_view dialogue, const Grid& grid);

// Reads the n x n grid that a printout with `title` shows at the front of `text`, by the
// cells' fixed positions; empty if the text is too short.
Grid GridShownAt(std::string_view text, std::string_view title, int n);

// The diagnostic's second line when the input ends before a size is accepted.
inline constexpr std::string_view EndOfInput = "Read beyond end of file.";

// The diagnostic's second line for a failure with a system's error code.
std::string IoError(int code);

// The parts of the diagnostic on standard error.
struct Diagnostic {
  std::string module;   // the program file's name
  std::string address;  // eight upper-case hexadecimal digits
  std::string message;  // the second line
};

// Takes `error` apart; nothing when it is not exactly one diagnostic.
std::optional<Diagnostic> ParseDiagnostic(std::string_view error);

}  // namespace testing_support

#endif  // TRANSPOSE_TESTS_EXPECTED_OUTPUT_H_
