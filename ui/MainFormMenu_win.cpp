// The widget's context menu, its keyboard shortcuts, the location presets and where the
// window opens.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "app/uConfig.h"
#include "base/uDialogs_win.h"
#include "base/uFillText.h"
#include "app/uModules_win.h"
#include "base/uResStrings_win.h"
#include "app/uVersion.h"
#include "ui/MainFormIds_win.h"
#include "ui/MainForm_win.h"
#include "ui/uMonitors_win.h"
#include "ui/uPlacement.h"
#include "ui/ui_res.h"

namespace {

// The product's pages on the web.

struct TShortcut {
  UINT command;
  WORD key;
  BYTE modifiers;  // FSHIFT, FCONTROL, FALT
};

// The location items' shortcuts, Ctrl with the numeric-pad keys.
struct TLocationItem {
  UINT command;
  WORD key;
  const wchar_t* keyText;
};
constexpr TLocationItem kLocationItems[] = {
    {IDM_TOP_LEFT, VK_NUMPAD7, L"Ctrl+Num 7"},  {IDM_TOP_RIGHT, VK_NUMPAD9, L"Ctrl+Num 9"},
    {IDM_BOTOM_LEFT, VK_NUMPAD1, L"Ctrl+Num 1"}, {IDM_BOTOM_RIGHT, VK_NUMPAD3, L"Ctrl+Num 3"},
    {IDM_CENTER, VK_NUMPAD5, L"Ctrl+Num 5"},
};

constexpr TShortcut kMenuShortcuts[] = {
    {IDM_ABOUT, VK_F1, FSHIFT},  {IDM_HELP, VK_F1, 0},        {IDM_SETTINGS, VK_F4, 0},
    {IDM_STATISTICS, VK_F5, 0},  {IDM_CPU_INFORMATION, VK_F6, 0}, {IDM_EXIT, VK_F4, FALT},
};

// The folder of the running executable, with a trailing backslash. The documents
// shipped beside the program are looked for there: started from the Run key, the
// current directory is the system's folder.
std::wstring ExecutableFolder() {
  const std::wstring exe = ExecutablePath();
  const auto slash = exe.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : exe.substr(0, slash + 1);
}

}  // namespace

void TForm_Main::LoadMenus() {
  menu_.reset(::LoadMenuW(instance_, MAKEINTRESOURCEW(IDM_WIDGET_POPUP)));
}

void TForm_Main::AssignLocationShortcuts() {
  if (!menu_) return;
  for (const TLocationItem& item : kLocationItems) {
    wchar_t caption[64] = {};
    ::GetMenuStringW(menu_.get(), item.command, caption, 64, MF_BYCOMMAND);
    std::wstring text = caption;
    const auto tab = text.find(L'\t');
    if (tab != std::wstring::npos) text.resize(tab);
    text += L"\t";
    text += item.keyText;
    MENUITEMINFOW mii{};
    mii.cbSize = sizeof mii;
    mii.fMask = MIIM_STRING;
    mii.dwTypeData = text.data();
    ::SetMenuItemInfoW(menu_.get(), item.command, FALSE, &mii);
  }
}

void TForm_Main::CreateAccelerators() {
  ACCEL table[std::size(kMenuShortcuts) + std::size(kLocationItems)];
  int n = 0;
  for (const TShortcut& s : kMenuShortcuts)
    table[n++] = {static_cast<BYTE>(FVIRTKEY | s.modifiers), s.key, static_cast<WORD>(s.command)};
  for (const TLocationItem& l : kLocationItems)
    table[n++] = {static_cast<BYTE>(FVIRTKEY | FCONTROL), l.key, static_cast<WORD>(l.command)};
  accelerators_.reset(::CreateAcceleratorTableW(table, n));
}

void TForm_Main::CreateLocationPictures() {
  if (!menu_) return;
  // A small screen with a block where the item puts the window: designed at 13 pixels,
  // drawn at the widget's DPI (26 pixels at 200 %).
  const int kSize = ScaleForDpi(13, dpi_);
  const int kBlockW = ScaleForDpi(5, dpi_);
  const int kBlockH = ScaleForDpi(4, dpi_);
  const int inset = ScaleForDpi(2, dpi_);
  const POINT blocks[5] = {{inset, inset},
                           {kSize - inset - kBlockW, inset},
                           {inset, kSize - inset - kBlockH},
                           {kSize - inset - kBlockW, kSize - inset - kBlockH},
                           {(kSize - kBlockW) / 2, (kSize - kBlockH) / 2}};
  WindowDc screen(nullptr);
  UniqueBrush frame(::CreateSolidBrush(RGB(0x40, 0x40, 0x40)));
  UniqueBrush fill(::CreateSolidBrush(RGB(0xFF, 0xFF, 0xFF)));
  UniqueBrush block(::CreateSolidBrush(RGB(0x00, 0x00, 0x80)));
  for (int i = 0; i < 5; ++i) {
    TMemoryCanvas canvas(screen.get(), kSize, kSize);
    const RECT all{0, 0, kSize, kSize};
    ::FillRect(canvas.DC(), &all, fill.get());
    ::FrameRect(canvas.DC(), &all, frame.get());
    const RECT b{blocks[i].x, blocks[i].y, blocks[i].x + kBlockW, blocks[i].y + kBlockH};
    ::FillRect(canvas.DC(), &b, block.get());
    locationPictures_[i] = canvas.ReleaseBitmap();
    MENUITEMINFOW mii{};
    mii.cbSize = sizeof mii;
    mii.fMask = MIIM_BITMAP;
    mii.hbmpItem = locationPictures_[i].get();
    ::SetMenuItemInfoW(menu_.get(), kLocationItems[i].command, FALSE, &mii);
  }
}

