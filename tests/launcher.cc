// A test tool for Windows: runs the program named by its one argument with standard input on
// an anonymous pipe of the system's own, copies its own standard input into that pipe and
// closes it. The program thus meets the end of its input as a broken pipe, as it does when a
// Windows console pipes into it. Standard output and error are handed on unchanged; the tool
// exits with the program's exit status.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

// Exit statuses of the tool's own failures, apart from the program's 0 and 1.
constexpr int Usage = 2, NoPipe = 3, NoProcess = 4;

void CopyInputInto(HANDLE pipe) {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  char buffer[4096];
  DWORD read, written;
  // The copy ends early when the program has ended and the pipe has no reader any more.
  while (ReadFile(input, buffer, sizeof buffer, &read, nullptr) && read > 0 &&
         WriteFile(pipe, buffer, read, &written, nullptr)) {
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2)
    return Usage;
  SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
  HANDLE pipe_out, pipe_in;
  if (!CreatePipe(&pipe_out, &pipe_in, &inheritable, 0))
    return NoPipe;
  // Only the program's end of the pipe goes to the program, or it would never see the end.
  SetHandleInformation(pipe_in, HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = pipe_out;
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process;
  if (!CreateProcessA(argv[1], nullptr, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &process))
    return NoProcess;
  CloseHandle(pipe_out);

  CopyInputInto(pipe_in);
  CloseHandle(pipe_in);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = NoProcess;
  GetExitCodeProcess(process.hProcess, &status);
  return static_cast<int>(status);
}
