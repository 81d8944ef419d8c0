#include "console/field_layout.h"

#include <array>
#include <cstring>

namespace console {

namespace {

// The numbers 0..99 in two characters each, led by `lead` when they have one digit.
constexpr std::array<char, 200> TwoCharacterForms(char lead) {
  std::array<char, 200> forms{};
  for (std::size_t i = 0; i < 100; ++i) {
    forms[2 * i] = i < 10 ? lead : static_cast<char>('0' + i / 10);
    forms[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return forms;
}

// "00" to "99": taking the digits two at a time halves the divisions.
constexpr std::array<char, 200> DigitPairs = TwoCharacterForms('0');
// " 0" to " 9", then "10" to "99": a short number right-aligned in two columns.
constexpr std::array<char, 200> RightAlignedPairs = TwoCharacterForms(' ');

// The magnitude in unsigned arithmetic, so that the most negative value has one.
std::uint32_t Magnitude(std::int32_t value) {
  return value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
}

}  // namespace

std::int32_t DecimalLength(std::int32_t value) {
  std::uint32_t magnitude = Magnitude(value);
  std::int32_t length = value < 0 ? 2 : 1;
  for (std::uint64_t bound = 10; magnitude >= bound; bound *= 10)
    ++length;
  return length;
}

void PlaceShortNumber(std::int32_t value, char* end) {
  std::memcpy(end - 2, &RightAlignedPairs[2 * static_cast<std::size_t>(value)], 2);
}

void PlaceDecimal(std::int32_t value, char* end) {
  std::uint32_t magnitude = Magnitude(value);
  for (; magnitude >= 100; magnitude /= 100) {
    end -= 2;
    std::memcpy(end, &DigitPairs[2 * (magnitude % 100)], 2);
  }
  if (magnitude >= 10) {
    end -= 2;
    std::memcpy(end, &DigitPairs[2 * magnitude], 2);
  } else {
    *--end = static_cast<char>('0' + magnitude);
  }
  if (value < 0)
    *--end = '-';
}

}  // namespace console
