// The documents against the built program and the tests' model of the run. The README and the
// manual page show a user what the program does by example and state a few of its figures;
// none of it is generated, so a change to the program, which the model follows, fails here
// until the documents say the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/run_checks.h"
#include "tests/run_program.h"

namespace testing_support {
namespace {

// The documents that the tests read, in the source tree: the README, the manual page and the
// READMEs that go into the packages.
const std::string Readme = "README.md", ManualPage = "doc/transpose.1.in";
const std::string Documents[] = {Readme, ManualPage, "doc/README.linux.in",
                                 "doc/README.windows.txt.in"};

// The build whose addresses the examples show, as CMake names its processor, compiler and
// build type: each processor's and compiler's program has addresses of its own.
constexpr std::string_view DocumentedBuild = "x86_64 GNU Release";

// The document at `path`, with the manual page's escapes for a minus, a backslash and an
// apostrophe read as those characters and its font changes left out.
std::string Document(const std::string& path) {
  std::ifstream file(std::string(TRANSPOSE_SOURCE_DIR) + "/" + path, std::ios::binary);
  std::string raw((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_FALSE(raw.empty()) << "cannot read " << path;
  const std::pair<std::string_view, std::string_view> escapes[] = {
      {"\\-", "-"}, {"\\e", "\\"}, {"\\(aq", "'"}, {"\\fI", ""}, {"\\fB", ""}, {"\\fP", ""}};
  std::string text;
  for (std::size_t at = 0; at < raw.size();) {
    bool escaped = false;
    for (auto [escape, character] : escapes) {
      if (std::string_view(raw).substr(at).starts_with(escape)) {
        text += character;
        at += escape.size();
        escaped = true;
        break;
      }
    }
    if (!escaped)
      text += raw[at++];
  }
  return text;
}

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at <= text.size();) {
    std::size_t end = std::min(text.find('\n', at), text.size());
    lines.emplace_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// The examples: the lines between a fence of the README (```) or the manual page (.EX, .EE).
std::vector<std::vector<std::string>> Examples(std::string_view text) {
  std::vector<std::vector<std::string>> examples;
  bool inside = false;
  for (const std::string& line : Lines(text)) {
    bool fence = line == "```" || line == ".EX" || line == ".EE";
    if (fence && !inside)
      examples.emplace_back();
    else if (!fence && inside)
      examples.back().push_back(line);
    inside = fence ? !inside : inside;
  }
  return examples;
}

// The size that the entry `entry` gives, if the dialogue accepts it. The examples enter sizes
// in decimal, so this reads decimal digits only: another form reads as rejected.
std::optional<int> AcceptedSize(std::string_view entry) {
  std::size_t start = entry.find_first_not_of(" \t");
  if (start == std::string_view::npos)
    return std::nullopt;
  std::size_t end = std::min(entry.find_first_of(" \t", start), entry.size());
  std::string_view token = entry.substr(start, end - start);
  if (token.size() > 9 || token.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  int size = std::stoi(std::string(token));
  return size >= 1 && size <= LargestSize ? std::optional<int>(size) : std::nullopt;
}

// Checks an example of the dialogue on a terminal, `lines` from its first prompt on (shell
// command lines and what follows them cut off): each entry shown after its prompt, rejected
// with the rejection line or accepted; then each printout with its title, its rows laid out as
// the model lays them out, the fill's values, the second the transpose of the first, each
// followed by the line entered at its pause.
void ExpectExampleRun(const std::vector<std::string>& lines) {
  std::size_t at = 0;
  auto line = [&]() -> std::string { return at < lines.size() ? lines[at++] : "(end)"; };
  std::optional<int> size;
  while (!size && at < lines.size()) {
    std::string prompted = line();
    ASSERT_TRUE(prompted.starts_with(Prompt)) << "no prompt: " << prompted;
    std::string entry = prompted.substr(Prompt.size());
    size = AcceptedSize(entry);
    if (!size) {
      EXPECT_EQ(line(), RejectionMessage) << "after the rejected entry \"" << entry << "\"";
    }
  }
  ASSERT_TRUE(size) << "no entry is accepted";
  Grid shown;
  for (std::string_view title : Titles) {
    std::string printout = line() + std::string(LineEnd());
    for (int row = 0; row < *size; ++row)
      printout += line() + std::string(LineEnd());
    Grid grid = GridShownAt(printout, title, *size);
    EXPECT_EQ(printout, Printout(title, grid)) << "not the printout of size " << *size;
    if (!shown.empty()) {
      EXPECT_EQ(grid, Transposed(shown)) << "not the transpose of the printout before";
    }
    for (const std::vector<int>& row : grid) {
      for (int value : row) {
        EXPECT_GE(value, SmallestFill);
        EXPECT_LE(value, LargestFill);
      }
    }
    shown = grid;
    EXPECT_LE(at, lines.size() - 1) << "no line entered at the pause after " << title;
    ++at;
  }
  EXPECT_EQ(at, lines.size()) << "more than the run after the last pause: " << line();
}

// The README's and the manual page's example runs on a terminal: those examples that show a
// printout's heading.
TEST(DocumentTest, ExampleRunsAreLaidOutAsTheProgramLaysThemOut) {
  const std::string first_heading = std::string(HeadingStart) + std::string(FirstTitle);
  for (const std::string& path : {Readme, ManualPage}) {
    int runs = 0;
    for (const std::vector<std::string>& example : Examples(Document(path))) {
      auto first = std::ranges::find_if(
          example, [](const std::string& line) { return line.starts_with(Prompt); });
      if (std::ranges::find(example, first_heading) == example.end())
        continue;
      if (first == example.end()) {
        ADD_FAILURE() << path << " shows a printout without a prompt before it";
        continue;
      }
      auto end = std::find_if(first, example.end(),
                              [](const std::string& line) { return line.starts_with("$ "); });
      SCOPED_TRACE(path + ", the example run from \"" + *first + "\"");
      ExpectExampleRun({first, end});
      ++runs;
    }
    EXPECT_GT(runs, 0) << path << " shows no example run";
  }
}

// The documents that describe the dialogue quote its texts in their prose: the README the
// rejection, the manual page and the Windows README each text. A quote may run across a line
// break, so runs of white space read as one blank.
TEST(DocumentTest, QuotedTextsAreTheModels) {
  auto quoted = [](std::string_view text) {
    std::string quote = "\"";
    quote.append(text).push_back('"');
    return quote;
  };
  std::vector<std::string> every_text = {quoted(Prompt), quoted(RejectionMessage)};
  for (std::string_view title : Titles)
    every_text.push_back(quoted(std::string(HeadingStart) + std::string(title)));
  const std::pair<std::string, std::vector<std::string>> quotes[] = {
      {Readme, {quoted(RejectionMessage)}},
      {ManualPage, every_text},
      {"doc/README.windows.txt.in", every_text}};
  for (const auto& [path, texts] : quotes) {
    std::string folded;
    for (char character : Document(path)) {
      bool blank = std::isspace(static_cast<unsigned char>(character));
      if (!blank || !folded.ends_with(' '))
        folded += blank ? ' ' : character;
    }
    for (const std::string& text : texts)
      EXPECT_NE(folded.find(text), std::string::npos) << path << " does not quote " << text;
  }
}

// Every "from A to B" that the documents state is the fill's range or the sizes that the
// dialogue accepts, which start at 1; every "number above N" is the largest size.
TEST(DocumentTest, RangesAreTheFillsAndTheSizes) {
  for (const std::string& path : Documents) {
    std::string text = Document(path);
    int ranges = 0;
    for (std::size_t at = text.find("from "); at != std::string::npos;
         at = text.find("from ", at + 1)) {
      int from = 0, to = 0, length = 0;
      if (std::sscanf(text.c_str() + at, "from %d to %d%n", &from, &to, &length) != 2)
        continue;
      std::string range = text.substr(at, static_cast<std::size_t>(length));
      bool fill = from == SmallestFill && to == LargestFill, sizes = from == 1 && to == LargestSize;
      EXPECT_TRUE(fill || sizes) << path << " states \"" << range << "\"";
      ++ranges;
    }
    EXPECT_GT(ranges, 0) << path << " states neither the fill's range nor the sizes";
    for (std::size_t at = text.find("number above "); at != std::string::npos;
         at = text.find("number above ", at + 1)) {
      int above = 0;
      if (std::sscanf(text.c_str() + at, "number above %d", &above) == 1) {
        EXPECT_EQ(above, LargestSize) << path << " rejects a number above " << above;
      }
    }
  }
}

// Where the documents say how wide a cell is ("right-aligned in three columns"), they say the
// model's width, in a word or in digits.
TEST(DocumentTest, CellWidthIsTheModels) {
  const std::string_view words[] = {"zero", "one",   "two",   "three", "four", "five",
                                    "six",  "seven", "eight", "nine",  "ten"};
  const std::string phrase = "right-aligned in ";
  int widths = 0;
  for (const std::string& path : Documents) {
    std::string text = Document(path);
    for (std::size_t at = text.find(phrase); at != std::string::npos;
         at = text.find(phrase, at + 1)) {
      std::size_t start = at + phrase.size();
      std::string word = text.substr(start, text.find(' ', start) - start);
      auto named = std::ranges::find(words, word);
      int width = named != std::end(words) ? static_cast<int>(named - std::begin(words))
                                           : std::atoi(word.c_str());
      EXPECT_EQ(width, CellWidth) << path << " says a cell is right-aligned in " << word;
      ++widths;
    }
  }
  EXPECT_GT(widths, 0) << "no document says how wide a cell is";
}

// Every count of bytes that the README and the manual page state is the output block's size,
// where it follows "blocks of", or else the size of a complete run's output.
TEST(DocumentTest, ByteCountsAreTheModels) {
  for (const std::string& path : {Readme, ManualPage}) {
    std::string text = Document(path);
    for (std::size_t at = text.find(" bytes"); at != std::string::npos;
         at = text.find(" bytes", at + 1)) {
      std::size_t start = at;
      while (start > 0 && std::isdigit(static_cast<unsigned char>(text[start - 1])))
        --start;
      if (start == at)
        continue;
      std::size_t count = std::stoul(text.substr(start, at - start));
      SCOPED_TRACE(path + ": \"" + text.substr(start, at + 6 - start) + "\"");
      if (std::string_view(text).substr(0, start).ends_with("blocks of ")) {
        EXPECT_EQ(count, OutputBlockSize);
        continue;
      }
      bool a_run = false;
      for (int n = 1; n <= LargestSize; ++n)
        a_run |= count == CompleteRunSize(Prompt, n);
      EXPECT_TRUE(a_run) << "neither a block nor a complete run's output";
    }
  }
}

// The example diagnostics in `text`: each line that is a diagnostic's first line, after the
// prompt where it follows one, taken with the line after it as the message.
std::vector<Diagnostic> ExampleDiagnostics(std::string_view text) {
  std::vector<Diagnostic> diagnostics;
  std::vector<std::string> lines = Lines(text);
  for (std::size_t at = 0; at + 1 < lines.size(); ++at) {
    std::string_view first = lines[at];
    if (first.starts_with(Prompt))
      first.remove_prefix(Prompt.size());
    std::string error = std::string(first) + std::string(LineEnd()) + lines[at + 1] +
                        std::string(LineEnd()) + std::string(LineEnd());
    if (std::optional<Diagnostic> diagnostic = ParseDiagnostic(error))
      diagnostics.push_back(*diagnostic);
  }
  return diagnostics;
}

// The words of eight hexadecimal digits in `text`, as the documents write addresses.
std::set<std::string> AddressesNamed(std::string_view text) {
  std::set<std::string> addresses;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = at;
    while (end < text.size() && std::isalnum(static_cast<unsigned char>(text[end])))
      ++end;
    std::string_view word = text.substr(at, end - at);
    if (word.size() == 8 && word.find_first_not_of("0123456789ABCDEF") == std::string_view::npos)
      addresses.emplace(word);
    at = end + 1;
  }
  return addresses;
}

// The README's and the manual page's example diagnostics name the program as installed and
// show the address that the built program gives for the same failure: the input ending at the
// first prompt, and output to a full device. Every address that their text names is one of
// them. The addresses are those of the build the documents name; another build skips this.
TEST(DocumentTest, ExampleDiagnosticsAreTheBuiltPrograms) {
  if (std::string_view(TRANSPOSE_BUILD) != DocumentedBuild) {
    GTEST_SKIP() << "the documents show the addresses of the " << DocumentedBuild
                 << " build; this is " << TRANSPOSE_BUILD;
  }
  const std::string at_end_of_input =
      ExpectStopped(RunToEnd({.source = Source::DevNull}), EndOfInput);
  const std::string on_a_full_device =
      ExpectStopped(RunToEnd({.input = "3\n", .sink = Sink::DevFull}), IoError(28));
  for (const std::string& path : {Readme, ManualPage}) {
    std::string text = Document(path);
    std::set<std::string> shown;
    for (const Diagnostic& diagnostic : ExampleDiagnostics(text)) {
      SCOPED_TRACE(path + ": " + diagnostic.message);
      EXPECT_EQ(diagnostic.module, "transpose");
      if (diagnostic.message == EndOfInput) {
        EXPECT_EQ(diagnostic.address, at_end_of_input);
      } else if (diagnostic.message == IoError(28)) {
        EXPECT_EQ(diagnostic.address, on_a_full_device);
      } else {
        ADD_FAILURE() << "an example diagnostic that this test makes no run for";
      }
      shown.insert(diagnostic.address);
    }
    EXPECT_FALSE(shown.empty()) << path << " shows no example diagnostic";
    for (const std::string& address : AddressesNamed(text))
      EXPECT_TRUE(shown.contains(address)) << path << " names " << address;
  }
}

}  // namespace
}  // namespace testing_support
