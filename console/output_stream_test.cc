// The output stream's buffering, on the stand-in platform layer, which records every write.
#include "console/output_stream.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/failure.h"
#include "console/line_end.h"
#include "console/statement.h"
#include "tests/expected_output.h"
#include "tests/stand_in_platform.h"

namespace console {
namespace {

using stand_in::RunProgram;
using stand_in::RunRecord;
using stand_in::RunSetup;
using testing_support::OutputBlockSize;

// The digits right-aligned in `width` columns; a width of 0 or less is no field at all.
std::string Field(std::int32_t value, std::int32_t width) {
  std::string digits = std::to_string(value);
  std::size_t columns = width > 0 ? static_cast<std::size_t>(width) : 0;
  return std::string(columns > digits.size() ? columns - digits.size() : 0, ' ') + digits;
}

std::vector<std::string> Writes(const RunRecord& outcome) {
  std::vector<std::string> writes;
  for (const stand_in::Call& call : outcome.calls)
    writes.push_back(call.bytes);
  return writes;
}

// Fields of every kind, short and long, at every position in the blocks.
TEST(OutputStreamTest, AFileGetsEveryByteInFullBlocks) {
  std::string expected;
  RunRecord outcome = RunProgram({}, [&] {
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
        expected += text + std::string(LineEnd);
      }
    }
    WriteField(-2147483647 - 1, 3);
    expected += "-2147483648";
    CloseStreams();
  });

  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_EQ(outcome.output, expected);
  std::vector<std::string> writes = Writes(outcome);
  for (std::size_t i = 0; i + 1 < writes.size(); ++i)
    ASSERT_EQ(writes[i].size(), OutputBlockSize) << "write " << i;
}

TEST(OutputStreamTest, AConsoleGetsEveryStatementAtItsEnd) {
  RunRecord outcome = RunProgram({.console_output = true}, [] {
    for (std::string_view part : testing_support::PromptParts)
      WriteText(part);
    EndStatement();
    WriteField(7, 3);
    WriteCharacter(',');
    EndStatement();
    WriteField(42, 3);
    WriteCharacter(',');
    EndLine();
    CloseStreams();
  });
  EXPECT_EQ(Writes(outcome), (std::vector<std::string>{std::string(testing_support::Prompt), "  7,",
                                                       " 42," + std::string(LineEnd)}));
}

// Standard output's handle and file type are looked up as the stream opens, and not again while
// it stays open, through every kind of write and statement end, on a file and on a console.
TEST(OutputStreamTest, StandardOutputIsLookedUpOncePerRun) {
  for (bool console : {false, true}) {
    SCOPED_TRACE(console ? "console" : "file");
    RunRecord outcome = RunProgram({.console_output = console}, [] {
      for (std::int32_t i = 0; i < 100; ++i) {
        WriteText("any text ");
        WriteField(i, 3);
        WriteField(-i * 1000, 3);
        WriteCharacter(',');
        EndStatement();
      }
      EndLine();
      CloseStreams();
    });
    EXPECT_EQ(outcome.exit_status, 0);
    EXPECT_EQ(outcome.output_handle_lookups, 1);
    EXPECT_EQ(outcome.output_kind_lookups, 1);
  }
}

// Runs `writes` with the first write-out failing, which must be that of a full buffer, then
// writes a comma and closes the streams. Returns what the output was handed after the failure.
std::string HandedAfterAFailedWriteOut(const std::function<void()>& writes) {
  RunRecord outcome = RunProgram({.failing_call = 1, .error = 28}, [&] {
    writes();
    EXPECT_EQ(TakeFailure(), SystemError(28));
    WriteCharacter(',');
    CloseStreams();
  });
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_EQ(outcome.calls.size(), 2u);
  EXPECT_TRUE(outcome.calls.at(0).failed);
  EXPECT_EQ(outcome.calls.at(0).bytes.size(), OutputBlockSize);
  return outcome.output;
}

