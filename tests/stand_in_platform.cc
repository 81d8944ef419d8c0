// The stand-in for the platform layer; see stand_in_platform.h. Only one run at a time.
#include "tests/stand_in_platform.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/run.h"
#include "platform/platform.h"

namespace stand_in {

namespace {

constexpr platform::Handle InputHandle = 0;
constexpr platform::Handle OutputHandle = 1;
constexpr platform::Handle ErrorHandle = 2;

struct Machine {
  const RunSetup* setup;
  Outcome* outcome;
  std::size_t input_position;
  std::size_t call_limit;
};

Machine Current;

// Carries the exit status from platform::ExitProcess back to RunProgram, past the program's
// own frames, which hold nothing that needs cleaning up.
struct ProcessEnded {
  int status;
};

// Counts a read or write of standard input or output; true when it is the one to fail.
bool CountedCallFails() {
  std::size_t call = ++Current.outcome->counted_calls;
  if (call > Current.call_limit) {
    std::fprintf(stderr, "stand-in platform: the run made more than %zu calls; it hangs\n",
                 Current.call_limit);
    std::abort();
  }
  return call == Current.setup->failing_call;
}

Stream StreamOf(platform::Handle handle) {
  return handle == InputHandle    ? Stream::Input
         : handle == OutputHandle ? Stream::Output
                                  : Stream::Error;
}

}  // namespace

Outcome RunProgram(const RunSetup& setup, std::size_t call_limit) {
  Outcome outcome;
  Current = {&setup, &outcome, 0, call_limit};
  try {
    app::Run();
    outcome.exit_status = 0;
  } catch (const ProcessEnded& end) {
    outcome.exit_status = end.status;
  }
  Current = {};
  return outcome;
}

std::string HandedToOutput(const Outcome& outcome) {
  std::string handed;
  for (const Call& call : outcome.calls) {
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
  return stream == StandardStream::Input    ? stand_in::InputHandle
         : stream == StandardStream::Output ? stand_in::OutputHandle
                                            : stand_in::ErrorHandle;
}

FileKind KindOf(Handle handle) {
  return handle == stand_in::OutputHandle && Current.setup->console_output
             ? FileKind::CharacterDevice
             : FileKind::Other;
}

void Close(Handle) {}

Transfer ReadSome(Handle handle, char* buffer, std::size_t capacity) {
  if (handle != stand_in::InputHandle)
    std::abort();
  const stand_in::RunSetup& setup = *Current.setup;
  if (stand_in::CountedCallFails()) {
    Current.outcome->calls.push_back({stand_in::Stream::Input, "", true});
    return {0, setup.error};
  }
  std::size_t count = setup.input.size() - Current.input_position;
  if (count > capacity)
    count = capacity;
  if (count > setup.read_size)
    count = setup.read_size;
  std::memcpy(buffer, setup.input.data() + Current.input_position, count);
  Current.input_position += count;
  Current.outcome->calls.push_back({stand_in::Stream::Input, std::string(buffer, count), false});
  return {count, 0};
}

Transfer WriteSome(Handle handle, const char* data, std::size_t size) {
  stand_in::Stream stream = stand_in::StreamOf(handle);
  const stand_in::RunSetup& setup = *Current.setup;
  bool fails = stream != stand_in::Stream::Error && stand_in::CountedCallFails();
  std::size_t count = setup.write_size != 0 && size > setup.write_size ? setup.write_size : size;
  Current.outcome->calls.push_back({stream, std::string(data, fails ? size : count), fails});
  if (fails)
    return {0, setup.error};
  (stream == stand_in::Stream::Error ? Current.outcome->error : Current.outcome->output)
      .append(data, count);
  return {count, 0};
}

bool ReadPerformanceCounter(std::uint64_t& count) {
  count = Current.setup->counter;
  return true;
}

std::uint32_t TickCount() {
  return 0;
}

void ModuleName(char* buffer, std::size_t capacity) {
  std::snprintf(buffer, capacity, "%s", "transpose");
}

std::uintptr_t ImageOffset(const void* code_address) {
  return reinterpret_cast<std::uintptr_t>(code_address);
}

const char* SystemErrorMessage(std::int32_t) {
  return nullptr;
}

void ExitProcess(int status) {
  throw stand_in::ProcessEnded{status};
}

}  // namespace platform
