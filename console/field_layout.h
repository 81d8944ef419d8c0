// How a number is laid out in an output field.
#ifndef TRANSPOSE_CONSOLE_FIELD_LAYOUT_H_
#define TRANSPOSE_CONSOLE_FIELD_LAYOUT_H_

#include <cstdint>

namespace console {

// "-2147483648" is the longest decimal form of a 32-bit value.
constexpr std::int32_t MaxDecimalLength = 11;

// How many characters the value's decimal form takes: its digits, and "-" when it is
// negative.
std::int32_t DecimalLength(std::int32_t value);

// Writes the value's decimal form, DecimalLength(value) characters, so that it ends just
// before `end`. Writing from the back lets the digits go straight to their place.
void PlaceDecimal(std::int32_t value, char* end);

// The numbers below this, of one or two digits, are short: in a field of two characters or
// more they are blanks followed by the number right-aligned in the last two characters.
constexpr std::int32_t ShortNumberLimit = 100;

// Writes a short number, right-aligned in two characters, so that it ends just before `end`.
void PlaceShortNumber(std::int32_t value, char* end);

struct DecimalText {
  char characters[MaxDecimalLength];
  std::int32_t length;
};

// The decimal digits of the value's magnitude, preceded by "-" when it is negative.
inline DecimalText FormatDecimal(std::int32_t value) {
  DecimalText text;
  text.length = DecimalLength(value);
  PlaceDecimal(value, text.characters + text.length);
  return text;
}

// How many blanks right-align a text of `length` characters in a field of `width`; none when
// the text is as long as the field or longer, since a number is never cut.
inline std::int32_t FieldPadding(std::int32_t length, std::int32_t width) {
  return width > length ? width - length : 0;
}

}  // namespace console

#endif  // TRANSPOSE_CONSOLE_FIELD_LAYOUT_H_
