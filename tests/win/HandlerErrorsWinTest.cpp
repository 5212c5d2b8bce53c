// The barrier of both window bases: an exception that leaves a handler is caught at the
// window procedure (the 32-bit build cannot unwind through the system's frames and would
// end the process), reported once, and the message answered with its default; the
// window goes on serving the next message.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/SideFormsDialog_win.h"
#include "base/WindowBase_win.h"
#include "base/uDialogs_win.h"
#include "base/uHandlerErrors_win.h"
#include "win_tests_res.h"

namespace {

constexpr wchar_t kClass[] = L"ZembraHandlerErrorsTest";
constexpr UINT kPing = WM_APP + 1;
constexpr UINT kThrow = WM_APP + 2;       // throws a std::exception
constexpr UINT kThrowOther = WM_APP + 3;  // throws something else

std::vector<std::wstring> gBoxes;
TModalResult RecordBox(const std::wstring& text, TMsgDlgType, unsigned, HWND) {
  gBoxes.push_back(text);
  return TModalResult::OK;
}

// Message boxes recorded, the report as at the start of a process.
class HandlerErrors : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = SetMessageDlgHandler(RecordBox);
    gBoxes.clear();
    ResetHandlerExceptionReport();
  }
  void TearDown() override {
    SetMessageDlgHandler(previous_);
    ResetHandlerExceptionReport();
  }
  TMessageDlgHandler previous_ = nullptr;
};

// Every handler of both kinds of window throws the same way.
bool HandleTestMessage(UINT msg, WPARAM wParam, INT_PTR& result) {
  switch (msg) {
    case kPing: result = 42; return true;
    case kThrow: throw std::runtime_error("broken invariant");
    case kThrowOther: throw 7;
    case WM_QUERYENDSESSION:
      if (wParam == 1) throw std::runtime_error("at log-off");
      return false;
    default: return false;
  }
}

class TThrowingWindow : public TWindowBase<TThrowingWindow> {
 public:
  TThrowingWindow() {
    WNDCLASSEXW wc{};
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = kClass;
    RegisterWindowClass(wc);
    CreateWindowFor(0, kClass, L"", WS_POPUP, 0, 0, 10, 10, nullptr, wc.hInstance);
  }

 private:
  friend TWindowBase<TThrowingWindow>;
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    INT_PTR result = 0;
    if (HandleTestMessage(msg, wParam, result)) return result;
    return DefaultProc(msg, wParam, lParam);
  }
};

class TThrowingDialog : public TSideDialog {
 protected:
  bool OnMessage(UINT msg, WPARAM wParam, LPARAM, INT_PTR& result) override {
    return HandleTestMessage(msg, wParam, result);
  }
};

// One window of each base, behind the same calls; `keep` owns the object.
struct Subject {
  const char* name;
  HWND (*make)(std::shared_ptr<void>& keep);
};

HWND MakeWindow(std::shared_ptr<void>& keep) {
  auto w = std::make_shared<TThrowingWindow>();
  keep = w;
  return w->Window();
}

HWND MakeDialog(std::shared_ptr<void>& keep) {
  auto d = std::make_shared<TThrowingDialog>();
  keep = d;
  d->Create(::GetModuleHandleW(nullptr), nullptr, IDD_TEST_DIALOG);
  return d->Handle();
}

const Subject kSubjects[] = {{"TWindowBase", MakeWindow}, {"TSideDialog", MakeDialog}};

void PumpPending() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
}

TEST_F(HandlerErrors, AThrowingHandlerIsAnsweredByDefaultAndTheWindowGoesOn) {
  for (const Subject& s : kSubjects) {
    SCOPED_TRACE(s.name);
    ResetHandlerExceptionReport();
    gBoxes.clear();
    std::shared_ptr<void> keep;
    HWND hwnd = s.make(keep);
    ASSERT_NE(hwnd, nullptr);
    const unsigned before = HandlerExceptionCount();

    // Sent: the default answer (0 from DefWindowProc, FALSE from the dialog manager).
    EXPECT_EQ(::SendMessageW(hwnd, kThrow, 0, 0), 0);
    EXPECT_EQ(::SendMessageW(hwnd, kPing, 0, 0), 42);
    // Posted, through the message loop's dispatch, and one that is no std::exception.
    ASSERT_TRUE(::PostMessageW(hwnd, kThrowOther, 0, 0));
    ASSERT_TRUE(::PostMessageW(hwnd, kThrow, 0, 0));
    PumpPending();
    EXPECT_EQ(::SendMessageW(hwnd, kPing, 0, 0), 42);
    EXPECT_TRUE(::IsWindow(hwnd));

    EXPECT_EQ(HandlerExceptionCount() - before, 3u);
    // One box for the lot, naming the first error.
    ASSERT_EQ(gBoxes.size(), 1u);
    EXPECT_NE(gBoxes[0].find(L"broken invariant"), std::wstring::npos) << gBoxes[0];
  }
}

TEST_F(HandlerErrors, NoBoxWhileTheSessionEnds) {
  for (const Subject& s : kSubjects) {
    SCOPED_TRACE(s.name);
    ResetHandlerExceptionReport();
    gBoxes.clear();
    std::shared_ptr<void> keep;
    HWND hwnd = s.make(keep);
    ASSERT_NE(hwnd, nullptr);
    // Thrown while the log-off is asked, and after it, before it ends.
    ::SendMessageW(hwnd, WM_QUERYENDSESSION, 1, ENDSESSION_LOGOFF);
    ::SendMessageW(hwnd, kThrow, 0, 0);
    EXPECT_TRUE(gBoxes.empty());
    // The log-off is cancelled: the next error is shown.
    ::SendMessageW(hwnd, WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
    ::SendMessageW(hwnd, kThrow, 0, 0);
    EXPECT_EQ(gBoxes.size(), 1u);
  }
}

// The side windows die with their owner, before their objects: the object forgets its
// window then, and its destructor leaves alone whatever window takes that handle next.
TEST(SideDialog, ForgetsItsWindowWhenItsOwnerTakesItAlong) {
  HWND owner = ::CreateWindowExW(0, L"Static", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  TThrowingDialog dialog;
  ASSERT_TRUE(dialog.Create(::GetModuleHandleW(nullptr), owner, IDD_TEST_DIALOG));
  HWND hwnd = dialog.Handle();
  ASSERT_TRUE(::DestroyWindow(owner));
  EXPECT_FALSE(::IsWindow(hwnd));
  EXPECT_EQ(dialog.Handle(), nullptr);
  EXPECT_FALSE(dialog.Visible());
}

}  // namespace
