#include "tests/e2e/SideFormsDriver.h"

#include <commctrl.h>

#include <cstring>

#include "tests/e2e/E2E.h"

namespace e2e {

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
