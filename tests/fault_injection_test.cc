// Every read and every write of a run made to fail in turn, on the stand-in platform: each
// failure stops the run with the diagnostic that carries its error number and exit status 1,
// after everything the program had buffered was handed to the system, and with nothing written
// to standard output after the diagnostic.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/failure.h"
#include "tests/in_process_run.h"
#include "tests/run_checks.h"

namespace {

using stand_in::Call;
using stand_in::RunRecord;
using stand_in::RunSetup;
using stand_in::RunWholeProgram;
using stand_in::Stream;

// What a fault-free run shows: its output, where its statements end in it, and how much of it
// had been handed to the system before each read. Taken with per-statement output, where every
// statement is written out at its end.
struct Reference {
  std::string output;
  std::vector<std::size_t> statement_ends;
  std::vector<std::size_t> output_before_read;
};

Reference ReferenceRun(RunSetup setup) {
  setup.console_output = true;
  setup.write_size = 0;
  setup.failing_call = 0;
  RunRecord record = RunWholeProgram(setup);
  EXPECT_EQ(record.exit_status, 0);
  Reference reference;
  for (const Call& call : record.calls) {
    if (call.stream == Stream::Output) {
      reference.output += call.bytes;
      reference.statement_ends.push_back(reference.output.size());
    } else if (call.stream == Stream::Input) {
      reference.output_before_read.push_back(reference.output.size());
    }
  }
  return reference;
}

// Checks that the run stopped with the diagnostic of the system error `error`.
void ExpectStoppedWithError(const RunRecord& record, std::int32_t error) {
  testing_support::ExpectStopped(stand_in::AsProcessResult(record), testing_support::IoError(error),
                                 stand_in::ProgramName);
}

// Checks a run whose failing call was a write: everything up to the failed write was handed on
// in order; after it, only what the failed write-out dropped is missing, and the rest of that
// statement was handed on before the run stopped.
void ExpectStoppedAfterWrite(const std::string& handed, std::size_t through_failed,
                             const Reference& reference) {
  auto end = std::lower_bound(reference.statement_ends.begin(), reference.statement_ends.end(),
                              through_failed);
  ASSERT_NE(end, reference.statement_ends.end());
  std::size_t after_failed = handed.size() - through_failed;
  // A buffer that a statement filled to the top goes out when the next statement's first byte
  // does not fit: the failure and what follows it are then that next statement's.
  if (*end == through_failed && after_failed > 0)
    ++end;
  ASSERT_NE(end, reference.statement_ends.end());
  std::size_t statement_end = *end;
  ASSERT_LE(through_failed + after_failed, statement_end) << "written past the failing statement";
  std::size_t dropped = statement_end - through_failed - after_failed;
  EXPECT_LT(dropped, testing_support::LongestText);
  EXPECT_EQ(handed.substr(0, through_failed), reference.output.substr(0, through_failed));
  EXPECT_EQ(handed.substr(through_failed),
            reference.output.substr(statement_end - after_failed, after_failed));
}

// Runs `setup` once for each of its reads and writes, with that call failing; returns how many
// faults were injected.
std::size_t InjectEveryFault(RunSetup setup) {
  Reference reference = ReferenceRun(setup);
  setup.failing_call = 0;
  std::size_t calls = RunWholeProgram(setup).counted_calls;
  for (std::size_t k = 1; k <= calls; ++k) {
    SCOPED_TRACE("failing call " + std::to_string(k) + " of " + std::to_string(calls));
    setup.failing_call = k;
    setup.error = static_cast<std::int32_t>(1000 + k);
    RunRecord record = RunWholeProgram(setup);
    ExpectStoppedWithError(record, setup.error);
    EXPECT_EQ(stand_in::FaultOfStoppedRun(record, reference.output), "");

    std::string handed;
    std::size_t reads = 0;
    for (const Call& call : record.calls) {
      if (call.stream == Stream::Output)
        handed += call.bytes;
      if (call.failed) {
        if (call.stream == Stream::Input) {
          // Nothing is written after a failed read but what was buffered before it.
          EXPECT_EQ(HandedToOutput(record),
                    reference.output.substr(0, reference.output_before_read.at(reads)));
        } else {
          ExpectStoppedAfterWrite(HandedToOutput(record), handed.size(), reference);
        }
      }
      if (call.stream == Stream::Input)
        ++reads;
    }
    if (testing::Test::HasFailure())
      return k;
  }
  return calls;
}

TEST(FaultInjectionTest, EveryFailingCallStopsTheRunWithItsNumber) {
  const std::string short_run = "3\n\n\n";
  const std::string rejections = " \n0\nabc def\n\t12abc\n-$1\n 4 x\nfirst\nsecond";
  // Enough rejected entries that the dialogue before the size fills two output blocks.
  const std::size_t rejected =
      2 * testing_support::OutputBlockSize /
          (testing_support::Rejection().size() + testing_support::Prompt.size()) +
      1;
  std::string full_blocks = std::string(40, '\n');
  for (std::size_t entry = 0; entry < rejected; ++entry)
    full_blocks += "0\n";
  full_blocks += "7";
  const std::string largest = std::to_string(testing_support::LargestSize) + "\n\n\n";
  struct Case {
    const char* name;
    RunSetup setup;
  };
  const Case cases[] = {
      {"block-wise output", {.input = short_run}},
      {"per-statement output", {.input = short_run, .console_output = true}},
      // One byte per read: reads fail inside blanks, tokens and skipped lines.
      {"rejections, one byte per read",
       {.input = rejections, .console_output = true, .read_size = 1, .write_size = 5}},
      {"rejections filling blocks",
       {.input = full_blocks, .read_size = 3, .write_size = 50, .counter = 0xDEADBEEF}},
      {"per-statement output, partial writes",
       {.input = "10\n\n\n", .console_output = true, .write_size = 3, .counter = 99}},
      // Its last call writes out the end of the second printout as the streams close.
      {"largest matrix", {.input = largest, .counter = 12345}},
  };
  std::size_t faults = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    faults += InjectEveryFault(c.setup);
    if (HasFailure())
      return;
  }
  RecordProperty("faults_injected", static_cast<int>(faults));
  std::printf("faults injected: %zu\n", faults);
}

