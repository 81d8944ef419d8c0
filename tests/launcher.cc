// A test tool for Windows: runs the program named by its second argument with the standard
// handles that its first argument asks for, and exits with the program's exit status.
//
//   pipe            standard input on an anonymous pipe of the system's own, into which the
//                   tool copies its own standard input and which it then closes: the program
//                   meets the end of its input as a broken pipe, as it does when a Windows
//                   console pipes into it
//   input-null      no standard input handle (NULL), as a process started without one has
//   input-invalid   INVALID_HANDLE_VALUE as standard input
//   output-null     no standard output handle (NULL)
//   output-invalid  INVALID_HANDLE_VALUE as standard output
//   output-event    an event as standard output: a valid handle whose file type cannot be
//                   determined
//
// Every handle not named is the tool's own.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstring>

namespace {

// Exit statuses of the tool's own failures, apart from the program's 0 and 1.
constexpr int Usage = 2, NoHandles = 3, NoProcess = 4;

void CopyInputInto(HANDLE pipe) {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  char buffer[4096];
  DWORD read, written;
  // The copy ends early when the program has ended and the pipe has no reader any more.
  while (ReadFile(input, buffer, sizeof buffer, &read, nullptr) && read > 0 &&
         WriteFile(pipe, buffer, read, &written, nullptr)) {
  }
}

// The standard handles that `how` asks for, in `startup`; `feed` is set to the write end of
// the input pipe when there is one. False when `how` is unknown or a handle cannot be made.
bool ChooseHandles(const char* how, STARTUPINFOA& startup, HANDLE& feed) {
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
  if (std::strcmp(how, "pipe") == 0) {
    if (!CreatePipe(&startup.hStdInput, &feed, &inheritable, 0))
      return false;
    // Only the program's end of the pipe goes to the program, or it would never see the end.
    SetHandleInformation(feed, HANDLE_FLAG_INHERIT, 0);
    return true;
  }
  const struct {
    const char* how;
    HANDLE* handle;
    HANDLE value;
  } missing[] = {
      {"input-null", &startup.hStdInput, nullptr},
      {"input-invalid", &startup.hStdInput, INVALID_HANDLE_VALUE},
      {"output-null", &startup.hStdOutput, nullptr},
      {"output-invalid", &startup.hStdOutput, INVALID_HANDLE_VALUE},
  };
  for (const auto& choice : missing) {
    if (std::strcmp(how, choice.how) == 0) {
      *choice.handle = choice.value;
      return true;
    }
  }
  if (std::strcmp(how, "output-event") == 0) {
    startup.hStdOutput = CreateEventA(&inheritable, TRUE, FALSE, nullptr);
    return startup.hStdOutput != nullptr;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3)
    return Usage;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  HANDLE feed = nullptr;
  if (!ChooseHandles(argv[1], startup, feed))
    return NoHandles;
  PROCESS_INFORMATION process;
  if (!CreateProcessA(argv[2], nullptr, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &process))
    return NoProcess;
  if (feed != nullptr) {
    CloseHandle(startup.hStdInput);
    CopyInputInto(feed);
    CloseHandle(feed);
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = NoProcess;
  GetExitCodeProcess(process.hProcess, &status);
  return static_cast<int>(status);
}
