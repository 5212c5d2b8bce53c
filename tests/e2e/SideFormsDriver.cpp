#include "tests/e2e/SideFormsDriver.h"

#include <commctrl.h>

#include <cstring>
#include <thread>

#include "tests/e2e/E2E.h"

namespace e2e {

bool BringToFront(HWND window) {
  return WaitUntil(
      [&] {
        if (::GetForegroundWindow() == window) return true;
        ::SetForegroundWindow(window);
        return ::GetForegroundWindow() == window;
      },
      5s);
}

namespace {
INPUT Key(WORD vk, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return in;
}

void Send(std::vector<INPUT> inputs) {
  ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  std::this_thread::sleep_for(150ms);
}
}  // namespace

void PressKey(WORD vk, std::initializer_list<WORD> modifiers) {
  std::vector<INPUT> in;
  for (WORD m : modifiers) in.push_back(Key(m, false));
  in.push_back(Key(vk, false));
  in.push_back(Key(vk, true));
  for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it) in.push_back(Key(*it, true));
  Send(in);
}

bool PressKeyUntil(HWND window, WORD vk, const std::function<bool()>& done) {
  for (int i = 0; i < 3; ++i) {
    if (!BringToFront(window)) continue;
    PressKey(vk);
    if (WaitUntil(done, 3s)) return true;
  }
  return false;
}

bool PressKeyOnControlUntil(HWND control, WORD vk, std::initializer_list<WORD> modifiers,
                            const std::function<bool()>& done) {
  for (int i = 0; i < 3; ++i) {
    ClickControl(control);
    PressKey(vk, modifiers);
    if (WaitUntil(done, 3s)) return true;
  }
  return false;
}

void ClickAt(HWND window, int x, int y, bool right) {
  POINT pt{x, y};
  ::ClientToScreen(window, &pt);
  const int w = ::GetSystemMetrics(SM_CXSCREEN), h = ::GetSystemMetrics(SM_CYSCREEN);
  INPUT move{};
  move.type = INPUT_MOUSE;
  move.mi.dx = static_cast<LONG>((pt.x * 65535 + w / 2) / (w - 1));
  move.mi.dy = static_cast<LONG>((pt.y * 65535 + h / 2) / (h - 1));
  move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  INPUT down = move, up = move;
  down.mi.dwFlags = right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
  up.mi.dwFlags = right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
  Send({move});
  Send({down, up});
}

void ClickControl(HWND control) {
  RECT r{};
  ::GetClientRect(control, &r);
  ClickAt(control, r.right / 2, r.bottom / 2);
}

bool FocusByClick(HWND control) {
  const DWORD thread = ::GetWindowThreadProcessId(control, nullptr);
  const auto focused = [&] {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return ::GetGUIThreadInfo(thread, &info) && info.hwndFocus &&
           (info.hwndFocus == control || ::IsChild(control, info.hwndFocus));
  };
  for (int i = 0; i < 3; ++i) {
    ClickControl(control);
    if (WaitUntil(focused, 2s)) return true;
  }
  return false;
}

HWND FindWindowTitled(DWORD pid, const std::wstring& title) {
  for (HWND h : WindowsOfProcess(pid, nullptr, true))
    if (WindowText(h) == title) return h;
  return nullptr;
}

HWND WaitWindowTitled(DWORD pid, const std::wstring& title) {
  HWND found = nullptr;
  WaitUntil([&] { return (found = FindWindowTitled(pid, title)) != nullptr; }, 10s);
  return found;
}

std::string RunAndCapture(const std::wstring& commandLine) {
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!::CreatePipe(&readEnd, &writeEnd, &sa, 0)) return {};
  ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = writeEnd;
  si.hStdError = writeEnd;
  si.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION pi{};
  std::wstring cmd = commandLine;
  const bool started = ::CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                        nullptr, nullptr, &si, &pi) != FALSE;
  ::CloseHandle(writeEnd);
  std::string out;
  if (started) {
    char buffer[4096];
    DWORD got = 0;
    while (::ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) out.append(buffer, got);
    ::WaitForSingleObject(pi.hProcess, 60000);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
  }
  ::CloseHandle(readEnd);
  return out;
}

