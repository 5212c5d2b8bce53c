#include "ui/SettingsForm_win.h"

#include <commctrl.h>

#include <exception>
#include <string>
#include <utility>

#include "app/uConfig.h"
#include "base/uResStrings_win.h"
#include "ui/SettingsFormColorBox_win.h"
#include "ui/SettingsFormLogic.h"
#include "ui/SideFormsHost_win.h"
#include "ui/forms_res.h"

namespace {
constexpr int kTabWidth = 75;
constexpr int kPageFirst[] = {IDC_SET_PAGE_GENERAL, IDC_SET_PAGE_DISPLAY, IDC_SET_PAGE_COLORS,
                              IDC_SET_PAGE_EXTENDED, IDC_SET_PAGE_END};
constexpr int kColorBoxes[] = {IDC_COLORBOX_BACKGROUNDCOLOR, IDC_COLORBOX_GRAPHCPUCOLOR1,
                               IDC_COLORBOX_GRAPHCPUCOLOR2,  IDC_COLORBOX_GRAPHCPUCOLOR3,
                               IDC_COLORBOX_GRAPHCPUCOLOR4,  IDC_COLORBOX_GRAPHMEMORYCOLOR,
                               IDC_COLORBOX_BARCOLOR,        IDC_COLORBOX_TEXTCOLOR};

struct SliderSpec {
  int trackBar, label, min, max, tick;
};
constexpr SliderSpec kSliders[] = {
    {IDC_TRACKBAR_RATE, IDC_LABEL_RATE, 100, 2000, 50},
    {IDC_TRACKBAR_GRAPHLENGTH, IDC_LABEL_GRAPHLENGTH, 10, 100, 5},
    {IDC_TRACKBAR_ALPHABLENDING, IDC_LABEL_ALPHABLENDING, 50, 255, 16},
};

int ColorSlot(int id) {
  for (int i = 0; i < 8; ++i)
    if (kColorBoxes[i] == id) return i;
  return -1;
}

// Lets the program work off its pending messages (the widget's last samples) first.
void ProcessMessages() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}
}  // namespace

bool TForm_Settings::Create(HINSTANCE instance, HWND owner) {
  return TSideDialog::Create(instance, owner, IDD_SETTINGS);
}

void TForm_Settings::OnCreate() {
  // 322 x 420 pixels: the tabs above a 17-pixel note across the full width.
  SetClientSize(322, 420);
  Place(IDC_SET_TABS, 2, 2, 318, 420 - 17 - 4);
  Place(IDC_SET_NOTE, 0, 420 - 17, 322, 17);
  HWND tabs = Item(IDC_SET_TABS);
  const UINT tabNames[] = {IDS_TAB_GENERAL, IDS_TAB_DISPLAY, IDS_TAB_COLORS, IDS_TAB_EXTENDED};
  const wchar_t* fallbacks[] = {L"General", L"Display", L"Colors", L"Extended"};
  for (int i = 0; i < 4; ++i) {
    std::wstring text = ResString(tabNames[i], fallbacks[i]);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    ::SendMessageW(tabs, TCM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
  }
  RECT first{};
  ::SendMessageW(tabs, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
  ::SendMessageW(tabs, TCM_SETITEMSIZE, 0, MAKELPARAM(kTabWidth, first.bottom - first.top));

  // The note at the bottom: the dialog font, underlined.
  LOGFONTW lf{};
  ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(Handle(), WM_GETFONT, 0, 0)), sizeof lf, &lf);
  lf.lfUnderline = TRUE;
  noteFont_.reset(::CreateFontIndirectW(&lf));
  ::SendMessageW(Item(IDC_SET_NOTE), WM_SETFONT, reinterpret_cast<WPARAM>(noteFont_.get()), FALSE);

  for (int id : kColorBoxes) color_box::Fill(Item(id));
  for (const auto& s : kSliders) {
    HWND tb = Item(s.trackBar);
    ::SendMessageW(tb, TBM_SETRANGEMIN, FALSE, s.min);
    ::SendMessageW(tb, TBM_SETRANGEMAX, FALSE, s.max);
    ::SendMessageW(tb, TBM_SETTICFREQ, static_cast<WPARAM>(s.tick), 0);
    ::SendMessageW(tb, TBM_SETLINESIZE, 0, 1);
    ::SendMessageW(tb, TBM_SETPAGESIZE, 0, s.tick);
  }
  ::SendMessageW(Item(IDC_SPIN_MAINWINDOWWIDTH), UDM_SETRANGE32, 170, 1000);
  ::SendMessageW(Item(IDC_SPIN_MAINWINDOWHEIGHT), UDM_SETRANGE32, 70, 1000);
  // Three typed characters at most: 1000 is reached only with the arrows.
  ::SendMessageW(Item(IDC_SPINEDIT_MAINWINDOWWIDTH), EM_LIMITTEXT, 3, 0);
  ::SendMessageW(Item(IDC_SPINEDIT_MAINWINDOWHEIGHT), EM_LIMITTEXT, 3, 0);
  TakePageColor();
  ShowTab(0);
}

