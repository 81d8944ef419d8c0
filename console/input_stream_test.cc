// The input stream's rules on the stand-in platform layer, which delivers standard input in
// reads of chosen sizes and fails a read on request.
#include "console/input_stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "console/failure.h"
#include "console/statement.h"
#include "tests/stand_in_platform.h"

namespace console {
namespace {

// The system's error code of the read that is made to fail.
constexpr std::int32_t ReadError = 5;

// The failure pending after the operations so far; nothing is pending afterwards.
Failure TakenFailure() {
  return TakeFailure();
}

// What ReadIntegerToken gives, and the failure pending after it.
struct Token {
  std::int32_t value;
  Failure failure = {0, false};
  bool operator==(const Token&) const = default;
};

void PrintTo(const Token& token, std::ostream* out) {
  *out << "{value " << token.value << ", failure " << token.failure.number
       << (token.failure.system_error ? " of the system" : "") << "}";
}

constexpr Token Invalid = {0, InvalidNumericInput};
constexpr Token Failed = {0, SystemError(ReadError)};

// How what is left unread after the first token shows: in the next token right away, or in the
// next token after the rest of the line has been skipped.
enum Rest { NextToken, NextLine };

constexpr bool Ended = true;  // a read has met the end of input
constexpr bool Open = false;

struct Case {
  std::vector<std::string> reads;  // what each read delivers, in turn; "" is a read of nothing
  Token token;
  Rest rest;
  Token next;
  bool ended;
  // The read, counted from 1, that fails, if any; the given reads deliver before and after it.
  std::size_t failing_read = 0;
};

std::vector<Case> Cases() {
  const std::string longest =
      std::string(MaxTokenLength - 1, '0') + "5";  // as long as a token can be
  std::vector<Case> cases = {
      // Blanks and control characters before a token, across lines, are skipped; from code 33
      // on, every byte belongs to the token.
      {{"\n\r\n  \t\n\v\f  2"}, {2}, NextToken, {0}, Ended},
      {{"!7 8"}, Invalid, NextToken, {8}, Ended},
      {{"7\x7f 8"}, Invalid, NextToken, {8}, Ended},
      {{"\xe9\n2"}, Invalid, NextLine, {2}, Ended},
      // The whole token reaches the number syntax, also when it comes in pieces.
      {{"$A"}, {10}, NextToken, {0}, Ended},
      {{"0x0a"}, {10}, NextToken, {0}, Ended},
      {{"1", "2", "3 4"}, {123}, NextToken, {4}, Ended},

      // At most MaxTokenLength characters form the token; the rest stays unread.
      {{longest + " 7"}, {5}, NextToken, {7}, Ended},
      {{longest + "123 7"}, {5}, NextToken, {123}, Open},
      {{longest + "123\n7"}, {5}, NextLine, {7}, Ended},
      {{longest + "x"}, {5}, NextToken, Invalid, Ended},
      {{std::string(40, '1')}, Invalid, NextToken, {11111111}, Ended},

      // The end of input gives 0 without a failure, and every read after it meets it again.
      {{""}, {0}, NextLine, {0}, Ended},
      {{"\n \n"}, {0}, NextToken, {0}, Ended},
      {{"5"}, {5}, NextLine, {0}, Ended},
      {{"5", "", "7\n"}, {5}, NextLine, {0}, Ended},
      // A source that answers more after a read of nothing, as a terminal does after Ctrl+D, is
      // not read again.
      {{"", "7\n"}, {0}, NextToken, {0}, Ended},
      {{"5", "", "7\n"}, {5}, NextToken, {0}, Ended},
      // Byte 26 is the end of input, before a token, after one, or in a line being skipped.
      {{"\x1a 5\n"}, {0}, NextToken, {0}, Ended},
      {{"7\x1a 8"}, {7}, NextToken, {0}, Ended},
      {{"5\x1a\n\n"}, {5}, NextLine, {0}, Ended},
      {{"0\n\x1a"}, {0}, NextLine, {0}, Ended},
      {{"7", "\x1a", "8"}, {7}, NextToken, {0}, Ended},

      // A line ends with its line feed; a carriage return alone ends nothing.
      {{"4\r\n7"}, {4}, NextLine, {7}, Ended},
      {{"4\r", "\n7"}, {4}, NextLine, {7}, Ended},
      {{"0\r5\n2"}, {0}, NextLine, {2}, Ended},
      {{"4\r"}, {4}, NextLine, {0}, Ended},
      {{"4 x\n7"}, {4}, NextLine, {7}, Ended},

      // A failed read leaves its error, not that of a token it cut short, and meets no end of
      // input: the next read tries again.
      {{"12", "34 5"}, Failed, NextToken, {34}, Open, 2},
      {{" ", "7"}, Failed, NextToken, {7}, Ended, 2},
      {{"7\n8"}, Failed, NextLine, {8}, Ended, 1},
      {{"5 ab", "\n7"}, {5}, NextLine, {7, SystemError(ReadError)}, Ended, 2},
  };
  // Each code from 0 to 32 but 26 before and after a token, and all of them before one.
  std::string every_separator;
  for (int code = 0; code <= ' '; ++code) {
    if (code == 26)
      continue;
    std::string separator(1, static_cast<char>(code));
    every_separator += separator;
    cases.push_back({{separator + "7" + separator + "8"}, {7}, NextToken, {8}, Ended});
  }
  cases.push_back({{every_separator + "9"}, {9}, NextToken, {0}, Ended});
  return cases;
}

// Runs the case on the given reads: the first token, then the rest.
void ExpectReads(const Case& c, const std::vector<std::string>& reads, std::size_t failing_read) {
  std::string input;
  std::vector<std::size_t> read_sizes;
  for (const std::string& read : reads) {
    input += read;
    read_sizes.push_back(read.size());
  }
  Token token{0}, next{0};
  bool ended = false;
  stand_in::RunRecord outcome = stand_in::RunProgram(
      {.input = input, .read_sizes = read_sizes, .failing_call = failing_read, .error = ReadError},
      [&] {
        token.value = ReadIntegerToken();
        token.failure = TakenFailure();
        if (c.rest == NextLine)
          SkipLine();
        next.value = ReadIntegerToken();
        next.failure = TakenFailure();
        ended = MetEndOfInput();
        CloseStreams();
      });
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_EQ(token, c.token);
  EXPECT_EQ(next, c.next);
  EXPECT_EQ(ended, c.ended);
  for (const stand_in::Call& call : outcome.calls)
    EXPECT_EQ(call.asked, InputBufferSize) << "each read asks for a whole buffer";
}

// Every case with its reads as given, and with each read that delivers bytes split into reads
// of one byte: where the reads end changes nothing but what a read of nothing or a failing read
// brings.
TEST(InputStreamTest, TokensLinesAndTheEndOfInput) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(testing::PrintToString(c.reads));
    ExpectReads(c, c.reads, c.failing_read);

    SCOPED_TRACE("one byte per read");
    std::vector<std::string> bytes;
    std::size_t failing_read = 0;
    for (std::size_t i = 0; i < c.reads.size(); ++i) {
      if (i + 1 == c.failing_read)
        failing_read = bytes.size() + 1;
      for (char byte : c.reads[i])
        bytes.emplace_back(1, byte);
      if (c.reads[i].empty())
        bytes.emplace_back();
    }
    ExpectReads(c, bytes, failing_read);
  }
}

}  // namespace
}  // namespace console
