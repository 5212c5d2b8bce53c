#include "ui/SettingsForm_win.h"

#include <commctrl.h>

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "app/uConfig.h"
#include "base/uDialogs_win.h"
#include "base/uDynCalls_win.h"
#include "app/uModules_win.h"
#include "base/uResStrings_win.h"
#include "ui/SettingsFormColorBox_win.h"
#include "ui/SettingsFormLogic.h"
#include "ui/forms_res.h"
#include "ui/ui_res.h"

namespace {
constexpr int kTabWidth = 75;
constexpr int kPageFirst[] = {IDC_SET_PAGE_GENERAL, IDC_SET_PAGE_DISPLAY, IDC_SET_PAGE_COLORS,
                              IDC_SET_PAGE_EXTENDED, IDC_SET_PAGE_END};

// --- the settings the window shows: one row per control --------------------------------
// A row names its control, the Config field the control shows, and the setter that writes
// the field and applies it when the control changes. A setting that only needs storing
// (the program reads it when it next needs it) takes Stored; one the widget must apply
// takes a setter of IWidgetHost.

struct CheckBoxRow {
  int id;
  bool TConfig::*setting;
  void (*set)(IWidgetHost& host, bool on);
};

template <bool TConfig::*Field>
constexpr CheckBoxRow Stored(int id) {
  return {id, Field, [](IWidgetHost&, bool on) { StoreSetting<Field>(on); }};
}
template <bool TConfig::*Field, void (IWidgetHost::*Set)(bool)>
constexpr CheckBoxRow Applied(int id) {
  return {id, Field, [](IWidgetHost& host, bool on) { (host.*Set)(on); }};
}

// The auto-run box is not among them: it shows the registry, not Config.
constexpr CheckBoxRow kCheckBoxes[] = {
    Stored<&TConfig::AlwaysOnTop>(IDC_CHECKBOX_ALWAYSONTOP),
    Stored<&TConfig::LockForm>(IDC_CHECKBOX_LOCKFORM),
    Stored<&TConfig::UpdateSpeed>(IDC_CHECKBOX_UPDATESPEED),
    Stored<&TConfig::ShowFreeMemory>(IDC_CHECKBOX_SHOWFREEMEMORY),
    Stored<&TConfig::UsePhysicalMemory>(IDC_CHECKBOX_USEPHYSICALMEMORY),
    Stored<&TConfig::MemoryAsPercentage>(IDC_CHECKBOX_MEMORYASPERCENTAGE),
    Stored<&TConfig::NumericTrayIcons>(IDC_CHECKBOX_NUMERICTRAYICONS),
    Applied<&TConfig::Transparency, &IWidgetHost::SetTransparency>(IDC_CHECKBOX_TRANSPARENCY),
    Applied<&TConfig::AlphaBlend, &IWidgetHost::SetAlphaBlend>(IDC_CHECKBOX_ALPHABLENDING),
    Applied<&TConfig::ThickerGraph, &IWidgetHost::SetThickerGraph>(IDC_CHECKBOX_THICKERGRAPH),
    Applied<&TConfig::HideBarGraph, &IWidgetHost::SetHideBarGraph>(IDC_CHECKBOX_HIDEBARGRAPH),
    Applied<&TConfig::DisplayMemory, &IWidgetHost::SetDisplayMemory>(IDC_CHECKBOX_DISPLAYMEMORY),
    Applied<&TConfig::DisplayEachCPU, &IWidgetHost::SetDisplayEachCPU>(IDC_CHECKBOX_DISPLAYEACHCPU),
    Applied<&TConfig::AutoHideControls, &IWidgetHost::SetAutoHideControls>(IDC_CHECKBOX_AUTOHIDECONTROLS),
    Applied<&TConfig::AppTrayMode, &IWidgetHost::SetAppTrayMode>(IDC_CHECKBOX_TRAYMODE),
    Applied<&TConfig::HideTrayWhenVisible, &IWidgetHost::SetHideTrayWhenVisible>(IDC_CHECKBOX_HIDETRAYWHENVISIBLE),
};

// The theme drop-down: the names in the order of the settings file's, each item's data
// its theme.
void FillThemeNames(HWND combo) {
  static constexpr TColorTheme kOrder[] = {TColorTheme::System, TColorTheme::Light, TColorTheme::Dark,
                                           TColorTheme::Classic, TColorTheme::Custom};
  for (const TColorTheme t : kOrder) {
    const std::wstring name = ResString(IDS_THEME_CUSTOM + static_cast<int>(t), Widen(ColorThemeName(t)).c_str());
    const LRESULT i = ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    ::SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(i), static_cast<LPARAM>(t));
  }
}