void TForm_Settings::TakePageColor() {
  // The page area's colour depends on the visual style; ask the tab control to paint
  // itself into a bitmap and read a pixel of its page area.
  HWND tabs = Item(IDC_SET_TABS);
  RECT r{};
  ::GetClientRect(tabs, &r);
  RECT page = r;
  ::SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
  pageColor_ = ::GetSysColor(COLOR_BTNFACE);
  WindowDc screen(tabs);
  UniqueMemoryDc dc(::CreateCompatibleDC(screen.get()));
  UniqueBitmap bitmap(::CreateCompatibleBitmap(screen.get(), r.right, r.bottom));
  if (dc && bitmap) {
    SelectScope select(dc.get(), bitmap.get());
    ::FillRect(dc.get(), &r, ::GetSysColorBrush(COLOR_BTNFACE));
    ::SendMessageW(tabs, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.get()), PRF_CLIENT | PRF_ERASEBKGND);
    const COLORREF c = ::GetPixel(dc.get(), (page.left + page.right) / 2, (page.top + page.bottom) / 2);
    if (c != CLR_INVALID) pageColor_ = c;
  }
  pageBrush_.reset(::CreateSolidBrush(pageColor_));
}

void TForm_Settings::ShowTab(int tab) {
  activeTab_ = tab;
  ::SendMessageW(Item(IDC_SET_TABS), TCM_SETCURSEL, static_cast<WPARAM>(tab), 0);
  for (int page = 0; page < 4; ++page) {
    for (int id = kPageFirst[page]; id < kPageFirst[page + 1]; ++id) {
      if (HWND h = Item(id)) ::ShowWindow(h, page == tab ? SW_SHOWNA : SW_HIDE);
    }
  }
}

