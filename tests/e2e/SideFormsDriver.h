#pragma once
// Driving the side windows of a running Zembra.exe from outside: real key and mouse
// input, and reading controls whose messages carry pointers (tree and list views)
// through a buffer inside the other process.

#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace e2e {

// Makes `window` the foreground window and waits until it is.
bool BringToFront(HWND window);
// Presses and releases `vk` with the given modifier keys held (VK_SHIFT, VK_CONTROL...).
void PressKey(WORD vk, std::initializer_list<WORD> modifiers = {});
// Brings `window` to the front and presses `vk` until `done` holds, a few times: under
// load Wine may take the focus away again after the window became active, and the key
// of that try goes nowhere. A key that never takes effect still fails.
bool PressKeyUntil(HWND window, WORD vk, const std::function<bool()>& done);
// The same for a key meant for one control: a click in the control gives it the focus
// before each try.
bool PressKeyOnControlUntil(HWND control, WORD vk, std::initializer_list<WORD> modifiers,
                            const std::function<bool()>& done);
// A click of the left or right button at a point in `window`'s client area.
void ClickAt(HWND window, int x, int y, bool right = false);
// A click in the middle of a control.
void ClickControl(HWND control);
// Clicks the control until its thread's keyboard focus is on it (or on a child of it,
// as in a combo box's edit), a few times; false when it never is.
bool FocusByClick(HWND control);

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
