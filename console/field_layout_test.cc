#include "console/field_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace console {
namespace {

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

TEST(FieldLayoutTest, ThreeColumnFieldsOfTheCells) {
  EXPECT_EQ(std::string(CellFields[0], CellWidth), "  0");
  EXPECT_EQ(std::string(CellFields[7], CellWidth), "  7");
  EXPECT_EQ(std::string(CellFields[10], CellWidth), " 10");
  EXPECT_EQ(std::string(CellFields[99], CellWidth), " 99");
}

}  // namespace
}  // namespace console
