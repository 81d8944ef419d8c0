#include "console/diagnostic.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "console/failure.h"
#include "console/line_end.h"

namespace console {
namespace {

std::string Diagnostic(const char* module, std::uintptr_t offset, Failure failure) {
  char text[512];
  return std::string(text, FormatDiagnostic(text, sizeof text, module, offset, failure));
}

// The diagnostic at address 0 in module "t" whose second line is `message`.
std::string DiagnosticWith(std::string_view message) {
  const std::string line_end(LineEnd);
  return "Exception EInOutError in module t at 00000000." + line_end + std::string(message) +
         line_end + line_end;
}

TEST(DiagnosticTest, DiagnosticNamesModuleAddressAndMessage) {
  const std::string line_end(LineEnd);
  EXPECT_EQ(Diagnostic("transpose", 0x1a2b, SystemError(28)),
            "Exception EInOutError in module transpose at 00001A2B." + line_end + "I/O error 28." +
                line_end + line_end);
}

// A system error reads as its number, also where the program has a message for its own
// failure of that number.
TEST(DiagnosticTest, SystemErrorsReadAsTheirNumbers) {
  std::vector<std::int32_t> codes = {5, 28, 32};
  for (const OwnFailure& failure : OwnFailures)
    codes.push_back(failure.number);
  for (std::int32_t code : codes) {
    SCOPED_TRACE(code);
    EXPECT_EQ(Diagnostic("t", 0, SystemError(code)),
              DiagnosticWith("I/O error " + std::to_string(code) + "."));
  }
}

// Each of the program's own failures reads as its message, written out here, so that a wrong
// message in the program's table fails, and so does an own failure added there without its
// message here.
TEST(DiagnosticTest, EveryOwnFailureReadsAsItsMessage) {
  auto number = [](std::int32_t code) { return "I/O error " + std::to_string(code) + "."; };
  const std::map<std::int32_t, std::string> messages = {
      {ReadBeyondEndOfFile.number, "Read beyond end of file."},
      {DiskFull.number, "Disk full."},
      {InputNotOpen.number, number(InputNotOpen.number)},
      {OutputNotOpen.number, number(OutputNotOpen.number)},
      {InvalidNumericInput.number, "Invalid numeric input."},
  };
  for (const OwnFailure& failure : OwnFailures) {
    SCOPED_TRACE(failure.number);
    auto message = messages.find(failure.number);
    ASSERT_NE(message, messages.end()) << "no message written out for this own failure";
    EXPECT_EQ(Diagnostic("t", 0, failure), DiagnosticWith(message->second));
  }
}

TEST(DiagnosticTest, AddressIsItsLowEightHexadecimalDigits) {
  EXPECT_EQ(Diagnostic("t", 0xFEDCBA9876543210u, SystemError(5)).substr(0, 46),
            "Exception EInOutError in module t at 76543210.");
}

TEST(DiagnosticTest, DiagnosticIsCutToTheBuffer) {
  char text[10];
  EXPECT_EQ(FormatDiagnostic(text, sizeof text, "transpose", 0, SystemError(28)), sizeof text);
  EXPECT_EQ(std::string(text, sizeof text), "Exception ");
}

}  // namespace
}  // namespace console
