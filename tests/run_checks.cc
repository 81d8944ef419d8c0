#include "tests/printout.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace testing_support {

std::string Printout(std::string_view title, const Grid& grid) {
  std::string text = "Matice " + std::string(title) + "\r\n";
  for (const std::vector<int>& row : grid) {
    for (int value : row) {
      char cell[16];
      std::snprintf(cell, sizeof cell, "%3d,", value);
      text += cell;
    }
    text += "\r\n";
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

Grid GridShownAt(std::string_view text, std::string_view title, int n) {
  std::size_t heading = 7 + title.size() + 2;
  std::size_t line = static_cast<std::size_t>(4 * n + 2);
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

Grid ExpectCompleteRun(const Outcome& outcome, std::string_view dialogue, int n) {
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_EQ(outcome.signal, 0);
  EXPECT_EQ(outcome.error, "");
  std::string_view output = outcome.output;
  Grid grid;
  if (output.starts_with(dialogue)) {
    grid = GridShownAt(output.substr(dialogue.size()), FirstTitle, n);
  }
  std::string expected =
      std::string(dialogue) + Printout(FirstTitle, grid) + Printout(SecondTitle, Transposed(grid));
  EXPECT_FALSE(grid.empty()) << "no printout of size " << n << " after the dialogue";
  EXPECT_EQ(outcome.output, expected);
  for (const std::vector<int>& row : grid) {
    for (int value : row) {
      EXPECT_GE(value, 1);
      EXPECT_LE(value, 50);
    }
  }
  return grid;
}

std::string IoError(int code) {
  return "I/O error " + std::to_string(code) + ".";
}

std::string DiagnosticAddress(std::string_view error, std::string_view module,
                              std::string_view message) {
  constexpr std::size_t AddressDigits = 8;
  std::string head = "Exception EInOutError in module " + std::string(module) + " at ";
  std::string tail = ".\r\n" + std::string(message) + "\r\n\r\n";
  if (error.size() != head.size() + AddressDigits + tail.size() || !error.starts_with(head) ||
      !error.ends_with(tail))
    return "";
  std::string_view address = error.substr(head.size(), AddressDigits);
  if (address.find_first_not_of("0123456789ABCDEF") != std::string_view::npos)
    return "";
  return std::string(address);
}

std::string ExpectStopped(const Outcome& outcome, std::string_view message,
                          std::string_view module) {
  EXPECT_EQ(outcome.exit_status, 1);
  EXPECT_EQ(outcome.signal, 0);
  std::string address = DiagnosticAddress(outcome.error, module, message);
  EXPECT_NE(address, "") << "expected the diagnostic of " << module << " with \"" << message
                         << "\", got: " << outcome.error;
  return address;
}

}  // namespace testing_support