void SelectTheme(HWND combo, TColorTheme theme) {
  const auto count = static_cast<int>(::SendMessageW(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i)
    if (::SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == static_cast<LRESULT>(theme))
      ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
}

struct ColorBoxRow {
  int id;
  std::int32_t TConfig::*setting;
  void (*set)(IWidgetHost& host, std::int32_t color);
};
template <int Series>
void SetSeries(IWidgetHost& host, std::int32_t color) {
  host.SetSeriesColor(Series, color);
}
constexpr ColorBoxRow kColorBoxes[] = {
    {IDC_COLORBOX_BACKGROUNDCOLOR, &TConfig::BackgroundColor,
     [](IWidgetHost& host, std::int32_t c) { host.SetBackgroundColor(c); }},
    {IDC_COLORBOX_GRAPHCPUCOLOR1, &TConfig::GraphCPUColor1, SetSeries<1>},
    {IDC_COLORBOX_GRAPHCPUCOLOR2, &TConfig::GraphCPUColor2, SetSeries<2>},
    {IDC_COLORBOX_GRAPHCPUCOLOR3, &TConfig::GraphCPUColor3, SetSeries<3>},
    {IDC_COLORBOX_GRAPHCPUCOLOR4, &TConfig::GraphCPUColor4, SetSeries<4>},
    {IDC_COLORBOX_GRAPHMEMORYCOLOR, &TConfig::GraphMemoryColor, SetSeries<0>},
    {IDC_COLORBOX_BARCOLOR, &TConfig::BarColor, [](IWidgetHost& host, std::int32_t c) { host.SetBarColor(c); }},
    {IDC_COLORBOX_TEXTCOLOR, &TConfig::TextColor, [](IWidgetHost& host, std::int32_t c) { host.SetTextColor(c); }},
};
static_assert(std::size(kColorBoxes) == TForm_Settings::kColorBoxCount);

// A track bar with the label that shows its position.
struct SliderRow {
  int trackBar, label, min, max, tick;
  int (*get)();
  void (*set)(IWidgetHost& host, int value);
};
constexpr SliderRow kSliders[] = {
    {IDC_TRACKBAR_RATE, IDC_LABEL_RATE, 100, 2000, 50, [] { return int{Config.Rate}; },
     [](IWidgetHost&, int v) { StoreSetting<&TConfig::Rate>(static_cast<std::uint16_t>(v)); }},
    {IDC_TRACKBAR_GRAPHLENGTH, IDC_LABEL_GRAPHLENGTH, 10, 100, 5, [] { return int{Config.GraphLength}; },
     [](IWidgetHost&, int v) { StoreSetting<&TConfig::GraphLength>(static_cast<std::uint16_t>(v)); }},
    {IDC_TRACKBAR_ALPHABLENDING, IDC_LABEL_ALPHABLENDING, 50, 255, 16, [] { return int{Config.AlphaBlendValue}; },
     [](IWidgetHost& host, int v) { host.SetAlphaBlendValue(static_cast<std::uint8_t>(v)); }},
};

template <class Row, std::size_t N>
const Row* RowOf(const Row (&rows)[N], int id) {
  for (const Row& row : rows)
    if (row.id == id) return &row;
  return nullptr;
}
}  // namespace

