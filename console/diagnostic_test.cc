#include "console/diagnostic.h"

#include <gtest/gtest.h>

#include <string>

#include "console/failure.h"

namespace console {
namespace {

std::string Diagnostic(const char* module, std::uintptr_t offset, std::int32_t failure) {
  char text[512];
  return std::string(text, FormatDiagnostic(text, sizeof text, module, offset, failure));
}

TEST(DiagnosticTest, DiagnosticNamesModuleAddressAndMessage) {
  EXPECT_EQ(Diagnostic("transpose", 0x1a2b, 28),
            "Exception EInOutError in module transpose at 00001A2B.\r\n"
            "I/O error 28.\r\n\r\n");
}

TEST(DiagnosticTest, MessagesOfTheProgramsOwnNumbers) {
  const std::pair<std::int32_t, std::string> cases[] = {
      {ReadBeyondEndOfFile, "Read beyond end of file."},
      {DiskFull, "Disk full."},
      {InputNotOpen, "I/O error 104."},
      {OutputNotOpen, "I/O error 105."},
      {InvalidNumericInput, "Invalid numeric input."},
      {32, "I/O error 32."},
  };
  for (const auto& [failure, message] : cases) {
    EXPECT_EQ(Diagnostic("t", 0, failure),
              "Exception EInOutError in module t at 00000000.\r\n" + message + "\r\n\r\n");
  }
}

TEST(DiagnosticTest, AddressIsItsLowEightHexadecimalDigits) {
  EXPECT_EQ(Diagnostic("t", 0xFEDCBA9876543210u, 5).substr(0, 46),
            "Exception EInOutError in module t at 76543210.");
}

TEST(DiagnosticTest, DiagnosticIsCutToTheBuffer) {
  char text[10];
  EXPECT_EQ(FormatDiagnostic(text, sizeof text, "transpose", 0, 28), sizeof text);
  EXPECT_EQ(std::string(text, sizeof text), "Exception ");
}

}  // namespace
}  // namespace console
