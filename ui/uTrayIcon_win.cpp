#include "ui/uTrayIcon_win.h"

#include <cwchar>

#include "ui/uDrawnIcons_win.h"
#include "ui/uTrayReadout.h"

namespace {

constexpr wchar_t kNotifierClass[] = L"ZembraTaskbarNotifier";
constexpr UINT kAllFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;

// Returns whether the tip changed.
bool CopyTip(NOTIFYICONDATAW& data, std::wstring_view tip) {
  const std::wstring cut = CutTrayTip(tip);
  if (cut == data.szTip) return false;
  std::wmemset(data.szTip, L'\0', std::size(data.szTip));
  std::wmemcpy(data.szTip, cut.c_str(), cut.size());
  return true;
}

}  // namespace

TTaskbarNotifier::TTaskbarNotifier(std::function<void()> onTaskbarCreated)
    : onTaskbarCreated_(std::move(onTaskbarCreated)), message_(::RegisterWindowMessageW(L"TaskbarCreated")) {
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.hInstance = instance;
  wc.lpszClassName = kNotifierClass;
  RegisterWindowClass(wc);
  // Top-level and never shown: the shell broadcasts to top-level windows.
  CreateWindowFor(WS_EX_TOOLWINDOW, kNotifierClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, instance);
}

TTaskbarNotifier::~TTaskbarNotifier() { DestroyOwnWindow(); }

LRESULT TTaskbarNotifier::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // A registered message has no fixed number: it cannot be a case label.
  if (message_ != 0 && msg == message_) {
    if (onTaskbarCreated_) onTaskbarCreated_();
    return 0;
  }
  return DefaultProc(msg, wParam, lParam);
}

TTrayIcon::TTrayIcon() : TTrayIcon([](DWORD message, NOTIFYICONDATAW* data) { return ::Shell_NotifyIconW(message, data); }) {}

TTrayIcon::TTrayIcon(TNotifyCall notify) : notify_(std::move(notify)) {}

TTrayIcon::~TTrayIcon() {
  Hide();
  notifier_.reset();
}

void TTrayIcon::Initialize(HWND window, UINT callbackMessage, std::wstring_view tip, HICON icon) {
  if (initialized_) return;
  if (icon) icon_.reset(::CopyIcon(icon));
  iconData_ = {};
  // The first version of the record, which every shell understands.
  iconData_.cbSize = NOTIFYICONDATAW_V1_SIZE;
  iconData_.hWnd = window;
  iconData_.uID = 0;
  iconData_.uFlags = kAllFlags;
  iconData_.uCallbackMessage = callbackMessage;
  iconData_.hIcon = icon_.get();
  CopyTip(iconData_, tip);
  notifier_ = std::make_unique<TTaskbarNotifier>([this] { Readd(); });
  initialized_ = true;
}

BOOL TTrayIcon::Send(DWORD message) { return notify_ ? notify_(message, &iconData_) : FALSE; }

void TTrayIcon::Show() {
  // Before Initialize there is no record worth sending.
  if (visible_ || !initialized_) return;
  Send(NIM_ADD);
  visible_ = true;
  tipChanged_ = iconChanged_ = false;
}

void TTrayIcon::Hide() {
  if (!visible_) return;
  Send(NIM_DELETE);
  visible_ = false;
}

void TTrayIcon::Readd() {
  if (!visible_) return;
  Send(NIM_DELETE);
  Send(NIM_ADD);
  tipChanged_ = iconChanged_ = false;
}

void TTrayIcon::Update() {
  if (!initialized_ || !(tipChanged_ || iconChanged_)) return;
  iconData_.uFlags = (tipChanged_ ? NIF_TIP : 0u) | (iconChanged_ ? NIF_ICON : 0u);
  const BOOL sent = Send(NIM_MODIFY);
  iconData_.uFlags = kAllFlags;  // an add always carries everything
  if (sent)
    tipChanged_ = iconChanged_ = false;
  else
    Readd();
}

void TTrayIcon::SetTip(std::wstring_view tip) {
  if (CopyTip(iconData_, tip)) tipChanged_ = true;
}

void TTrayIcon::SetIcon(const TDrawnIconList& list, int index) {
  // The shell keeps its own copy of what it was given; the list keeps the handle.
  if (iconList_ == &list && iconIndex_ == index && iconGeneration_ == list.Generation()) return;
  iconList_ = nullptr;  // in case Icon raises
  iconData_.hIcon = list.Icon(index);
  iconChanged_ = true;
  iconList_ = &list;
  iconIndex_ = index;
  iconGeneration_ = list.Generation();
}
