// The syntax of an integer entry: an optional sign, then decimal digits or a hexadecimal
// number after one of HexadecimalPrefixes.
#ifndef TRANSPOSE_CONSOLE_NUMBER_SYNTAX_H_
#define TRANSPOSE_CONSOLE_NUMBER_SYNTAX_H_

#include <cstdint>
#include <string_view>

namespace console {

// What introduces a hexadecimal number.
inline constexpr std::string_view HexadecimalPrefixes[] = {"$", "x", "X", "0x", "0X"};

// Converts the whole token; false when it does not match the syntax, leaves characters over
// or does not fit in 32 bits. Hexadecimal numbers give their 32-bit pattern as a signed value.
bool ParseInteger(std::string_view token, std::int32_t& value);

}  // namespace console

#endif  // TRANSPOSE_CONSOLE_NUMBER_SYNTAX_H_
