// Measures the cost of reading the process list with processor times (both ways) and of
// finding the busiest process between two readings, and prints it. With `--pad N` it
// first starts N idle child processes, so that the list is as long as a busy desktop's.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <vector>

#include "base/WinHandles_win.h"
#include "bench/win/BenchClock_win.h"
#include "sampling/uTopProcess_win.h"

namespace {

void Measure(const char* what, bool systemCall) {
  TProcessReader reader(systemCall);
  ProcessSnapshot before, after;
  reader.Read(before);
  constexpr int kReadings = 50;
  const double w0 = WallSeconds(), c0 = ThreadCpuSeconds();
  for (int i = 0; i < kReadings; ++i) reader.Read(after);
  const double wall = (WallSeconds() - w0) / kReadings, cpu = (ThreadCpuSeconds() - c0) / kReadings;
  const double f0 = WallSeconds();
  TopProcess top;
  constexpr int kLeaders = 2000;
  for (int i = 0; i < kLeaders; ++i) top = FindTopProcess(before, after, 1);
  std::printf("%s: %zu processes, one reading %.3f ms wall, %.3f ms CPU; the leader %.1f us wall\n",
              what, after.Processes.size(), wall * 1e3, cpu * 1e3,
              (WallSeconds() - f0) / kLeaders * 1e6);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<UniqueKernelHandle> children;
  if (argc == 3 && std::strcmp(argv[1], "--pad") == 0) {
    // Children that wait on their own input: `ping`-free and nothing to install.
    wchar_t cmd[] = L"cmd.exe /c pause";
    for (int i = 0, n = std::atoi(argv[2]); i < n; ++i) {
      STARTUPINFOW si{};
      si.cb = sizeof si;
      PROCESS_INFORMATION pi{};
      if (!::CreateProcessW(nullptr, cmd, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                            &si, &pi))
        break;
      ::CloseHandle(pi.hThread);
      children.emplace_back(pi.hProcess);
    }
    ::Sleep(1000);
  }
  Measure("system call", true);
  Measure("tool help", false);
  for (auto& child : children) ::TerminateProcess(child.get(), 0);
  return 0;
}
