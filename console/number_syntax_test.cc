/*
 * Runs ParseInteger over a table of accepted tokens, a table of rejected ones, and decimals around
 * the 32-bit limits. Accepted tokens are checked for result and value, the others mostly for the
 * result alone. Failure messages in the two table tests name the token, as one test covers many.
 */
#include "console/number_syntax.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace console {
namespace {

struct Accepted {
  std::string token;
  std::int32_t value;
};

TEST(NumberSyntaxTest, AcceptsDecimalAndHexadecimalForms) {
  // The sign negates the 32-bit pattern: "-x90" is 0x90, 144, negated to -144, and "-$FFFFFFFE"
  // wraps round to 2.
  const Accepted cases[] = {
      {"5", 5},
      {"+5", 5},
      {"005", 5},
      {"0", 0},
      {"-0", 0},
      {"-3", -3},
      {"$64", 100},
      {"x64", 100},
      {"X64", 100},
      {"0x64", 100},
      {"0X64", 100},
      {"$a", 10},
      {"0x0a", 10},
      {"$Ff", 255},
      {"X1F", 31},
      {"$19", 25},
      {"0x9", 9},
      {"-x90", -144},
      {"$FFFFFFFF", -1},
      {"$80000000", INT32_MIN},
      {"-$80000000", INT32_MIN},
      {"-$1", -1},
      {"-$FFFFFFFE", 2},
      {"+$1", 1},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"0000000000000000000000000000005", 5},
      {"  42", 42},
  };
  for (const Accepted& c : cases) {
    // No row expects 12345, so a parse that returned true without storing a value would show.
    std::int32_t value = 12345;
    EXPECT_TRUE(ParseInteger(c.token, value)) << c.token;
    EXPECT_EQ(value, c.value) << c.token;
  }
}

TEST(NumberSyntaxTest, RejectsMalformedAndOverflowingTokens) {
  // Blanks are skipped only in front, so "5 " leaves a character over; "$100000000" needs 33 bits.
  const std::string cases[] = {
      "",           "-",           "+",          "$",          "x",
      "0x",         "-$",          "+-5",        "-+5",        "--5",
      "5x",         "5.0",         "abc",        "12abc",      "$G",
      "0x1g",       "$-1",         "1 2",        "5 ",         "00x5",
      "2147483648", "-2147483649", "9999999999", "$100000000", "0x123456789",
      "\xe9",       "5\xe9",
  };
  for (const std::string& token : cases) {
    std::int32_t value = 0;
    EXPECT_FALSE(ParseInteger(token, value)) << '"' << token << '"';
  }
}

TEST(NumberSyntaxTest, DecimalLimitIsCheckedBeforeEachDigit) {
  std::int32_t value = 0;
  // 214748364 may take a last digit; the result is then checked against the sign's limit.
  EXPECT_TRUE(ParseInteger("2147483640", value));
  EXPECT_EQ(value, 2147483640);
  // Fits in 32 unsigned bits, so the digits convert and the comparison with 2147483647 rejects it.
  EXPECT_FALSE(ParseInteger("2147483649", value));
  EXPECT_FALSE(ParseInteger("-2147483649", value));
  // 214748365 may not take another digit, even a zero.
  EXPECT_FALSE(ParseInteger("2147483650", value));
  EXPECT_FALSE(ParseInteger("-2147483650", value));
}

}  // namespace
}  // namespace console
