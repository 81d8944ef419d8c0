/*
 * Reads a token from left to right, past its blanks, sign and prefix, until only digits should be
 * left. Those are checked against their alphabet and, without leading zeros, for their size before
 * they are converted, so the C library's conversions meet no stray character and no overflow.
 */
#include "fuzz/number_model.h"

#include <cstdlib>
#include <string>

namespace fuzz_model {

namespace {

constexpr Number Invalid = {false, 0};

bool AllOf(std::string_view text, std::string_view alphabet) {
  return text.find_first_not_of(alphabet) == std::string_view::npos;
}

// The digits without their leading zeros: what decides whether a number fits.
std::string Significant(std::string_view digits) {
  // A text of zeros alone becomes empty, which passes the size checks and converts to 0.
  std::size_t first = digits.find_first_not_of('0');
  return std::string(first == std::string_view::npos ? "" : digits.substr(first));
}

}  // namespace

Number ModelNumber(std::string_view token) {
  std::size_t at = 0;
  while (at < token.size() && token[at] == ' ')
    ++at;
  bool negative = false;
  if (at < token.size() && (token[at] == '+' || token[at] == '-')) {
    negative = token[at] == '-';
    ++at;
  }
  std::string_view rest = token.substr(at);

  std::size_t prefix = 0;
  if (rest.size() >= 1 && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X'))
    prefix = 1;
  else if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X'))
    prefix = 2;
  std::string_view digits = rest.substr(prefix);
  // An empty token, "-" and "0x" end here; "0" has no prefix and goes on as a decimal digit.
  if (digits.empty())
    return Invalid;

  if (prefix > 0) {
    if (!AllOf(digits, "0123456789abcdefABCDEF"))
      return Invalid;
    std::string significant = Significant(digits);
    if (significant.size() > 8)
      return Invalid;
    std::uint32_t pattern =
        static_cast<std::uint32_t>(std::strtoul(significant.c_str(), nullptr, 16));
    // Negation wraps modulo 2^32: "-$FFFFFFFF" gives 1, and "-$80000000" gives -2147483648.
    return {true, static_cast<std::int32_t>(negative ? 0u - pattern : pattern)};
  }

  if (!AllOf(digits, "0123456789"))
    return Invalid;
  std::string significant = Significant(digits);
  std::string largest = negative ? "2147483648" : "2147483647";
  // Numbers of the same length compare as their texts do.
  if (significant.size() > largest.size() ||
      (significant.size() == largest.size() && significant > largest))
    return Invalid;
  // Wider than the result, because 2147483648 must be held before it is negated.
  long long magnitude = std::strtoll(significant.c_str(), nullptr, 10);
  return {true, static_cast<std::int32_t>(negative ? -magnitude : magnitude)};
}

}  // namespace fuzz_model
