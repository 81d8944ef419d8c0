// The diagnostic that a stopped run leaves on standard error.
#ifndef TRANSPOSE_CONSOLE_DIAGNOSTIC_H_
#define TRANSPOSE_CONSOLE_DIAGNOSTIC_H_

#include <cstddef>
#include <cstdint>

#include "console/failure.h"

namespace console {

// Writes the diagnostic for `failure` into `out`: the program file `module`, the failing
// statement's `offset` into the program's image, and the failure's message. Returns its length;
// the text is cut short when `capacity` is too small.
std::size_t FormatDiagnostic(char* out, std::size_t capacity, const char* module,
                             std::uintptr_t offset, Failure failure);

}  // namespace console

#endif  // TRANSPOSE_CONSOLE_DIAGNOSTIC_H_
