// The line end of every line the program writes: the output's lines and the diagnostic's.
#ifndef TRANSPOSE_CONSOLE_LINE_END_H_
#define TRANSPOSE_CONSOLE_LINE_END_H_

#include <string_view>

namespace console {

inline constexpr std::string_view LineEnd = "\r\n";

}  // namespace console

#endif  // TRANSPOSE_CONSOLE_LINE_END_H_
