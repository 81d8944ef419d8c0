// Inputs of the number syntax fuzz target built from the program's own list of hexadecimal
// prefixes, so that a prefix added to the program and not to the model fails here, in every
// test run, and not only when the fuzzer happens to find it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "console/number_syntax.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

TEST(PrefixSeedsTest, EveryHexadecimalPrefixOfTheProgramIsTheModels) {
  for (std::string_view prefix : console::HexadecimalPrefixes) {
    const std::string p(prefix);
    for (const std::string& token : {p, p + "1F", "-" + p + "80000000", p + "G"}) {
      SCOPED_TRACE(token);
      LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(token.data()), token.size());
    }
  }
}

}  // namespace
