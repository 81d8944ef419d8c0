// A second, plainly written model of the integer entry syntax, kept apart from the program's
// own conversion so that the fuzz targets can hold one against the other.
#ifndef TRANSPOSE_FUZZ_NUMBER_MODEL_H_
#define TRANSPOSE_FUZZ_NUMBER_MODEL_H_

#include <cstdint>
#include <string_view>

namespace fuzz_model {

struct Number {
  bool valid;
  std::int32_t value;
};

// Blanks, at most one sign, then a hexadecimal prefix (each written out in ModelNumber) with
// hexadecimal digits or else decimal digits, and nothing left over. Hexadecimal numbers fit
// in 32 bits and are read as a signed pattern; decimal ones lie in -2147483648..2147483647.
Number ModelNumber(std::string_view token);

}  // namespace fuzz_model

#endif  // TRANSPOSE_FUZZ_NUMBER_MODEL_H_
