#include "console/number_syntax.h"

namespace console {

namespace {

// The largest values that may take one more digit without leaving 32 bits.
constexpr std::uint32_t HexadecimalLimit = 0x0FFFFFFF;
constexpr std::uint32_t DecimalLimit = 214748364;
constexpr std::uint32_t LargestPositive = 2147483647;
constexpr std::uint32_t LargestMagnitudeNegative = 2147483648;

int HexadecimalDigit(char character) {
  if (character >= '0' && character <= '9')
    return character - '0';
  if (character >= 'A' && character <= 'F')
    return character - 'A' + 10;
  if (character >= 'a' && character <= 'f')
    return character - 'a' + 10;
  return -1;
}

int DecimalDigit(char character) {
  return character >= '0' && character <= '9' ? character - '0' : -1;
}

// Consumes a hexadecimal prefix from the front of `rest`.
bool TakeHexadecimalPrefix(std::string_view& rest) {
  if (rest.starts_with('$') || rest.starts_with('x') || rest.starts_with('X')) {
    rest.remove_prefix(1);
    return true;
  }
  // Character by character: the library's test for a prefix text may throw, and would bring
  // the exception runtime into the statically linked program.
  if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
    rest.remove_prefix(2);
    return true;
  }
  return false;
}

// Accumulates the digits of `rest` in the given base; false when there are none, when a
// character is not a digit, or when the value outgrows `limit` before a digit is added.
bool AccumulateDigits(std::string_view rest, std::uint32_t base, int (*digit_of)(char),
                      std::uint32_t limit, std::uint32_t& magnitude) {
  if (rest.empty())
    return false;
  magnitude = 0;
  for (char character : rest) {
    int digit = digit_of(character);
    if (digit < 0 || magnitude > limit)
      return false;
    magnitude = magnitude * base + static_cast<std::uint32_t>(digit);
  }
  return true;
}

// Negation in unsigned arithmetic, so that the most negative value needs no overflow.
std::int32_t Signed(std::uint32_t pattern, bool negative) {
  return static_cast<std::int32_t>(negative ? 0u - pattern : pattern);
}

}  // namespace

bool ParseInteger(std::string_view token, std::int32_t& value) {
  std::string_view rest = token;
  while (rest.starts_with(' '))
    rest.remove_prefix(1);
  bool negative = rest.starts_with('-');
  if (negative || rest.starts_with('+'))
    rest.remove_prefix(1);

  std::uint32_t magnitude;
  if (TakeHexadecimalPrefix(rest)) {
    if (!AccumulateDigits(rest, 16, HexadecimalDigit, HexadecimalLimit, magnitude))
      return false;
  } else {
    if (!AccumulateDigits(rest, 10, DecimalDigit, DecimalLimit, magnitude))
      return false;
    if (magnitude > (negative ? LargestMagnitudeNegative : LargestPositive))
      return false;
  }
  value = Signed(magnitude, negative);
  return true;
}

}  // namespace console
