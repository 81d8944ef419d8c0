// Fuzz target: the program's conversion of an integer token, held against the model. Any token
// at all, of any length and with any bytes, must convert as the model says.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "console/number_syntax.h"
#include "fuzz/number_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view token(reinterpret_cast<const char*>(data), size);
  std::int32_t value = 0;
  bool valid = console::ParseInteger(token, value);
  fuzz_model::Number expected = fuzz_model::ModelNumber(token);
  if (valid != expected.valid || (valid && value != expected.value)) {
    std::fprintf(stderr, "token \"%.*s\": program %s %d, model %s %d\n",
                 static_cast<int>(token.size()), token.data(), valid ? "accepts" : "rejects",
                 static_cast<int>(value), expected.valid ? "accepts" : "rejects",
                 static_cast<int>(expected.value));
    std::abort();
  }
  return 0;
}