bool TForm_Settings::Create(HINSTANCE instance) {
  return TSideDialog::Create(instance, host_.Handle(), IDD_SETTINGS);
}

void TForm_Settings::OnCreate() {
  // 322 x 420 pixels: the tabs above a strip with the note and the Close button.
  SetClientSize(322, 420);
  Place(IDC_SET_TABS, 2, 2, 318, 420 - 39 - 2);
  Place(IDC_SET_NOTE, 8, 420 - 31, 322 - 75 - 24, 23);
  Place(IDCANCEL, 322 - 8 - 75, 420 - 31, 75, 23);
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
  ::SendMessageW(tabs, TCM_SETITEMSIZE, 0, MAKELPARAM(Px(kTabWidth), first.bottom - first.top));

  for (const auto& row : kColorBoxes) color_box::Fill(Item(row.id));
  FillThemeNames(Item(IDC_COMBO_THEME));
  for (const auto& s : kSliders) {
    HWND tb = Item(s.trackBar);
    ::SendMessageW(tb, TBM_SETRANGEMIN, FALSE, s.min);
    ::SendMessageW(tb, TBM_SETRANGEMAX, FALSE, s.max);
    ::SendMessageW(tb, TBM_SETTICFREQ, static_cast<WPARAM>(s.tick), 0);
    ::SendMessageW(tb, TBM_SETLINESIZE, 0, 1);
    ::SendMessageW(tb, TBM_SETPAGESIZE, 0, s.tick);
  }
  ::SendMessageW(Item(IDC_SPIN_MAINWINDOWWIDTH), UDM_SETRANGE32, kMinFormWidth, kMaxFormWidth);
  ::SendMessageW(Item(IDC_SPIN_MAINWINDOWHEIGHT), UDM_SETRANGE32, kMinFormHeight, kMaxFormHeight);
  // As many typed digits as the largest value has; the range is shown below the fields.
  ::SendMessageW(Item(IDC_SPINEDIT_MAINWINDOWWIDTH), EM_LIMITTEXT, std::to_string(kMaxFormWidth).size(), 0);
  ::SendMessageW(Item(IDC_SPINEDIT_MAINWINDOWHEIGHT), EM_LIMITTEXT, std::to_string(kMaxFormHeight).size(), 0);
  ::SetWindowTextW(Item(IDC_LABEL_SIZERANGE),
                   Widen(SizeRangeText(Narrow(ResString(IDS_SIZE_RANGE, L"Width %d to %d, height %d to %d.")),
                                       kMinFormWidth, kMaxFormWidth, kMinFormHeight, kMaxFormHeight))
                       .c_str());
  // The chart draws one line for each of its four processor colours.
  ::SetWindowTextW(Item(IDC_LABEL_PROCESSORSSHOWN),
                   Widen(ProcessorsShownText(Narrow(ResString(IDS_PROCESSORS_SHOWN,
                                                              L"The chart shows processors 1-%d of %d.")),
                                             4, static_cast<int>(dyn::AvailableProcessorCount())))
                       .c_str());
  LayOutPagesInDesignPixels();
  TakePageColor();
  ShowTab(0);
}

