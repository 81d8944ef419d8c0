// The documents against the tests' model of the run. The build fills the program's facts into
// the manual page and the packages' READMEs from the source (cmake/program_facts.cmake); what
// it cannot fill in is checked here: the example runs, which show what the program does, the
// texts of the dialogue that the documents quote, and the few facts that the README, which is
// not generated, states. A change to the program, which the model follows, fails here until
// the documents say the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/expected_output.h"

namespace testing_support {

// The example runs that the documents show are the Linux program's.
System ModelledSystem() {
  return System::Linux;
}

namespace {

// The documents that the tests read: the README, the manual page as the build writes it, and
// the Windows package's README as written, whose quotes the build leaves as they are.
const std::string Readme = TRANSPOSE_SOURCE_DIR "/README.md";
const std::string ManualPage = TRANSPOSE_BINARY_DIR "/doc/transpose.1";
const std::string WindowsReadme = TRANSPOSE_SOURCE_DIR "/doc/README.windows.txt.in";

// The document at `path`, with the manual page's escapes for a minus, a backslash and an
// apostrophe read as those characters and its font changes left out.
std::string Document(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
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
    if (grid.empty()) {
      ADD_FAILURE() << "the printout of size " << *size << " is shorter than the model's, "
                    << PrintoutSize(title, *size) << " bytes:\n"
                    << printout;
      return;
    }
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
// rejection, the manual page and the Windows README each text. The README, which the build
// does not fill in, also states the sizes that the dialogue accepts and the fill's range. A
// quote may run across a line break, so runs of white space read as one blank.
TEST(DocumentTest, QuotedTextsAreTheModels) {
  auto quoted = [](std::string_view text) {
    std::string quote = "\"";
    quote.append(text).push_back('"');
    return quote;
  };
  std::vector<std::string> every_text = {quoted(Prompt), quoted(RejectionMessage)};
  for (std::string_view title : Titles)
    every_text.push_back(quoted(std::string(HeadingStart) + std::string(title)));
  auto range = [](int from, int to) {
    return "from " + std::to_string(from) + " to " + std::to_string(to);
  };
  const std::pair<std::string, std::vector<std::string>> quotes[] = {
      {Readme, {quoted(RejectionMessage), range(1, LargestSize), range(SmallestFill, LargestFill)}},
      {ManualPage, every_text},
      {WindowsReadme, every_text}};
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

// The example diagnostics of the README and the manual page, which must show one, name the
// program as installed and give a message of the model's: the input ending, or a failed
// write's error. Every address that their text names is one of theirs. Which address a failure
// gives depends on the build, so the examples' addresses are one build's, and no value is
// checked.
TEST(DocumentTest, ExampleDiagnosticsAreTheProgramsForm) {
  const std::pair<std::string, bool> documents[] = {{Readme, false}, {ManualPage, true}};
  for (const auto& [path, shows_one] : documents) {
    std::string text = Document(path);
    std::set<std::string> shown;
    for (const Diagnostic& diagnostic : ExampleDiagnostics(text)) {
      SCOPED_TRACE(path + ": " + diagnostic.message);
      EXPECT_EQ(diagnostic.module, "transpose");
      EXPECT_TRUE(diagnostic.message == EndOfInput || diagnostic.message == IoError(28))
          << "a message that is not the model's for the input ending or a full device";
      shown.insert(diagnostic.address);
    }
    if (shows_one) {
      EXPECT_FALSE(shown.empty()) << path << " shows no example diagnostic";
    }
    for (const std::string& address : AddressesNamed(text))
      EXPECT_TRUE(shown.contains(address)) << path << " names " << address;
  }
}

}  // namespace
}  // namespace testing_support
