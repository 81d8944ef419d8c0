/*
 * Checks a number's field both ways it can be made: put together at run time from digits and
 * padding, and taken from a table built at compile time.
 */
#include "console/field_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace console {
namespace {

// FieldPadding gives 0 for a zero, negative or too small width, so the cast to an unsigned count
// is never handed a negative number.
std::string Field(std::int32_t value, std::int32_t width) {
  DecimalText text = FormatDecimal(value);
  return std::string(static_cast<std::size_t>(FieldPadding(text.length, width)), ' ') +
         std::string(text.characters, static_cast<std::size_t>(text.length));
}

TEST(FieldLayoutTest, RightAlignsAndNeverCuts) {
  struct Case {
    std::int32_t value;
    std::int32_t width;
    std::string field;
  };
  // With -100 in width 3, the four characters leave no padding and all stay; INT32_MIN has eleven,
  // so width 12 adds one blank.
  const Case cases[] = {
      {7, 3, "  7"},
      {42, 3, " 42"},
      {50, 3, " 50"},
      {100, 3, "100"},
      {-5, 3, " -5"},
      {-100, 3, "-100"},
      {0, 3, "  0"},
      {1000, 3, "1000"},
      {7, 0, "7"},
      {7, -4, "7"},
      {7, 1, "7"},
      {12, 20, "                  12"},
      {INT32_MAX, 3, "2147483647"},
      {INT32_MIN, 12, " -2147483648"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Field(c.value, c.width), c.field) << c.value << " in " << c.width;
  }
}

TEST(FieldLayoutTest, ThreeColumnFieldsLaidOutInAdvance) {
  constexpr auto fields = LaidOutFields<3, 100>();
  // The characters have no terminating null, so the length 3 must be passed.
  auto field = [&](std::size_t value) { return std::string(fields[value].characters, 3); };
  EXPECT_EQ(field(0), "  0");
  EXPECT_EQ(field(7), "  7");
  EXPECT_EQ(field(10), " 10");
  EXPECT_EQ(field(99), " 99");
}

}  // namespace
}  // namespace console