// The system's error codes that are also the program's own failure numbers, as Linux's
// network errors from a socket can be, with those between them and one either side: each
// reads as "I/O error N", and on the size read it stops the run as any failed read does,
// instead of rejecting the entry.
TEST(FaultInjectionTest, SystemErrorsReadAsTheirNumbersAlsoWhereTheProgramHasItsOwn) {
  auto [lowest, highest] =
      std::ranges::minmax(console::OwnFailures, {}, &console::OwnFailure::number);
  for (std::int32_t code = lowest.number - 1; code <= highest.number + 1; ++code) {
    SCOPED_TRACE("error " + std::to_string(code));
    RunRecord size_read = RunWholeProgram({.input = "3\n\n\n", .failing_call = 1, .error = code});
    EXPECT_EQ(size_read.output, testing_support::Prompt);
    ExpectStoppedWithError(size_read, code);
    RunRecord prompt = RunWholeProgram(
        {.input = "3\n\n\n", .console_output = true, .failing_call = 1, .error = code});
    ExpectStoppedWithError(prompt, code);
  }
}

// The console starts each run unopened, whatever state the run before left it in.
TEST(FaultInjectionTest, EachRunStartsWithUnopenedStreams) {
  const RunSetup complete = {.input = "4\n\n\n", .counter = 77};
  RunRecord first = RunWholeProgram(complete);
  testing_support::ExpectCompleteRun(stand_in::AsProcessResult(first), testing_support::Prompt, 4);
  const std::string largest = std::to_string(testing_support::LargestSize) + "\n";
  const RunSetup leftovers[] = {
      {.input = "0\n"},                                    // ends at the end of input
      {.input = largest, .failing_call = 3, .error = 28},  // stops with output buffered
      {.input = "abc", .console_output = true, .read_size = 1, .failing_call = 2, .error = 9},
  };
  for (const RunSetup& setup : leftovers) {
    EXPECT_EQ(RunWholeProgram(setup).exit_status, 1);
    RunRecord again = RunWholeProgram(complete);
    EXPECT_EQ(again.exit_status, 0);
    EXPECT_EQ(again.output, first.output);
    EXPECT_EQ(again.error, "");
  }
}

}  // namespace
