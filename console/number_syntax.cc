#include "console/number_syntax.h"

#include <algorithm>
#include <charconv>
#include <system_error>

namespace console {

namespace {

// The largest magnitudes of a decimal number with and without the sign "-".
constexpr std::uint32_t LargestPositive = 2147483647;
constexpr std::uint32_t LargestMagnitudeNegative = 2147483648;

// Consumes a hexadecimal prefix from the front of `rest`.
bool TakeHexadecimalPrefix(std::string_view& rest) {
  for (std::string_view prefix : HexadecimalPrefixes) {
    // Compared by std::equal: the library's test for a prefix text may throw, and would bring
    // the exception runtime into the statically linked program.
    if (rest.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), rest.begin())) {
      rest.remove_prefix(prefix.size());
      return true;
    }
  }
  return false;
}

// The whole of `digits` as a number in the given base that fits in 32 bits; false when there
// are no digits, a character is not one, or the number does not fit. The library's conversion
// takes no sign, prefix or blank of its own for an unsigned number, and neither throws nor
// allocates.
bool ConvertDigits(std::string_view digits, int base, std::uint32_t& magnitude) {
  const char* end = digits.data() + digits.size();
  std::from_chars_result converted = std::from_chars(digits.data(), end, magnitude, base);
  return converted.ec == std::errc{} && converted.ptr == end;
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

  bool hexadecimal = TakeHexadecimalPrefix(rest);
  std::uint32_t magnitude;
  if (!ConvertDigits(rest, hexadecimal ? 16 : 10, magnitude))
    return false;
  // A hexadecimal number gives its 32-bit pattern; a decimal one must fit its sign.
  if (!hexadecimal && magnitude > (negative ? LargestMagnitudeNegative : LargestPositive))
    return false;
  value = Signed(magnitude, negative);
  return true;
}

}  // namespace console
