#pragma once
// Reading the side windows of a running Zembra.exe from outside: windows by title, the
// clipboard, and controls whose messages carry pointers (tree and list views) through a
// buffer inside the other process. Input goes through the driver (Driver.h).

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "tests/e2e/Driver.h"

namespace e2e {

// A visible window of the process with exactly this title.
HWND FindWindowTitled(DWORD pid, const std::wstring& title);
HWND WaitWindowTitled(DWORD pid, const std::wstring& title);

// Runs a console program and returns what it wrote to its standard output.
std::string RunAndCapture(const std::wstring& commandLine);

std::wstring ClipboardText();
void SetClipboardText(const std::wstring& text);

// Memory inside another process for the messages whose arguments are pointers.
class RemoteBuffer {
 public:
  RemoteBuffer(HWND window, size_t size);
  ~RemoteBuffer();
  RemoteBuffer(const RemoteBuffer&) = delete;
  RemoteBuffer& operator=(const RemoteBuffer&) = delete;
  void* address() const { return address_; }
  bool Write(const void* data, size_t size, size_t offset = 0);
  bool Read(void* data, size_t size, size_t offset = 0) const;

 private:
  HANDLE process_ = nullptr;
  void* address_ = nullptr;
};

struct TreeNode {
  std::wstring Text;
  LPARAM Tag = 0;
  HTREEITEM Item = nullptr;
  std::vector<TreeNode> Children;
};
std::vector<TreeNode> ReadTree(HWND tree);
// Rows of a report list view, each as its column texts.
std::vector<std::vector<std::wstring>> ReadList(HWND list, int columns);

}  // namespace e2e
