#include "tests/e2e/E2E.h"

#include <gtest/gtest.h>
#include <sddl.h>

#include <thread>

namespace e2e {

bool WaitUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout,
               std::chrono::milliseconds step) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (true) {
    if (pred()) return true;
    if (std::chrono::steady_clock::now() >= end) return pred();
    std::this_thread::sleep_for(step);
  }
}

std::wstring ReadText(const std::wstring& path) {
  HANDLE f = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return {};
  std::string bytes;
  char buf[4096];
  DWORD got = 0;
  while (::ReadFile(f, buf, sizeof buf, &got, nullptr) && got > 0) bytes.append(buf, got);
  ::CloseHandle(f);
  return std::wstring(bytes.begin(), bytes.end());
}

void WriteText(const std::wstring& path, const std::string& bytes) {
  HANDLE f = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE) << "cannot write test file";
  DWORD put = 0;
  ::WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr);
  ::CloseHandle(f);
}

bool FileExists(const std::wstring& path) {
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

namespace {

// The build gives the executable's Unix path; Wine maps / to drive Z:.
std::wstring WindowsPath(const std::string& unixPath) {
  std::wstring w = L"Z:";
  for (char c : unixPath) w += (c == '/') ? L'\\' : static_cast<wchar_t>(c);
  return w;
}

void RemoveTree(const std::wstring& dir) {
  WIN32_FIND_DATAW fd;
  HANDLE h = ::FindFirstFileW((dir + L"\\*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = fd.cFileName;
      if (name == L"." || name == L"..") continue;
      std::wstring full = dir + L"\\" + name;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(full);
      } else {
        ::SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW(full.c_str());
      }
    } while (::FindNextFileW(h, &fd));
    ::FindClose(h);
  }
  ::RemoveDirectoryW(dir.c_str());
}

}  // namespace

ScratchDir::ScratchDir(const std::string& name) {
  std::wstring root = WindowsPath(ZEMBRA_BINARY_DIR) + L"\\e2e-scratch";
  ::CreateDirectoryW(root.c_str(), nullptr);
  dir_ = root + L"\\" + std::wstring(name.begin(), name.end());
  RemoveTree(dir_);
  ::CreateDirectoryW(dir_.c_str(), nullptr);
  const std::wstring built = WindowsPath(ZEMBRA_EXE_PATH);
  EXPECT_TRUE(::CopyFileW(built.c_str(), exe().c_str(), FALSE)) << "copy of Zembra.exe failed";
}

namespace {

struct EnumContext {
  DWORD pid;
  const wchar_t* cls;
  bool visible;
  std::vector<HWND> out;
};

BOOL CALLBACK CollectWindow(HWND h, LPARAM lp) {
  auto* c = reinterpret_cast<EnumContext*>(lp);
  DWORD owner = 0;
  ::GetWindowThreadProcessId(h, &owner);
  if (owner != c->pid) return TRUE;
  if (c->visible && !::IsWindowVisible(h)) return TRUE;
  if (c->cls && ClassName(h) != c->cls) return TRUE;
  c->out.push_back(h);
  return TRUE;
}

}  // namespace

std::vector<HWND> WindowsOfProcess(DWORD pid, const wchar_t* className, bool visibleOnly) {
  EnumContext ctx{pid, className, visibleOnly, {}};
  ::EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&ctx));
  return ctx.out;
}

std::wstring WindowText(HWND hwnd) {
  wchar_t buf[1024] = {};
  ::GetWindowTextW(hwnd, buf, 1024);
  return buf;
}

std::wstring ClassName(HWND hwnd) {
  wchar_t buf[256] = {};
  ::GetClassNameW(hwnd, buf, 256);
  return buf;
}

HWND FindDialog(DWORD pid, const std::wstring& textPart) {
  for (HWND h : WindowsOfProcess(pid, L"#32770", true)) {
    if (textPart.empty() || DialogText(h).find(textPart) != std::wstring::npos ||
        WindowText(h).find(textPart) != std::wstring::npos)
      return h;
  }
  return nullptr;
}

std::wstring DialogText(HWND dialog) {
  std::wstring all;
  for (HWND c = ::GetWindow(dialog, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    if (ClassName(c) == L"Static") {
      if (!all.empty()) all += L"\n";
      all += WindowText(c);
    }
  }
  return all;
}

bool ClickDialogButton(HWND dialog, const std::wstring& caption) {
  for (HWND c = ::GetWindow(dialog, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    if (ClassName(c) != L"Button") continue;
    std::wstring t;
    for (wchar_t ch : WindowText(c))
      if (ch != L'&') t += ch;
    if (t == caption) {
      ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(c), BN_CLICKED),
                     reinterpret_cast<LPARAM>(c));
      return true;
    }
  }
  return false;
}

RunKeyWritesDenied::RunKeyWritesDenied() {
  EXPECT_EQ(::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRunKey, 0, READ_CONTROL | WRITE_DAC, &key_), ERROR_SUCCESS);
  DWORD size = 0;
  ::RegGetKeySecurity(key_, DACL_SECURITY_INFORMATION, nullptr, &size);
  old_.resize(size);
  EXPECT_EQ(::RegGetKeySecurity(key_, DACL_SECURITY_INFORMATION, old_.data(), &size), ERROR_SUCCESS);
  PSECURITY_DESCRIPTOR deny = nullptr;
  EXPECT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(D;;0x2;;;WD)(A;;KA;;;WD)",
                                                                     SDDL_REVISION_1, &deny, nullptr));
  EXPECT_EQ(::RegSetKeySecurity(key_, DACL_SECURITY_INFORMATION, deny), ERROR_SUCCESS);
  ::LocalFree(deny);
}

RunKeyWritesDenied::~RunKeyWritesDenied() {
  ::RegSetKeySecurity(key_, DACL_SECURITY_INFORMATION, old_.data());
  ::RegCloseKey(key_);
}

ZembraProcess::~ZembraProcess() { Kill(); }

bool ZembraProcess::Start(const std::wstring& exe, const std::wstring& args) {
  std::wstring cmd = L"\"" + exe + L"\"";
  if (!args.empty()) cmd += L" " + args;
  std::wstring dir = exe.substr(0, exe.find_last_of(L'\\'));
  STARTUPINFOW si{};
  si.cb = sizeof si;
  return ::CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(),
                          &si, &pi_) != FALSE;
}

bool ZembraProcess::Running() const {
  return pi_.hProcess && ::WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT;
}

long ZembraProcess::WaitExit(std::chrono::milliseconds timeout) {
  if (!pi_.hProcess) return -1;
  if (::WaitForSingleObject(pi_.hProcess, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0)
    return -1;
  DWORD code = 0;
  ::GetExitCodeProcess(pi_.hProcess, &code);
  return static_cast<long>(code);
}

HWND ZembraProcess::MainWindow(std::chrono::milliseconds timeout) const {
  HWND found = nullptr;
  WaitUntil(
      [&] {
        auto w = WindowsOfProcess(pid(), L"TForm_Main");
        found = w.empty() ? nullptr : w.front();
        return found != nullptr;
      },
      timeout);
  return found;
}

void ZembraProcess::Kill() {
  if (pi_.hProcess) {
    if (Running()) {
      ::TerminateProcess(pi_.hProcess, 1);
      ::WaitForSingleObject(pi_.hProcess, 5000);
    }
    ::CloseHandle(pi_.hProcess);
    ::CloseHandle(pi_.hThread);
    pi_ = {};
  }
}

}  // namespace e2e