std::wstring ClipboardText() {
  std::wstring text;
  if (!::OpenClipboard(nullptr)) return text;
  if (HANDLE h = ::GetClipboardData(CF_UNICODETEXT)) {
    if (auto* p = static_cast<const wchar_t*>(::GlobalLock(h))) {
      text = p;
      ::GlobalUnlock(h);
    }
  }
  ::CloseClipboard();
  return text;
}

void SetClipboardText(const std::wstring& text) {
  if (!::OpenClipboard(nullptr)) return;
  ::EmptyClipboard();
  const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  if (HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE, bytes)) {
    std::memcpy(::GlobalLock(mem), text.c_str(), bytes);
    ::GlobalUnlock(mem);
    if (!::SetClipboardData(CF_UNICODETEXT, mem)) ::GlobalFree(mem);
  }
  ::CloseClipboard();
}

RemoteBuffer::RemoteBuffer(HWND window, size_t size) {
  DWORD pid = 0;
  ::GetWindowThreadProcessId(window, &pid);
  process_ = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (process_) address_ = ::VirtualAllocEx(process_, nullptr, size, MEM_COMMIT, PAGE_READWRITE);
}

RemoteBuffer::~RemoteBuffer() {
  if (address_) ::VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
  if (process_) ::CloseHandle(process_);
}

bool RemoteBuffer::Write(const void* data, size_t size, size_t offset) {
  return ::WriteProcessMemory(process_, static_cast<char*>(address_) + offset, data, size, nullptr) != FALSE;
}

bool RemoteBuffer::Read(void* data, size_t size, size_t offset) const {
  return ::ReadProcessMemory(process_, static_cast<char*>(address_) + offset, data, size, nullptr) != FALSE;
}

namespace {
constexpr size_t kTextChars = 512;

void ReadSubtree(HWND tree, RemoteBuffer& buffer, HTREEITEM first, std::vector<TreeNode>& out) {
  for (HTREEITEM item = first; item;
       item = reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
    TVITEMW tv{};
    tv.mask = TVIF_TEXT | TVIF_PARAM | TVIF_HANDLE;
    tv.hItem = item;
    tv.pszText = reinterpret_cast<wchar_t*>(static_cast<char*>(buffer.address()) + sizeof(TVITEMW));
    tv.cchTextMax = kTextChars;
    buffer.Write(&tv, sizeof tv);
    ::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(buffer.address()));
    wchar_t text[kTextChars] = {};
    buffer.Read(&tv, sizeof tv);
    buffer.Read(text, sizeof text - sizeof(wchar_t), sizeof(TVITEMW));
    TreeNode node{text, tv.lParam, item, {}};
    auto child = reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item)));
    if (child) ReadSubtree(tree, buffer, child, node.Children);
    out.push_back(std::move(node));
  }
}
}  // namespace

std::vector<TreeNode> ReadTree(HWND tree) {
  RemoteBuffer buffer(tree, sizeof(TVITEMW) + kTextChars * sizeof(wchar_t));
  std::vector<TreeNode> roots;
  auto root = reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
  if (buffer.address()) ReadSubtree(tree, buffer, root, roots);
  return roots;
}

std::vector<std::vector<std::wstring>> ReadList(HWND list, int columns) {
  RemoteBuffer buffer(list, sizeof(LVITEMW) + kTextChars * sizeof(wchar_t));
  std::vector<std::vector<std::wstring>> rows;
  if (!buffer.address()) return rows;
  const int count = static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int r = 0; r < count; ++r) {
    std::vector<std::wstring> row;
    for (int c = 0; c < columns; ++c) {
      LVITEMW lv{};
      lv.iSubItem = c;
      lv.pszText = reinterpret_cast<wchar_t*>(static_cast<char*>(buffer.address()) + sizeof(LVITEMW));
      lv.cchTextMax = kTextChars;
      buffer.Write(&lv, sizeof lv);
      const auto n = ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(r), reinterpret_cast<LPARAM>(buffer.address()));
      wchar_t text[kTextChars] = {};
      if (n > 0) buffer.Read(text, static_cast<size_t>(n) * sizeof(wchar_t), sizeof(LVITEMW));
      row.push_back(text);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace e2e