bool TForm_Settings::Checked(int id) const {
  return ::SendMessageW(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TForm_Settings::SetCheckedSilently(int id, bool value) {
  const bool was = std::exchange(silent_, true);
  ::SendMessageW(Item(id), BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED, 0);
  silent_ = was;
}

void TForm_Settings::FillControls() {
  silent_ = true;
  auto box = [this](int id, bool v) {
    ::SendMessageW(Item(id), BM_SETCHECK, v ? BST_CHECKED : BST_UNCHECKED, 0);
  };
  auto slider = [this](int id, int v) {
    ::SendMessageW(Item(id), TBM_SETPOS, TRUE, v);
    for (const auto& s : kSliders)
      if (s.trackBar == id) ::SetWindowTextW(Item(s.label), std::to_wstring(v).c_str());
  };
  color_box::Select(Item(IDC_COLORBOX_BACKGROUNDCOLOR), side_host::MainColor());
  box(IDC_CHECKBOX_ALPHABLENDING, side_host::AlphaOn());
  slider(IDC_TRACKBAR_ALPHABLENDING, side_host::AlphaValue());
  slider(IDC_TRACKBAR_RATE, Config.Rate);
  box(IDC_CHECKBOX_TRANSPARENCY, side_host::ColorKeyOn());
  slider(IDC_TRACKBAR_GRAPHLENGTH, Config.GraphLength);
  color_box::Select(Item(IDC_COLORBOX_GRAPHCPUCOLOR1), static_cast<COLORREF>(Config.GraphCPUColor1));
  color_box::Select(Item(IDC_COLORBOX_GRAPHCPUCOLOR2), static_cast<COLORREF>(Config.GraphCPUColor2));
  color_box::Select(Item(IDC_COLORBOX_GRAPHCPUCOLOR3), static_cast<COLORREF>(Config.GraphCPUColor3));
  color_box::Select(Item(IDC_COLORBOX_GRAPHCPUCOLOR4), static_cast<COLORREF>(Config.GraphCPUColor4));
  color_box::Select(Item(IDC_COLORBOX_GRAPHMEMORYCOLOR), static_cast<COLORREF>(Config.GraphMemoryColor));
  color_box::Select(Item(IDC_COLORBOX_BARCOLOR), static_cast<COLORREF>(Config.BarColor));
  color_box::Select(Item(IDC_COLORBOX_TEXTCOLOR), static_cast<COLORREF>(Config.TextColor));
  box(IDC_CHECKBOX_THICKERGRAPH, Config.ThickerGraph);
  box(IDC_CHECKBOX_LOCKFORM, Config.LockForm);
  box(IDC_CHECKBOX_UPDATESPEED, Config.UpdateSpeed);
  box(IDC_CHECKBOX_DISPLAYMEMORY, Config.DisplayMemory);
  box(IDC_CHECKBOX_HIDEBARGRAPH, Config.HideBarGraph);
  box(IDC_CHECKBOX_NUMERICTRAYICONS, Config.NumericTrayIcons);
  box(IDC_CHECKBOX_SHOWFREEMEMORY, Config.ShowFreeMemory);
  box(IDC_CHECKBOX_USEPHYSICALMEMORY, Config.UsePhysicalMemory);
  box(IDC_CHECKBOX_MEMORYASPERCENTAGE, Config.MemoryAsPercentage);
  box(IDC_CHECKBOX_DISPLAYEACHCPU, Config.DisplayEachCPU);
  SetCheckedSilently(IDC_CHECKBOX_AUTORUN, side_host::IsAutoRunSet());
  const auto fieldMods = RegisterModifiersToHotKeyField(static_cast<std::uint32_t>(Config.AppModeHotkeyModifiers));
  ::SendMessageW(Item(IDC_HOTKEY_FASTSWITCHAPPMODE), HKM_SETHOTKEY,
                 MAKEWORD(static_cast<BYTE>(Config.AppModeHotkey), static_cast<BYTE>(fieldMods)), 0);
  ::SendMessageW(Item(IDC_SPIN_MAINWINDOWWIDTH), UDM_SETPOS32, 0, side_host::MainWidth());
  ::SendMessageW(Item(IDC_SPIN_MAINWINDOWHEIGHT), UDM_SETPOS32, 0, side_host::MainHeight());
  box(IDC_CHECKBOX_ALWAYSONTOP, Config.AlwaysOnTop);
  box(IDC_CHECKBOX_TRAYMODE, Config.AppTrayMode);
  box(IDC_CHECKBOX_HIDETRAYWHENVISIBLE, Config.HideTrayWhenVisible);
  box(IDC_CHECKBOX_AUTOHIDECONTROLS, Config.AutoHideControls);
  for (int i = 0; i < 8; ++i) colorBefore_[i] = color_box::Selected(Item(kColorBoxes[i]));
  silent_ = false;
}

void TForm_Settings::OnShow() { FillControls(); }

void TForm_Settings::OnHide() { side_host::RegisterSwitchHotKey(); }

bool TForm_Settings::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
  switch (msg) {
    case WM_COMMAND:
      if (LOWORD(wParam) == IDCANCEL) return false;
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return true;
    case WM_HSCROLL:
      if (lParam) OnTrackBar(reinterpret_cast<HWND>(lParam));
      return true;
    case WM_NOTIFY: {
      const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
      if (hdr->idFrom == IDC_SET_TABS && hdr->code == TCN_SELCHANGE) {
        ShowTab(static_cast<int>(::SendMessageW(hdr->hwndFrom, TCM_GETCURSEL, 0, 0)));
        return true;
      }
      return false;
    }
    case WM_ERASEBKGND: {
      // Where no control covers the page area (inside group boxes) the dialog's own
      // background shows: give it the page's colour too.
      HDC dc = reinterpret_cast<HDC>(wParam);
      RECT client{};
      ::GetClientRect(Handle(), &client);
      ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
      if (pageBrush_) {
        HWND tabs = Item(IDC_SET_TABS);
        RECT page{};
        ::GetClientRect(tabs, &page);
        ::SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
        ::MapWindowPoints(tabs, Handle(), reinterpret_cast<POINT*>(&page), 2);
        ::FillRect(dc, &page, pageBrush_.get());
      }
      ::SetWindowLongPtrW(Handle(), DWLP_MSGRESULT, TRUE);
      result = TRUE;
      return true;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      // Controls on the pages take the page's colour; the note below the tabs does not.
      const int id = ::GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
      if (id < IDC_SET_PAGE_GENERAL || id >= IDC_SET_PAGE_END || !pageBrush_) return false;
      ::SetBkColor(reinterpret_cast<HDC>(wParam), pageColor_);
      result = reinterpret_cast<INT_PTR>(pageBrush_.get());
      return true;
    }
    case WM_MEASUREITEM:
      color_box::Measure(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
      result = TRUE;
      return true;
    case WM_DRAWITEM:
      color_box::Draw(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      result = TRUE;
      return true;
    default:
      return false;
  }
}

void TForm_Settings::OnCommand(int id, int code) {
  if (id >= IDC_CHECKBOX_AUTORUN && id < IDC_SET_PAGE_COLORS && code == BN_CLICKED) {
    if (!silent_) OnCheckBoxClick(id);
    return;
  }
  if (code == EN_CHANGE && !silent_) {
    if (id == IDC_HOTKEY_FASTSWITCHAPPMODE) HotKey_FastSwitchAppModeChange();
    if (id == IDC_SPINEDIT_MAINWINDOWWIDTH || id == IDC_SPINEDIT_MAINWINDOWHEIGHT) SpinEdit_Change(id);
    return;
  }
  if (code == CBN_SELCHANGE && ColorSlot(id) >= 0 && !silent_) ColorBox_Change(id);
}

void TForm_Settings::OnCheckBoxClick(int id) {
  const bool on = Checked(id);
  switch (id) {
    case IDC_CHECKBOX_AUTORUN: CheckBox_AutoRunClick(); break;
    case IDC_CHECKBOX_ALWAYSONTOP: Config.AlwaysOnTop = on; break;
    case IDC_CHECKBOX_DISPLAYMEMORY: side_host::SetDisplayMemory(on); break;
    case IDC_CHECKBOX_SHOWFREEMEMORY: WriteShared(Config.ShowFreeMemory, on); break;
    case IDC_CHECKBOX_USEPHYSICALMEMORY: WriteShared(Config.UsePhysicalMemory, on); break;
    case IDC_CHECKBOX_MEMORYASPERCENTAGE: WriteShared(Config.MemoryAsPercentage, on); break;
    case IDC_CHECKBOX_NUMERICTRAYICONS: WriteShared(Config.NumericTrayIcons, on); break;
    case IDC_CHECKBOX_UPDATESPEED: WriteShared(Config.UpdateSpeed, on); break;
    case IDC_CHECKBOX_LOCKFORM: Config.LockForm = on; break;
    case IDC_CHECKBOX_DISPLAYEACHCPU: CheckBox_DisplayEachCPUClick(); break;
    case IDC_CHECKBOX_TRAYMODE: side_host::SetTrayMode(on, false); break;
    case IDC_CHECKBOX_TRANSPARENCY:
      Config.Transparency = on;
      side_host::SetColorKey(on);
      break;
    case IDC_CHECKBOX_ALPHABLENDING:
      Config.AlphaBlend = on;
      side_host::SetAlpha(on);
      break;
    case IDC_CHECKBOX_THICKERGRAPH:
      Config.ThickerGraph = on;
      side_host::SetThickerGraph();
      break;
    case IDC_CHECKBOX_HIDEBARGRAPH:
      Config.HideBarGraph = on;
      side_host::SetHideBarGraph(on);
      break;
    case IDC_CHECKBOX_AUTOHIDECONTROLS: side_host::SetAutoHideControls(on); break;
    case IDC_CHECKBOX_HIDETRAYWHENVISIBLE:
      Config.HideTrayWhenVisible = on;
      side_host::SetTrayMode(Config.AppTrayMode, false);
      break;
    default: break;
  }
}

void TForm_Settings::CheckBox_AutoRunClick() {
  try {
    side_host::SetAutoRun(Checked(IDC_CHECKBOX_AUTORUN));
  } catch (const std::exception& e) {
    const std::string text =
        AutoRunFailureText(Narrow(ResString(IDS_AUTORUN_ERROR, L"Error")), e.what());
    side_host::ShowWarning(Widen(text), Handle());
  }
  // Whatever happened, the box shows what the registry holds.
  SetCheckedSilently(IDC_CHECKBOX_AUTORUN, side_host::IsAutoRunSet());
}

void TForm_Settings::CheckBox_DisplayEachCPUClick() {
  const bool on = Checked(IDC_CHECKBOX_DISPLAYEACHCPU);
  WriteShared(Config.DisplayEachCPU, on);
  if (!on) {
    ProcessMessages();
    for (int series = 2; series <= 4; ++series) side_host::ClearSeries(series);
  }
}

void TForm_Settings::HotKey_FastSwitchAppModeChange() {
  const auto value = static_cast<WORD>(::SendMessageW(Item(IDC_HOTKEY_FASTSWITCHAPPMODE), HKM_GETHOTKEY, 0, 0));
  // Stored only; the key is registered when the window closes.
  Config.AppModeHotkey = LOBYTE(value);
  Config.AppModeHotkeyModifiers = static_cast<std::int32_t>(HotKeyFieldToRegisterModifiers(HIBYTE(value)));
}

void TForm_Settings::SpinEdit_Change(int id) {
  const bool width = id == IDC_SPINEDIT_MAINWINDOWWIDTH;
  const auto value = ParseSpinField(Narrow(WindowTextOf(Item(id))), width ? 170 : 70, 1000);
  if (!value) return;
  if (width) {
    Config.PosWidth = side_host::SetMainWidth(*value);
  } else {
    Config.PosHeight = side_host::SetMainHeight(*value);
  }
}

void TForm_Settings::ColorBox_Change(int id) {
  const int slot = ColorSlot(id);
  HWND combo = Item(id);
  if (!color_box::OnSelChange(combo, Handle(), colorBefore_[slot])) return;
  const COLORREF c = color_box::Selected(combo);
  colorBefore_[slot] = c;
  const auto v = static_cast<std::int32_t>(c);
  switch (id) {
    case IDC_COLORBOX_BACKGROUNDCOLOR:
      Config.BackgroundColor = v;
      side_host::SetMainColor(c);
      break;
    case IDC_COLORBOX_GRAPHCPUCOLOR1: Config.GraphCPUColor1 = v; side_host::SetSeriesColor(1, c); break;
    case IDC_COLORBOX_GRAPHCPUCOLOR2: Config.GraphCPUColor2 = v; side_host::SetSeriesColor(2, c); break;
    case IDC_COLORBOX_GRAPHCPUCOLOR3: Config.GraphCPUColor3 = v; side_host::SetSeriesColor(3, c); break;
    case IDC_COLORBOX_GRAPHCPUCOLOR4: Config.GraphCPUColor4 = v; side_host::SetSeriesColor(4, c); break;
    case IDC_COLORBOX_GRAPHMEMORYCOLOR: Config.GraphMemoryColor = v; side_host::SetSeriesColor(0, c); break;
    case IDC_COLORBOX_BARCOLOR: Config.BarColor = v; side_host::SetBarColor(c); break;
    case IDC_COLORBOX_TEXTCOLOR:
      Config.TextColor = v;
      side_host::SetTextColor(c);
      break;
    default: break;
  }
}

void TForm_Settings::OnTrackBar(HWND trackBar) {
  const int id = ::GetDlgCtrlID(trackBar);
  const int pos = static_cast<int>(::SendMessageW(trackBar, TBM_GETPOS, 0, 0));
  for (const auto& s : kSliders)
    if (s.trackBar == id) ::SetWindowTextW(Item(s.label), std::to_wstring(pos).c_str());
  switch (id) {
    case IDC_TRACKBAR_RATE: WriteShared(Config.Rate, static_cast<std::uint16_t>(pos)); break;
    case IDC_TRACKBAR_GRAPHLENGTH: WriteShared(Config.GraphLength, static_cast<std::uint16_t>(pos)); break;
    case IDC_TRACKBAR_ALPHABLENDING:
      Config.AlphaBlendValue = static_cast<std::uint8_t>(pos);
      side_host::SetAlphaValue(static_cast<BYTE>(pos));
      break;
    default: break;
  }
}
