// How a number is laid out in an output field.
#ifndef TRANSPOSE_CONSOLE_FIELD_LAYOUT_H_
#define TRANSPOSE_CONSOLE_FIELD_LAYOUT_H_

#include <cstdint>

namespace console {

// "-2147483648" is the longest decimal form of a 32-bit value.
constexpr std::int32_t MaxDecimalLength = 11;

struct DecimalText {
  char characters[MaxDecimalLength];
  std::int32_t length;
};

// The decimal digits of the value's magnitude, preceded by "-" when it is negative.
DecimalText FormatDecimal(std::int32_t value);

// How many blanks right-align a text of `length` characters in a field of `width`; none when
// the text is as long as the field or longer, since a number is never cut.
inline std::int32_t FieldPadding(std::int32_t length, std::int32_t width) {
  return width > length ? width - length : 0;
}

}  // namespace console

#endif  // TRANSPOSE_CONSOLE_FIELD_LAYOUT_H_
