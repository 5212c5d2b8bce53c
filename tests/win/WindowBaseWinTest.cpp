// TWindowBase: the object sees its window's messages from WM_NCCREATE on, forgets the
// window on WM_NCDESTROY, and destroys a window it still owns without handing it the
// last messages.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "base/WindowBase_win.h"

namespace {

constexpr wchar_t kClass[] = L"ZembraWindowBaseTest";
constexpr UINT kPing = WM_APP + 7;

class TProbe : public TWindowBase<TProbe> {
 public:
  // Where the messages go; it outlives the probe, so the test can read what came last.
  explicit TProbe(std::vector<UINT>& seen) : seen_(seen) {
    WNDCLASSEXW wc{};
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = kClass;
    RegisterWindowClass(wc);
    CreateWindowFor(0, kClass, L"", WS_POPUP, 0, 0, 10, 10, nullptr, wc.hInstance);
  }

 private:
  friend TWindowBase<TProbe>;
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    seen_.push_back(msg);
    switch (msg) {
      case kPing: return 42;
      default: return DefaultProc(msg, wParam, lParam);
    }
  }
  std::vector<UINT>& seen_;
};

bool Saw(const std::vector<UINT>& seen, UINT msg) {
  for (UINT m : seen)
    if (m == msg) return true;
  return false;
}

TEST(WindowBase, HandsEveryMessageToTheObjectFromCreationOn) {
  std::vector<UINT> seen;
  TProbe probe(seen);
  ASSERT_NE(probe.Window(), nullptr);
  EXPECT_EQ(seen.front(), static_cast<UINT>(WM_NCCREATE));
  EXPECT_TRUE(Saw(seen, WM_CREATE));
  EXPECT_EQ(::SendMessageW(probe.Window(), kPing, 0, 0), 42);
}

TEST(WindowBase, ADestroyedWindowIsForgottenAndNotDestroyedAgain) {
  std::vector<UINT> seen;
  TProbe probe(seen);
  HWND hwnd = probe.Window();
  ASSERT_TRUE(::DestroyWindow(hwnd));
  EXPECT_EQ(seen.back(), static_cast<UINT>(WM_NCDESTROY));
  EXPECT_EQ(probe.Window(), nullptr);
  EXPECT_FALSE(::IsWindow(hwnd));
}

TEST(WindowBase, TheObjectDestroysItsWindowWithoutItsLastMessages) {
  std::vector<UINT> seen;
  HWND hwnd = nullptr;
  {
    TProbe probe(seen);
    hwnd = probe.Window();
    ASSERT_TRUE(::IsWindow(hwnd));
    seen.clear();
  }
  EXPECT_FALSE(::IsWindow(hwnd));
  // WM_DESTROY and WM_NCDESTROY went to DefWindowProc, not to a half-destroyed object.
  EXPECT_TRUE(seen.empty());
}

}  // namespace
