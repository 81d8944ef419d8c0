#include "console/field_layout.h"

namespace console {

DecimalText FormatDecimal(std::int32_t value) {
  // The magnitude is taken in unsigned arithmetic so that the most negative value has one.
  std::uint32_t magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  char reversed[MaxDecimalLength];
  std::int32_t count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);

  DecimalText text{};
  if (value < 0)
    text.characters[text.length++] = '-';
  while (count > 0)
    text.characters[text.length++] = reversed[--count];
  return text;
}

}  // namespace console