void TForm_Settings::LayOutPagesInDesignPixels() {
  // The template's dialog units follow the font, whose size does not grow exactly with
  // the DPI; the tab control around the pages is placed in design pixels. Each page
  // control is placed in design pixels too (3/2 pixel across and 13/8 down a unit, as
  // at 96 DPI), so that every page keeps the same margins at every DPI.
  RECT units{0, 0, 4, 8};
  ::MapDialogRect(Handle(), &units);
  if (units.right <= 0 || units.bottom <= 0) return;
  const auto across = [&](LONG px) { return ::MulDiv(px, 6, units.right); };
  const auto down = [&](LONG px) { return ::MulDiv(px, 13, units.bottom); };
  const auto rectOf = [this](HWND control) {
    RECT r{};
    ::GetWindowRect(control, &r);
    ::MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&r), 2);
    return r;
  };
  for (int id = IDC_SET_PAGE_GENERAL; id < IDC_SET_PAGE_END; ++id) {
    HWND control = Item(id);
    if (!control || id == IDC_SPIN_MAINWINDOWWIDTH || id == IDC_SPIN_MAINWINDOWHEIGHT) continue;
    RECT r = rectOf(control);
    HWND spin = id == IDC_SPINEDIT_MAINWINDOWWIDTH    ? Item(IDC_SPIN_MAINWINDOWWIDTH)
                : id == IDC_SPINEDIT_MAINWINDOWHEIGHT ? Item(IDC_SPIN_MAINWINDOWHEIGHT)
                                                      : nullptr;
    if (spin) r.right = rectOf(spin).right;  // the field as designed, its arrows within
    wchar_t cls[16] = {};
    ::GetClassNameW(control, cls, 16);
    LONG height = r.bottom - r.top;
    if (lstrcmpiW(cls, L"ComboBox") == 0) {
      // A drop-down list's height is that of its open list.
      RECT open{};
      ::SendMessageW(control, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&open));
      height = std::max<LONG>(height, open.bottom - open.top);
    }
    Place(id, across(r.left), down(r.top), across(r.right - r.left), down(height));
    if (spin) ::SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(control), 0);
  }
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
  if (const TMemoryCanvas canvas(screen.get(), r.right, r.bottom); canvas) {
    ::FillRect(canvas.DC(), &r, ::GetSysColorBrush(COLOR_BTNFACE));
    ::SendMessageW(tabs, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.DC()), PRF_CLIENT | PRF_ERASEBKGND);
    const COLORREF c = ::GetPixel(canvas.DC(), (page.left + page.right) / 2, (page.top + page.bottom) / 2);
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
  for (const auto& row : kCheckBoxes)
    ::SendMessageW(Item(row.id), BM_SETCHECK, Config.*row.setting ? BST_CHECKED : BST_UNCHECKED, 0);
  for (std::size_t i = 0; i < std::size(kColorBoxes); ++i) {
    HWND combo = Item(kColorBoxes[i].id);
    color_box::Select(combo, static_cast<COLORREF>(Config.*kColorBoxes[i].setting));
    colorBefore_[i] = color_box::Selected(combo);
  }
  SelectTheme(Item(IDC_COMBO_THEME), Config.Theme);
  for (const auto& s : kSliders) {
    const int v = s.get();
    ::SendMessageW(Item(s.trackBar), TBM_SETPOS, TRUE, v);
    ::SetWindowTextW(Item(s.label), std::to_wstring(v).c_str());
  }
  SetCheckedSilently(IDC_CHECKBOX_AUTORUN, IsAutoRunSet());
  const auto fieldMods = RegisterModifiersToHotKeyField(static_cast<std::uint32_t>(Config.AppModeHotkeyModifiers));
  ::SendMessageW(Item(IDC_HOTKEY_FASTSWITCHAPPMODE), HKM_SETHOTKEY,
                 MAKEWORD(static_cast<BYTE>(Config.AppModeHotkey), static_cast<BYTE>(fieldMods)), 0);
  // The stored key stays the user's choice while another program holds it; the label says so.
  if (hotKeyLabel_.empty()) hotKeyLabel_ = WindowTextOf(Item(IDC_LABEL_HOTKEY));
  ::SetWindowTextW(Item(IDC_LABEL_HOTKEY),
                   host_.SwitchHotKeyTaken()
                       ? ResString(IDS_HOTKEY_TAKEN, L"Fast switch &hotkey (held by another program):").c_str()
                       : hotKeyLabel_.c_str());
  ::SendMessageW(Item(IDC_SPIN_MAINWINDOWWIDTH), UDM_SETPOS32, 0, host_.Width());
  ::SendMessageW(Item(IDC_SPIN_MAINWINDOWHEIGHT), UDM_SETPOS32, 0, host_.Height());
  FillPeakThreshold();
  FillLoadMeasure();
  silent_ = false;
}

