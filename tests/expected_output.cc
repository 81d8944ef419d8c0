#include "tests/expected_output.h"

#include <cstdio>
#include <cstdlib>

namespace testing_support {

namespace {

constexpr std::string_view LineEnd = "\r\n";

}  // namespace

std::string Heading(std::string_view title) {
  return "Matice " + std::string(title) + std::string(LineEnd);
}

std::string Printout(std::string_view title, const Grid& grid) {
  std::string text = Heading(title);
  for (const std::vector<int>& row : grid) {
    for (int value : row) {
      char cell[16];
      std::snprintf(cell, sizeof cell, "%3d,", value);
      text += cell;
    }
    text += LineEnd;
  }
  return text;
}

Grid Transposed(const Grid& grid) {
  Grid result = grid;
  for (std::size_t r = 0; r < grid.size(); ++r) {
    for (std::size_t c = 0; c < grid.size(); ++c)
      result[c][r] = grid[r][c];
  }
  return result;
}

std::string CompleteRunOutput(std::string_view dialogue, const Grid& grid) {
  return std::string(dialogue) + Printout(FirstTitle, grid) +
         Printout(SecondTitle, Transposed(grid));
}

Grid GridShownAt(std::string_view text, std::string_view title, int n) {
  std::size_t heading = Heading(title).size();
  std::size_t line = static_cast<std::size_t>(4 * n) + LineEnd.size();
  if (text.size() < heading + line * static_cast<std::size_t>(n))
    return {};
  Grid grid(static_cast<std::size_t>(n), std::vector<int>(static_cast<std::size_t>(n)));
  for (std::size_t r = 0; r < grid.size(); ++r) {
    for (std::size_t c = 0; c < grid.size(); ++c) {
      std::string cell(text.substr(heading + r * line + c * 4, 3));
      grid[r][c] = std::atoi(cell.c_str());
    }
  }
  return grid;
}

std::string IoError(int code) {
  return "I/O error " + std::to_string(code) + ".";
}

// The diagnostic is two lines and an empty one: "Exception EInOutError in module MODULE at
// ADDRESS." and the message.
std::optional<Diagnostic> ParseDiagnostic(std::string_view error) {
  constexpr std::string_view Head = "Exception EInOutError in module ";
  constexpr std::string_view At = " at ";
  constexpr std::size_t AddressDigits = 8;
  const std::string end = std::string(LineEnd) + std::string(LineEnd);
  std::size_t first_end = error.find(LineEnd);
  if (!error.starts_with(Head) || first_end == std::string_view::npos ||
      error.size() < first_end + LineEnd.size() + end.size() || !error.ends_with(end))
    return std::nullopt;
  std::string_view first = error.substr(Head.size(), first_end - Head.size());
  std::string_view message = error.substr(first_end + LineEnd.size());
  message.remove_suffix(end.size());
  if (first.size() < At.size() + AddressDigits + 1 || !first.ends_with('.') ||
      message.find_first_of(LineEnd) != std::string_view::npos)
    return std::nullopt;
  first.remove_suffix(1);
  std::string_view address = first.substr(first.size() - AddressDigits);
  first.remove_suffix(AddressDigits);
  if (!first.ends_with(At) || address.find_first_not_of("0123456789ABCDEF") != std::string::npos)
    return std::nullopt;
  first.remove_suffix(At.size());
  return Diagnostic{std::string(first), std::string(address), std::string(message)};
}

}  // namespace testing_support
