// The stand-in for the platform layer; see stand_in_platform.h. One setup at a time. What it
// leaves out is the real layer's (tests/CMakeLists.txt): the system's error texts, for one.
#include "tests/stand_in_platform.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/platform.h"
#include "tests/expected_output.h"

// The program's code that runs on the stand-in is built for the system that the tests run
// on, Linux: the tests' model describes its output so.
testing_support::System testing_support::ModelledSystem() {
  return System::Linux;
}

namespace stand_in {

namespace {

constexpr platform::Handle InputHandle = 0;
constexpr platform::Handle OutputHandle = 1;
constexpr platform::Handle ErrorHandle = 2;

struct Machine {
  const RunSetup* setup;
  RunRecord* record;
  std::size_t input_position;
  std::size_t reads_delivered;  // the reads that did not fail
  std::size_t handed_out;       // bytes handed to standard output and standard error
  std::size_t idle_calls;       // counted calls that moved no byte
};

const RunSetup Idle = {.discard_output = true,
                       .output_limit = std::numeric_limits<std::size_t>::max()};
RunRecord IdleRecord;
Machine Current = {&Idle, &IdleRecord, 0, 0, 0, 0};

// Carries the exit status from platform::ExitProcess back to RunProgram, past the program's
// own frames, which hold nothing that needs cleaning up.
struct ProcessEnded {
  int status;
};

// Ends a run that never ends, naming it by the start of its input.
[[noreturn]] void AbortEndlessRun(const char* what) {
  constexpr std::size_t Shown = 40;
  std::string_view input = Current.setup->input;
  std::string start;
  for (char character : input.substr(0, Shown)) {
    bool plain = character >= ' ' && character < '\x7f' && character != '"' && character != '\\';
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(character));
    start += character == '\n' ? "\\n" : plain ? std::string(1, character) : escaped;
  }
  std::fprintf(stderr,
               "stand-in platform: the run on input \"%s\"%s (%zu bytes) %s, more than any run "
               "that ends\n",
               start.c_str(), input.size() > Shown ? "..." : "", input.size(), what);
  std::abort();
}

// Counts a read or write of standard input or output; true when it is the one to fail.
bool CountedCallFails() {
  std::size_t call = ++Current.record->counted_calls;
  return call == Current.setup->failing_call;
}

// Counts the bytes that a call of a run moved; aborts a run that is past its limits.
void CountMoved(std::size_t bytes, Stream stream) {
  Machine& machine = Current;
  if (machine.setup == &Idle)
    return;  // outside a run, as a benchmark calls, nothing is limited
  if (stream != Stream::Input)
    machine.handed_out += bytes;
  if (bytes == 0)
    ++machine.idle_calls;
  if (machine.handed_out > machine.setup->output_limit)
    AbortEndlessRun("wrote more than its output_limit");
  if (machine.idle_calls > IdleCallLimit + machine.setup->read_sizes.size())
    AbortEndlessRun("made more than IdleCallLimit calls that moved nothing");
}

void Record(Stream stream, std::string_view bytes, bool failed, std::size_t asked = 0) {
  if (!Current.setup->discard_output)
    Current.record->calls.push_back({stream, std::string(bytes), failed, asked});
}

Stream StreamOf(platform::Handle handle) {
  return handle == InputHandle    ? Stream::Input
         : handle == OutputHandle ? Stream::Output
                                  : Stream::Error;
}

}  // namespace

RunRecord RunProgram(const RunSetup& setup, const std::function<void()>& program) {
  RunRecord record;
  Current = {&setup, &record, 0, 0, 0, 0};
  try {
    program();
    record.exit_status = 0;
  } catch (const ProcessEnded& end) {
    record.exit_status = end.status;
  }
  Current = {&Idle, &IdleRecord, 0, 0, 0, 0};
  return record;
}

std::string HandedToOutput(const RunRecord& record) {
  std::string handed;
  for (const Call& call : record.calls) {
    if (call.stream == Stream::Output)
      handed += call.bytes;
  }
  return handed;
}

}  // namespace stand_in

namespace platform {

using stand_in::Current;

void PrepareProcess() {}

Handle StandardHandle(StandardStream stream) {
  if (stream == StandardStream::Output &&
      ++Current.record->output_handle_lookups <= Current.setup->missing_output_handles)
    return NoHandle;
  return stream == StandardStream::Input    ? stand_in::InputHandle
         : stream == StandardStream::Output ? stand_in::OutputHandle
                                            : stand_in::ErrorHandle;
}

FileKind KindOf(Handle handle) {
  if (handle != stand_in::OutputHandle)
    return FileKind::Other;
  ++Current.record->output_kind_lookups;
  const stand_in::RunSetup& setup = *Current.setup;
  return setup.output_kind_unknown ? FileKind::Unknown
         : setup.console_output    ? FileKind::CharacterDevice
                                   : FileKind::Other;
}

void Close(Handle handle) {
  if (handle == stand_in::OutputHandle)
    ++Current.record->output_closes;
}

Transfer ReadSome(Handle handle, char* buffer, std::size_t capacity) {
  if (handle != stand_in::InputHandle)
    std::abort();
  const stand_in::RunSetup& setup = *Current.setup;
  if (stand_in::CountedCallFails()) {
    stand_in::Record(stand_in::Stream::Input, "", true, capacity);
    stand_in::CountMoved(0, stand_in::Stream::Input);
    return {0, setup.error};
  }
  std::size_t turn = Current.reads_delivered++;
  std::size_t most = turn < setup.read_sizes.size() ? setup.read_sizes[turn] : setup.read_size;
  std::size_t count = std::min({setup.input.size() - Current.input_position, capacity, most});
  std::memcpy(buffer, setup.input.data() + Current.input_position, count);
  Current.input_position += count;
  stand_in::Record(stand_in::Stream::Input, {buffer, count}, false, capacity);
  stand_in::CountMoved(count, stand_in::Stream::Input);
  return {count, 0};
}

Transfer WriteSome(Handle handle, const char* data, std::size_t size) {
  stand_in::Stream stream = stand_in::StreamOf(handle);
  const stand_in::RunSetup& setup = *Current.setup;
  bool fails = stream != stand_in::Stream::Error && stand_in::CountedCallFails();
  std::size_t count = setup.write_size != 0 && size > setup.write_size ? setup.write_size : size;
  stand_in::Record(stream, {data, fails ? size : count}, fails);
  stand_in::CountMoved(fails ? 0 : count, stream);
  if (fails)
    return {0, setup.error};
  if (stream == stand_in::Stream::Error)
    Current.record->error.append(data, count);
  else if (!setup.discard_output)
    Current.record->output.append(data, count);
  return {count, 0};
}

bool ReadPerformanceCounter(std::uint64_t& count) {
  if (Current.setup->counter_unreadable)
    return false;
  count = Current.setup->counter;
  return true;
}

std::uint32_t TickCount() {
  return Current.setup->ticks;
}

void ModuleName(char* buffer, std::size_t capacity) {
  std::snprintf(buffer, capacity, "%.*s", static_cast<int>(stand_in::ProgramName.size()),
                stand_in::ProgramName.data());
}

// The stand-in has no image of its own: the address's low 32 bits, as where a system finds no
// image.
std::uintptr_t ImageOffset(const void* code_address) {
  return reinterpret_cast<std::uintptr_t>(code_address) & 0xFFFFFFFFu;
}

void ExitProcess(int status) {
  throw stand_in::ProcessEnded{status};
}

}  // namespace platform
