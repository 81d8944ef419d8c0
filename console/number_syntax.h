// The syntax of an integer entry: an optional sign, then decimal digits or a hexadecimal
// number with one of the prefixes "$", "x", "X", "0x" or "0X".
#ifndef TRANSPOSE_CONSOLE_NUMBER_SYNTAX_H_
#define TRANSPOSE_CONSOLE_NUMBER_SYNTAX_H_

#include <cstdint>
#include <string_view>

namespace console {

// Converts the whole token; false when it does not match the syntax, leaves characters over
// or does not fit in 32 bits. Hexadecimal numbers give their 32-bit pattern as a signed value.
bool ParseInteger(std::string_view token, std::int32_t& value);

}  // namespace console

#endif  // TRANSPOSE_CONSOLE_NUMBER_SYNTAX_H_
