// The output stream's buffering, on the sink platform layer, recording what it writes.
// The stream's state is process-wide and fixed when it opens, so each test needs a process of
// its own, as ctest gives it.
#include "console/output_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/failure.h"
#include "tests/sink_platform.h"

namespace console {
namespace {

std::vector<std::string> Writes;

void Record(const char* data, std::size_t size) {
  Writes.emplace_back(data, size);
}

// Each test's standard output is a file, or a console, whose writes are recorded.
class OutputStreamTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::Sink.written = Record; }
};

std::string AllWritten() {
  std::string all;
  for (const std::string& write : Writes)
    all += write;
  return all;
}

// The digits right-aligned in `width` columns; a width of 0 or less is no field at all.
std::string Field(std::int32_t value, std::int32_t width) {
  std::string digits = std::to_string(value);
  std::size_t columns = width > 0 ? static_cast<std::size_t>(width) : 0;
  return std::string(columns > digits.size() ? columns - digits.size() : 0, ' ') + digits;
}

// Fields of every kind, short and long, at every position in the blocks.
TEST_F(OutputStreamTest, AFileGetsEveryByteInFullBlocks) {
  std::string expected;
  for (std::int32_t i = 0; i < 3000; ++i) {
    std::int32_t value = i % 7 == 0 ? -i * 1000 : i % 130 - 10;
    std::int32_t width = i % 23 - 2;
    WriteField(value, width);
    WriteCharacter(',');
    expected += Field(value, width) + ",";
    if (i % 97 == 0) {
      std::string text(static_cast<std::size_t>(i % 300), 'x');
      WriteText(text);
      EndLine();
      expected += text + "\r\n";
    }
  }
  WriteField(-2147483647 - 1, 3);
  expected += "-2147483648";
  CloseStreams();

  EXPECT_EQ(AllWritten(), expected);
  for (std::size_t i = 0; i + 1 < Writes.size(); ++i)
    ASSERT_EQ(Writes[i].size(), 128u) << "write " << i;
  EXPECT_EQ(TakeFailure(), 0);
}

// When the full buffer cannot be written out, what did not fit into it is dropped too; the
// next bytes start a new buffer.
TEST_F(OutputStreamTest, AFailedWriteOutDropsTheBytesThatDidNotFit) {
  WriteText(std::string(126, 'a'));
  platform::Sink.failing_writes = 1;
  WriteField(42, 3);  // " 4" fills the buffer, "2" is dropped with it
  EXPECT_EQ(TakeFailure(), platform::SinkWriteError);
  WriteCharacter(',');
  CloseStreams();

  WriteText(std::string(127, 'b'));
  platform::Sink.failing_writes = 1;
  WriteText("cdef");  // "c" fills the buffer, "def" is dropped with it
  EXPECT_EQ(TakeFailure(), platform::SinkWriteError);
  WriteField(7, 20);
  CloseStreams();
  EXPECT_EQ(AllWritten(), "," + std::string(19, ' ') + "7");
}

TEST_F(OutputStreamTest, AConsoleGetsEveryStatementAtItsEnd) {
  platform::Sink.is_console = true;
  WriteText("Zadej ");
  WriteText("rozmer matice");
  WriteText(": ");
  EndStatement();
  WriteField(7, 3);
  WriteCharacter(',');
  EndStatement();
  WriteField(42, 3);
  WriteCharacter(',');
  EndLine();
  CloseStreams();
  EXPECT_EQ(Writes, (std::vector<std::string>{"Zadej rozmer matice: ", "  7,", " 42,\r\n"}));
}

// Each write tries to open the stream again; while it cannot, nothing is kept.
TEST_F(OutputStreamTest, WritesWithoutStandardOutputKeepNothing) {
  platform::Sink.has_standard_output = false;
  WriteField(7, 3);
  EXPECT_EQ(TakeFailure(), OutputNotOpen);
  WriteText("lost");
  WriteCharacter('!');
  EXPECT_EQ(TakeFailure(), OutputNotOpen);
  platform::Sink.has_standard_output = true;
  WriteField(8, 3);
  CloseStreams();
  EXPECT_EQ(AllWritten(), "  8");
  EXPECT_EQ(TakeFailure(), 0);
}

}  // namespace
}  // namespace console
