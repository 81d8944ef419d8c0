// How a number is laid out in an output field: its decimal digits, right-aligned, never cut.
#ifndef TRANSPOSE_CONSOLE_FIELD_LAYOUT_H_
#define TRANSPOSE_CONSOLE_FIELD_LAYOUT_H_

#include <array>
#include <cstddef>
#include <cstdint>

namespace console {

// "-2147483648" is the longest decimal form of a 32-bit value.
constexpr std::int32_t MaxDecimalLength = 11;

struct DecimalText {
  char characters[MaxDecimalLength];
  std::int32_t length;
};

// The decimal digits of the value's magnitude, preceded by "-" when it is negative.
constexpr DecimalText FormatDecimal(std::int32_t value) {
  // Unsigned, so that the most negative value has a magnitude too.
  std::uint32_t magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  char reversed[MaxDecimalLength] = {};
  std::int32_t length = 0;
  do {
    reversed[length++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0)
    reversed[length++] = '-';
  DecimalText text = {{}, length};
  for (std::int32_t i = 0; i < length; ++i)
    text.characters[i] = reversed[length - 1 - i];
  return text;
}

// How many blanks right-align a text of `length` characters in a field of `width`; none when
// the text is as long as the field or longer.
constexpr std::int32_t FieldPadding(std::int32_t length, std::int32_t width) {
  return width > length ? width - length : 0;
}

// A field of `Width` characters laid out in advance: its characters only. Aligned to four bytes,
// so that a table of them is indexed in one step, where fields three wide would take two.
template <std::int32_t Width>
struct alignas(4) LaidOutField {
  char characters[static_cast<std::size_t>(Width)];
};

// The fields of `Width` characters for the numbers 0 to Count - 1, laid out in advance for a
// caller that writes many of them: LaidOutFields<3, 100>()[7] holds "  7".
template <std::int32_t Width, std::int32_t Count>
constexpr auto LaidOutFields() {
  static_assert(Count > 0 && FormatDecimal(Count - 1).length <= Width,
                "each number must fit its field");
  std::array<LaidOutField<Width>, static_cast<std::size_t>(Count)> fields{};
  for (std::int32_t value = 0; value < Count; ++value) {
    DecimalText text = FormatDecimal(value);
    std::int32_t padding = FieldPadding(text.length, Width);
    char* field = fields[static_cast<std::size_t>(value)].characters;
    for (std::int32_t i = 0; i < Width; ++i)
      field[i] = i < padding ? ' ' : text.characters[i - padding];
  }
  return fields;
}

}  // namespace console

#endif  // TRANSPOSE_CONSOLE_FIELD_LAYOUT_H_
