// TTrayIcon and TTaskbarNotifier: what is sent to the shell and when, recovery after
// "TaskbarCreated", and the real notification area under Wine.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/WinHandles_win.h"
#include "ui/uWindowMessages.h"
#include "ui/uDrawnIcons_win.h"
#include "ui/uTrayIcon_win.h"

namespace {

struct TSent {
  DWORD Message;
  NOTIFYICONDATAW Data;
};

// A shell stand-in that records every call and answers NIM_MODIFY with `modifyAnswer`.
struct TFakeShell {
  std::vector<TSent> Calls;
  BOOL ModifyAnswer = TRUE;
  TTrayIcon::TNotifyCall Call() {
    return [this](DWORD message, NOTIFYICONDATAW* data) {
      Calls.push_back({message, *data});
      return message == NIM_MODIFY ? ModifyAnswer : TRUE;
    };
  }
  std::vector<DWORD> Messages() const {
    std::vector<DWORD> m;
    for (const auto& c : Calls) m.push_back(c.Message);
    return m;
  }
};

HICON AppIcon() { return ::LoadIconW(nullptr, IDI_APPLICATION); }

TEST(TrayIconWin, InitializeFillsTheFirstVersionRecordOnce) {
  TFakeShell shell;
  TTrayIcon tray(shell.Call());
  HWND owner = ::GetDesktopWindow();
  tray.Initialize(owner, WM_TRAYNOTIFY, std::wstring(100, L'x'), AppIcon());
  const NOTIFYICONDATAW& data = tray.IconData();
#ifdef _WIN64
  EXPECT_EQ(data.cbSize, 168u);
#else
  EXPECT_EQ(data.cbSize, 152u);
#endif
  EXPECT_EQ(data.cbSize, static_cast<DWORD>(NOTIFYICONDATAW_V1_SIZE));
  EXPECT_EQ(data.hWnd, owner);
  EXPECT_EQ(data.uID, 0u);
  EXPECT_EQ(data.uFlags, 7u);
  EXPECT_EQ(data.uCallbackMessage, static_cast<UINT>(WM_TRAYNOTIFY));
  EXPECT_NE(data.hIcon, nullptr);
  EXPECT_EQ(std::wstring(data.szTip), std::wstring(63, L'x'));
  ASSERT_NE(tray.Notifier(), nullptr);

  const HICON firstIcon = data.hIcon;
  tray.Initialize(nullptr, WM_USER + 7, L"other", nullptr);
  EXPECT_EQ(data.hWnd, owner);
  EXPECT_EQ(data.uCallbackMessage, static_cast<UINT>(WM_TRAYNOTIFY));
  EXPECT_EQ(data.hIcon, firstIcon);
  EXPECT_EQ(std::wstring(data.szTip), std::wstring(63, L'x'));
  EXPECT_TRUE(shell.Calls.empty()) << "Initialize does not show the icon";
}

TEST(TrayIconWin, ShowHideUpdateAndReaddSendWhatTheyShould) {
  TFakeShell shell;
  {
    TTrayIcon tray(shell.Call());
    tray.Show();  // before Initialize: nothing to send
    EXPECT_FALSE(tray.Visible());
    tray.Initialize(::GetDesktopWindow(), WM_TRAYNOTIFY, L"Zembra", AppIcon());
    tray.Hide();  // hidden already
    tray.Show();
    tray.Show();
    EXPECT_TRUE(tray.Visible());
    EXPECT_EQ(shell.Messages(), (std::vector<DWORD>{NIM_ADD}));

    shell.Calls.clear();
    tray.SetTip(L"CPU: 37%\r\nMemory: 62%");
    EXPECT_TRUE(shell.Calls.empty()) << "the tip waits for Update";
    tray.Update();
    ASSERT_EQ(shell.Messages(), (std::vector<DWORD>{NIM_MODIFY}));
    EXPECT_EQ(std::wstring(shell.Calls[0].Data.szTip), L"CPU: 37%\r\nMemory: 62%");

    shell.Calls.clear();
    tray.SetTip(L"CPU: 37%\r\nMemory: 62%");
    tray.Update();
    EXPECT_TRUE(shell.Calls.empty()) << "nothing new to tell the shell";

    shell.ModifyAnswer = FALSE;  // the shell lost the icon: put it back
    tray.SetTip(L"CPU: 38%");
    tray.Update();
    EXPECT_EQ(shell.Messages(), (std::vector<DWORD>{NIM_MODIFY, NIM_DELETE, NIM_ADD}));
    EXPECT_EQ(std::wstring(shell.Calls.back().Data.szTip), L"CPU: 38%");

    shell.Calls.clear();
    tray.Hide();
    tray.SetTip(L"CPU: 39%");
    tray.Update();  // refused while hidden: nothing more
    tray.Readd();
    EXPECT_EQ(shell.Messages(), (std::vector<DWORD>{NIM_DELETE, NIM_MODIFY}));

    tray.Show();
    shell.Calls.clear();
  }
  EXPECT_EQ(shell.Messages(), (std::vector<DWORD>{NIM_DELETE})) << "destroying hides";
}

TEST(TrayIconWin, TaskbarCreatedPutsBackOnlyAVisibleIcon) {
  TFakeShell shell;
  TTrayIcon tray(shell.Call());
  tray.Initialize(::GetDesktopWindow(), WM_TRAYNOTIFY, L"Zembra", AppIcon());
  const UINT taskbarCreated = ::RegisterWindowMessageW(L"TaskbarCreated");
  ASSERT_NE(taskbarCreated, 0u);
  ASSERT_EQ(tray.Notifier()->Message(), taskbarCreated);
  DWORD_PTR result = 0;
  auto broadcast = [&] {
    ::SendMessageTimeoutW(HWND_BROADCAST, taskbarCreated, 0, 0, SMTO_ABORTIFHUNG, 2000, &result);
  };

  broadcast();
  EXPECT_TRUE(shell.Calls.empty()) << "hidden icons stay hidden";

  tray.Show();
  tray.SetTip(L"CPU: 5%");
  shell.Calls.clear();
  broadcast();
  ASSERT_EQ(shell.Messages(), (std::vector<DWORD>{NIM_DELETE, NIM_ADD}));
  EXPECT_EQ(std::wstring(shell.Calls[1].Data.szTip), L"CPU: 5%");
}

// The list keeps one icon per picture: showing a picture again sends the same handle, and
// a modification carries only what changed (the picture costs the shell a redraw).
TEST(TrayIconWin, SetIconSendsTheListsIconAndUpdateOnlyWhatChanged) {
  TFakeShell shell;
  TColorBarIconList list;
  list.Build(16, 16);
  TTrayIcon tray(shell.Call());
  tray.Initialize(::GetDesktopWindow(), WM_TRAYNOTIFY, L"Zembra", AppIcon());
  tray.Show();
  const int fullIndex = list.IconCount() - 1;
  tray.SetIcon(list, fullIndex);
  const HICON full = tray.IconData().hIcon;
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(full, list.Icon(fullIndex));
  tray.Update();
  ASSERT_EQ(shell.Messages(), (std::vector<DWORD>{NIM_ADD, NIM_MODIFY}));
  EXPECT_EQ(shell.Calls.back().Data.hIcon, full);
  EXPECT_EQ(shell.Calls.back().Data.uFlags, static_cast<UINT>(NIF_ICON));

  shell.Calls.clear();
  tray.SetIcon(list, fullIndex);
  tray.Update();
  EXPECT_TRUE(shell.Calls.empty()) << "same entry: nothing to send";

  tray.SetTip(L"CPU: 3%");
  tray.Update();
  ASSERT_EQ(shell.Calls.size(), 1u);
  EXPECT_EQ(shell.Calls[0].Data.uFlags, static_cast<UINT>(NIF_TIP)) << "the tip alone";

  tray.SetIcon(list, 3);
  tray.SetTip(L"CPU: 4%");
  tray.Update();
  ASSERT_EQ(shell.Calls.size(), 2u);
  EXPECT_EQ(shell.Calls[1].Data.uFlags, static_cast<UINT>(NIF_ICON | NIF_TIP));
  tray.SetIcon(list, fullIndex);
  EXPECT_EQ(tray.IconData().hIcon, full) << "the picture shown again: the same handle";

  shell.ModifyAnswer = FALSE;  // put back with everything
  tray.SetTip(L"CPU: 5%");
  tray.Update();
  EXPECT_EQ(shell.Calls.back().Message, static_cast<DWORD>(NIM_ADD));
  EXPECT_EQ(shell.Calls.back().Data.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));