void TForm_Settings::FillLoadMeasure() {
  // The monitor counts the chosen measure from its next cycle (time where the system
  // has no utility counter).
  HWND combo = Item(IDC_COMBO_LOADMEASURE);
  ::SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  const std::pair<UINT, const wchar_t*> items[] = {
      {IDS_LOAD_MEASURE_TIME, L"Busy time (% Processor Time)"},
      {IDS_LOAD_MEASURE_UTILITY, L"Utility, as Task Manager shows it"}};
  for (const auto& [id, fallback] : items) {
    const std::wstring text = ResString(id, fallback);
    ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  ::SendMessageW(combo, CB_SETCURSEL, Config.LoadMeasure == TLoadMeasure::Utility ? 1 : 0, 0);
}

void TForm_Settings::FillPeakThreshold() {
  // The monitor reads the threshold from its next cycle: storing it is all a choice does.
  HWND combo = Item(IDC_COMBO_PEAKTHRESHOLD);
  const int stored = UsablePeakThreshold(Config.PeakThreshold);
  ::SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  for (int value : PeakThresholdChoices(stored)) {
    const std::wstring text = value == 0 ? ResString(IDS_PEAK_LOG_OFF, L"Off") : std::to_wstring(value) + L" %";
    const auto index = ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    ::SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), value);
    if (value == stored) ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
}

void TForm_Settings::OnShow() { FillControls(); }

void TForm_Settings::OnHide() { host_.RegisterSwitchHotKey(); }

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
      color_box::Measure(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam), Px(96));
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
  if (silent_) return;
  if (code == BN_CLICKED) {
    if (id == IDC_CHECKBOX_AUTORUN) CheckBox_AutoRunClick();
    if (const CheckBoxRow* row = RowOf(kCheckBoxes, id)) row->set(host_, Checked(id));
    return;
  }
  if (code == EN_CHANGE) {
    if (id == IDC_HOTKEY_FASTSWITCHAPPMODE) HotKey_FastSwitchAppModeChange();
    if (id == IDC_SPINEDIT_MAINWINDOWWIDTH || id == IDC_SPINEDIT_MAINWINDOWHEIGHT) SpinEdit_Change(id);
    return;
  }
  if (code == EN_KILLFOCUS && (id == IDC_SPINEDIT_MAINWINDOWWIDTH || id == IDC_SPINEDIT_MAINWINDOWHEIGHT)) {
    SpinEdit_Leave(id);
    return;
  }
  if (code == CBN_SELCHANGE && RowOf(kColorBoxes, id)) ColorBox_Change(id);
  if (code == CBN_SELCHANGE && id == IDC_COMBO_LOADMEASURE) {
    const auto index = ::SendMessageW(Item(id), CB_GETCURSEL, 0, 0);
    if (index >= 0)
      StoreSetting<&TConfig::LoadMeasure>(index == 1 ? TLoadMeasure::Utility : TLoadMeasure::Time);
  }
  if (code == CBN_SELCHANGE && id == IDC_COMBO_PEAKTHRESHOLD) {
    HWND combo = Item(id);
    const auto index = ::SendMessageW(combo, CB_GETCURSEL, 0, 0);
    if (index >= 0)
      StoreSetting<&TConfig::PeakThreshold>(
          static_cast<std::uint8_t>(::SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(index), 0)));
  }
  if (code == CBN_SELCHANGE && id == IDC_COMBO_THEME) {
    const LRESULT i = ::SendMessageW(Item(id), CB_GETCURSEL, 0, 0);
    if (i < 0) return;
    host_.SetTheme(static_cast<TColorTheme>(::SendMessageW(Item(id), CB_GETITEMDATA, static_cast<WPARAM>(i), 0)));
    FillControls();  // the colour boxes show the theme's colours
  }
}

