#pragma once
// Harness of the end-to-end tests: the real Zembra.exe, copied into a scratch folder
// (its settings file lives beside it), started and driven from outside.

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace e2e {

using namespace std::chrono_literals;

// Polls `pred` until it holds or `timeout` passes; returns the last result.
bool WaitUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout = 10s,
               std::chrono::milliseconds step = 50ms);

std::wstring ReadText(const std::wstring& path);        // bytes as Latin-1; empty if missing
void WriteText(const std::wstring& path, const std::string& bytes);
bool FileExists(const std::wstring& path);

// A fresh folder per test with a copy of Zembra.exe in it.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& name);  // name: usually the test's name
  const std::wstring& path() const { return dir_; }
  std::wstring exe() const { return dir_ + L"\\Zembra.exe"; }
  std::wstring ini() const { return dir_ + L"\\Zembra.ini"; }
  std::wstring file(const std::wstring& name) const { return dir_ + L"\\" + name; }

 private:
  std::wstring dir_;
};

// Top-level windows of a process, optionally of one window class.
std::vector<HWND> WindowsOfProcess(DWORD pid, const wchar_t* className = nullptr,
                                   bool visibleOnly = false);
std::wstring WindowText(HWND hwnd);
std::wstring ClassName(HWND hwnd);
// A visible dialog (#32770) of the process whose text contains `textPart` (any if empty).
HWND FindDialog(DWORD pid, const std::wstring& textPart = L"");
// Static texts of a dialog joined by newlines: what the message says.
std::wstring DialogText(HWND dialog);
// Clicks the dialog button whose caption (without '&') is `caption`; false if none.
bool ClickDialogButton(HWND dialog, const std::wstring& caption);

// The machine-wide autorun key.
inline constexpr wchar_t kRunKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

// Refuses value writes on the Run key for everyone while it lives (a deny entry in the
// key's access list), so that a refused autorun change can be shown.
class RunKeyWritesDenied {
 public:
  RunKeyWritesDenied();
  ~RunKeyWritesDenied();
  RunKeyWritesDenied(const RunKeyWritesDenied&) = delete;
  RunKeyWritesDenied& operator=(const RunKeyWritesDenied&) = delete;

 private:
  HKEY key_ = nullptr;
  std::vector<BYTE> old_;
};

class ZembraProcess {
 public:
  ZembraProcess() = default;
  ZembraProcess(const ZembraProcess&) = delete;
  ZembraProcess& operator=(const ZembraProcess&) = delete;
  ~ZembraProcess();  // ends the process by its handle if it still runs

  bool Start(const std::wstring& exe, const std::wstring& args = L"");
  DWORD pid() const { return pi_.dwProcessId; }
  HANDLE handle() const { return pi_.hProcess; }
  bool Running() const;
  // Waits for the process to end; returns its exit code, or -1 on timeout.
  long WaitExit(std::chrono::milliseconds timeout = 15s);
  // The main window (class "TForm_Main"), waiting for it to exist.
  HWND MainWindow(std::chrono::milliseconds timeout = 15s) const;
  void Kill();

 private:
  PROCESS_INFORMATION pi_{};
};

}  // namespace e2e
