#include "console/diagnostic.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "console/failure.h"

namespace console {
namespace {

std::string Diagnostic(const char* module, std::uintptr_t offset, Failure failure) {
  char text[512];
  return std::string(text, FormatDiagnostic(text, sizeof text, module, offset, failure));
}

TEST(DiagnosticTest, DiagnosticNamesModuleAddressAndMessage) {
  EXPECT_EQ(Diagnostic("transpose", 0x1a2b, SystemError(28)),
            "Exception EInOutError in module transpose at 00001A2B.\r\n"
            "I/O error 28.\r\n\r\n");
}

// A system error reads as its number, also where the program has a message for its own
// failure of that number.
TEST(DiagnosticTest, MessagesOfTheProgramsOwnNumbersAndOfSystemErrors) {
  const std::pair<Failure, std::string> cases[] = {
      {ReadBeyondEndOfFile, "Read beyond end of file."},
      {DiskFull, "Disk full."},
      {InputNotOpen, "I/O error 104."},
      {OutputNotOpen, "I/O error 105."},
      {InvalidNumericInput, "Invalid numeric input."},
      {SystemError(32), "I/O error 32."},
      {SystemError(100), "I/O error 100."},
      {SystemError(101), "I/O error 101."},
      {SystemError(106), "I/O error 106."},
  };
  for (const auto& [failure, message] : cases) {
    EXPECT_EQ(Diagnostic("t", 0, failure),
              "Exception EInOutError in module t at 00000000.\r\n" + message + "\r\n\r\n");
  }
}

// Each of the program's own failures reads as its message, written out here by its number, so
// that a wrong message in the program's table fails, and so does an own failure added there
// without its message here.
TEST(DiagnosticTest, EveryOwnFailureReadsAsItsMessage) {
  const std::map<std::int32_t, std::string> messages = {
      {100, "Read beyond end of file."}, {101, "Disk full."},
      {104, "I/O error 104."},           {105, "I/O error 105."},
      {106, "Invalid numeric input."},
  };
  for (const OwnFailure& failure : OwnFailures) {
    SCOPED_TRACE(failure.number);
    auto message = messages.find(failure.number);
    ASSERT_NE(message, messages.end()) << "no message written out for this own failure";
    EXPECT_EQ(Diagnostic("t", 0, failure),
              "Exception EInOutError in module t at 00000000.\r\n" + message->second + "\r\n\r\n");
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