void TForm_Settings::CheckBox_AutoRunClick() {
  try {
    SetAutoRun(Checked(IDC_CHECKBOX_AUTORUN));
  } catch (const ERegistryException& e) {
    const std::string text =
        AutoRunFailureText(Narrow(ResString(IDS_AUTORUN_ERROR, L"Error")), Narrow(e.Message()));
    MessageDlg(Widen(text), TMsgDlgType::Warning, mbOK, Handle());
  } catch (const std::exception& e) {
    const std::string text = AutoRunFailureText(Narrow(ResString(IDS_AUTORUN_ERROR, L"Error")), e.what());
    MessageDlg(Widen(text), TMsgDlgType::Warning, mbOK, Handle());
  }
  // Whatever happened, the box shows what the registry holds.
  SetCheckedSilently(IDC_CHECKBOX_AUTORUN, IsAutoRunSet());
}

void TForm_Settings::HotKey_FastSwitchAppModeChange() {
  const auto value = static_cast<WORD>(::SendMessageW(Item(IDC_HOTKEY_FASTSWITCHAPPMODE), HKM_GETHOTKEY, 0, 0));
  // Stored only; the key is registered when the window closes.
  Config.AppModeHotkey = LOBYTE(value);
  Config.AppModeHotkeyModifiers = static_cast<std::int32_t>(HotKeyFieldToRegisterModifiers(HIBYTE(value)));
}

void TForm_Settings::SpinEdit_Change(int id) {
  const bool width = id == IDC_SPINEDIT_MAINWINDOWWIDTH;
  const auto value = ParseSpinField(Narrow(WindowTextOf(Item(id))), width ? kMinFormWidth : kMinFormHeight,
                                    width ? kMaxFormWidth : kMaxFormHeight);
  if (!value) return;
  if (width) {
    host_.SetWindowWidth(*value);
  } else {
    host_.SetWindowHeight(*value);
  }
}

void TForm_Settings::SpinEdit_Leave(int id) {
  // A value left out of range (or no number) comes back to the nearest end of the range
  // (or to the size in use), and the widget takes it.
  const bool width = id == IDC_SPINEDIT_MAINWINDOWWIDTH;
  const int shown = width ? host_.Width() : host_.Height();
  const int value = SpinFieldOnLeaving(Narrow(WindowTextOf(Item(id))), width ? kMinFormWidth : kMinFormHeight,
                                       width ? kMaxFormWidth : kMaxFormHeight, shown);
  ::SendMessageW(Item(width ? IDC_SPIN_MAINWINDOWWIDTH : IDC_SPIN_MAINWINDOWHEIGHT), UDM_SETPOS32, 0, value);
  SpinEdit_Change(id);
}

void TForm_Settings::ColorBox_Change(int id) {
  const ColorBoxRow* row = RowOf(kColorBoxes, id);
  const auto slot = static_cast<std::size_t>(row - kColorBoxes);
  HWND combo = Item(id);
  if (!color_box::OnSelChange(combo, Handle(), colorBefore_[slot])) return;
  const COLORREF c = color_box::Selected(combo);
  colorBefore_[slot] = c;
  // A colour of one's own: the theme is Custom from now on.
  Config.Theme = TColorTheme::Custom;
  SelectTheme(Item(IDC_COMBO_THEME), Config.Theme);
  row->set(host_, static_cast<std::int32_t>(c));
}

void TForm_Settings::OnTrackBar(HWND trackBar) {
  const int id = ::GetDlgCtrlID(trackBar);
  const int pos = static_cast<int>(::SendMessageW(trackBar, TBM_GETPOS, 0, 0));
  for (const auto& s : kSliders) {
    if (s.trackBar != id) continue;
    ::SetWindowTextW(Item(s.label), std::to_wstring(pos).c_str());
    s.set(host_, pos);
  }
}