  list.Build(16, 16);  // a rebuilt list has new pictures
  ICONINFO info{};
  EXPECT_FALSE(::GetIconInfo(full, &info)) << "the list freed its old icons";
  tray.SetIcon(list, fullIndex);
  EXPECT_EQ(tray.IconData().hIcon, list.Icon(fullIndex));
  EXPECT_EQ(list.Icon(fullIndex + 1), nullptr) << "outside the list";
  list.Clear();
  EXPECT_THROW(tray.SetIcon(list, 3), EDrawnIconList);
}

// The real notification area: Wine shows its icons in a tray window of its own.
TEST(TrayIconWin, ShowsAndHidesInTheRealNotificationArea) {
  TTaskbarNotifier owner([] {});  // any hidden top-level window will do as owner
  TTrayIcon tray;
  tray.Initialize(owner.Window(), WM_TRAYNOTIFY, L"Zembra test", AppIcon());
  NOTIFYICONDATAW probe = tray.IconData();
  EXPECT_FALSE(::Shell_NotifyIconW(NIM_MODIFY, &probe)) << "not added yet";
  tray.Show();
  probe = tray.IconData();
  EXPECT_TRUE(::Shell_NotifyIconW(NIM_MODIFY, &probe)) << "the shell knows the icon";
  tray.SetTip(L"CPU: 42%");
  tray.Update();
  tray.Hide();
  probe = tray.IconData();
  EXPECT_FALSE(::Shell_NotifyIconW(NIM_MODIFY, &probe)) << "removed";
}

}  // namespace
