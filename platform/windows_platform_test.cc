// The Windows platform layer's own texts for system errors, in the diagnostic, checked where
// that layer runs: a Windows program of its own, which the tests of the Windows build run under
// Wine. The test framework is not built for Windows, so the program reports by itself: it shows
// each diagnostic that is not as expected and then exits with status 1, else with 0.
#include <cstdio>
#include <string>

#include "console/diagnostic.h"
#include "console/failure.h"
#include "console/line_end.h"

namespace {

// Each error code with a text of the system's own, and one without, which reads as its number.
const struct {
  std::int32_t error;
  std::string message;
} Cases[] = {
    {2, "File not found."},
    // As it stands: the diagnostic has no file name to put in its place.
    {3, "Invalid file name - %s."},
    {4, "Too many open files."},
    {5, "File access denied."},
    {6, "I/O error 6."},
};

}  // namespace

int main() {
  int status = 0;
  for (const auto& c : Cases) {
    char text[256];
    std::string diagnostic(
        text, console::FormatDiagnostic(text, sizeof text, "t", 0, console::SystemError(c.error)));
    const std::string line_end(console::LineEnd);
    std::string expected = "Exception EInOutError in module t at 00000000." + line_end + c.message +
                           line_end + line_end;
    if (diagnostic != expected) {
      std::printf("error %d: expected \"%s\", got \"%s\"\n", static_cast<int>(c.error),
                  expected.c_str(), diagnostic.c_str());
      status = 1;
    }
  }
  return status;
}