void TForm_Main::PopupMenuAt(int x, int y, bool fromTray) {
  if (!menu_) return;
  HMENU popup = ::GetSubMenu(menu_.get(), 0);
  ::CheckMenuItem(menu_.get(), IDM_LOCK_FORM, MF_BYCOMMAND | (Config.LockForm ? MF_CHECKED : MF_UNCHECKED));
  // The item says what it will do: in tray mode the widget is hidden.
  std::wstring showHide = Config.AppTrayMode ? ResString(IDS_WIDGET_MENU_SHOW, L"Show &widget")
                                             : ResString(IDS_WIDGET_MENU_HIDE, L"Hide &widget");
  MENUITEMINFOW mii{};
  mii.cbSize = sizeof mii;
  mii.fMask = MIIM_STRING;
  mii.dwTypeData = showHide.data();
  ::SetMenuItemInfoW(menu_.get(), IDM_SHOW_HIDE, FALSE, &mii);
  ::SetMenuDefaultItem(popup, fromTray ? IDM_SHOW_HIDE : static_cast<UINT>(-1), FALSE);
  // Without the foreground the menu would not close when the user clicks elsewhere.
  ::SetForegroundWindow(Window());
  ::TrackPopupMenu(popup, TPM_RIGHTBUTTON, x, y, 0, Window(), nullptr);
  ::PostMessageW(Window(), WM_NULL, 0, 0);
}

void TForm_Main::OnCommand(UINT id) {
  switch (id) {
    case IDM_ABOUT: sides_.Show(TSideWindow::About); break;
    case IDM_HELP: OpenDocument(kHelpAddress); break;
    case IDM_FORUM: OpenDocument(kForumAddress); break;
    case IDM_VERSION_HISTORY: OpenDocument(ExecutableFolder() + L"History.txt"); break;
    case IDM_COPYRIGHTS: OpenDocument(ExecutableFolder() + L"Copyrights.txt"); break;
    case IDM_SETTINGS: sides_.Show(TSideWindow::Settings); break;
    case IDM_STATISTICS: sides_.Show(TSideWindow::Statistics); break;
    case IDM_CPU_INFORMATION: sides_.Show(TSideWindow::Info); break;
    case IDM_SAVE_HISTORY: SaveHistoryAsCsv(); break;
    case IDM_TOP_LEFT: MoveToPreset(0); break;
    case IDM_TOP_RIGHT: MoveToPreset(1); break;
    case IDM_BOTOM_LEFT: MoveToPreset(2); break;
    case IDM_BOTOM_RIGHT: MoveToPreset(3); break;
    case IDM_CENTER: MoveToPreset(4); break;
    case IDM_LOCK_FORM: {
      const UINT state = ::GetMenuState(menu_.get(), IDM_LOCK_FORM, MF_BYCOMMAND);
      Config.LockForm = !(state & MF_CHECKED);
      break;
    }
    case IDM_SHOW_HIDE: tray_.Toggle(); break;
    case IDM_EXIT:
      // Exit ends the program without the close query; destruction still saves.
      ::DestroyWindow(Window());
      break;
    default: break;
  }
}

void TForm_Main::OpenDocument(const std::wstring& target) {
  const auto result = reinterpret_cast<INT_PTR>(
      ::ShellExecuteW(Window(), L"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (result > 32) return;
  const int code = static_cast<int>(result);
  const std::wstring text =
      FillText(ResString(IDS_WIDGET_OPEN_FAILED, L"Could not open the following file:\r\r%s\r\rError: %s (%d)."),
               {target, SystemMessageText(static_cast<DWORD>(code)), std::to_wstring(code)});
  MessageDlg(text, TMsgDlgType::Warning, mbOK, Window());
}

void TForm_Main::PlaceWindow() {
  const int width = ScaleForDpi(UsableFormWidth(Config), dpi_);  // design units to pixels
  const int height = ScaleForDpi(UsableFormHeight(Config), dpi_);
  const TPoint p = PlaceWindowPosition({Config.PosX, Config.PosY}, width, height,
                                             Config.FirstLaunch, EnumerateMonitors());
  Config.PosX = p.X;
  Config.PosY = p.Y;
  ::SetWindowPos(Window(), nullptr, p.X, p.Y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm_Main::MoveToPreset(int preset) {
  if (preset < 0 || preset > 4) return;
  const TPoint p = PresetPosition(static_cast<TLocationPreset>(preset), PixelSize().cx, PixelSize().cy,
                                        WorkAreaUnder(WindowScreenRect(Window())));
  Config.PosX = p.X;
  Config.PosY = p.Y;
  ::SetWindowPos(Window(), nullptr, p.X, p.Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