// When the full buffer cannot be written out, what did not fit into it is dropped too; the
// next bytes start a new buffer.
TEST(OutputStreamTest, AFailedWriteOutDropsTheBytesThatDidNotFit) {
  struct Case {
    std::string filler;
    void (*overflowing_write)();  // fills the buffer to the top, and more
    std::string handed_at_close;
  };
  const Case cases[] = {
      {std::string(OutputBlockSize - 2, 'a'), [] { WriteField(42, 3); }, ","},  // "2" is dropped
      {std::string(OutputBlockSize - 1, 'b'), [] { WriteText("cdef"); }, ","},  // "def" is dropped
      {std::string(OutputBlockSize - 3, 'c'), [] { WriteField(-123456, 3); }, ","},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filler.size());
    EXPECT_EQ(HandedAfterAFailedWriteOut([&] {
                WriteText(c.filler);
                c.overflowing_write();
              }),
              c.handed_at_close);
  }
}

// A full buffer goes out only when a byte does not fit into it, so a failure of that write-out
// belongs to the write whose bytes did not fit, and those bytes are dropped with the buffer.
// Each filler below, a different way through the stream, ends exactly at the buffer's top.
TEST(OutputStreamTest, AFullBufferIsWrittenOutWhenAByteDoesNotFit) {
  struct Case {
    const char* name;
    void (*filler)();
  };
  const Case cases[] = {
      {"one text", [] { WriteText(std::string(OutputBlockSize, 'a')); }},
      {"a character",
       [] { WriteText(std::string(OutputBlockSize - 1, 'a')), WriteCharacter(','); }},
      {"a cell's field",
       [] { WriteText(std::string(OutputBlockSize - 3, 'a')), WriteField(42, 3); }},
      {"a long field",
       [] { WriteText(std::string(OutputBlockSize - 6, 'a')), WriteField(-12345, 3); }},
      {"a wide field", [] { WriteText(std::string(OutputBlockSize - 8, 'a')), WriteField(5, 8); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HandedAfterAFailedWriteOut([&] {
                c.filler();
                EXPECT_FALSE(FailurePending())
                    << "a full buffer was written out before it had to be";
                WriteText("xyz");
              }),
              ",")
        << "the bytes that did not fit were not dropped";
  }
}

// Output of a whole number of blocks keeps its last block until the close, which reports its
// failure.
TEST(OutputStreamTest, WholeBlocksKeepTheLastOneUntilTheClose) {
  RunRecord outcome = RunProgram({.failing_call = 2, .error = 28}, [] {
    WriteText(std::string(OutputBlockSize, 'a'));
    WriteText(std::string(OutputBlockSize, 'b'));
    EXPECT_FALSE(FailurePending());
    CloseStreams();
  });
  EXPECT_EQ(outcome.exit_status, 1);
  EXPECT_EQ(Writes(outcome).at(0), std::string(OutputBlockSize, 'a'));
  EXPECT_EQ(Writes(outcome).at(1), std::string(OutputBlockSize, 'b'));
  EXPECT_NE(outcome.error.find("I/O error 28."), std::string::npos) << outcome.error;
}

// Each write tries to open the stream again; while it cannot, nothing is kept.
TEST(OutputStreamTest, WritesWithoutStandardOutputKeepNothing) {
  RunRecord outcome = RunProgram({.missing_output_handles = 3}, [] {
    WriteField(7, 3);
    EXPECT_EQ(TakeFailure(), OutputNotOpen);
    WriteText("lost");
    WriteCharacter('!');
    EXPECT_EQ(TakeFailure(), OutputNotOpen);
    WriteField(8, 3);
    EXPECT_FALSE(FailurePending());
    CloseStreams();
  });
  EXPECT_EQ(outcome.output, "  8");
}

// A standard output whose type cannot be told is closed, once, however often the stream tries
// to open it again.
TEST(OutputStreamTest, StandardOutputOfUnknownTypeIsClosedOnce) {
  RunRecord outcome = RunProgram({.output_kind_unknown = true}, [] {
    for (int i = 0; i < 3; ++i) {
      WriteText("lost");
      EXPECT_EQ(TakeFailure(), OutputNotOpen);
    }
    CloseStreams();
  });
  EXPECT_EQ(outcome.output_closes, 1);
  EXPECT_EQ(outcome.counted_calls, 0u);
}

}  // namespace
}  // namespace console
