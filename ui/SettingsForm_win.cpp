#include "ui/SettingsForm_win.h"

#include <commctrl.h>

#include <algorithm>
#include <exception>
#include <optional>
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
// A row names its control, how the control's value is read from Config and stored into
// it (StoreSetting, which keeps the rule for the fields the threads read) and, where the
// running widget must react at once, what changed: the window stores the field, then
// calls host.Apply with it. A row without a change is read when the program next needs it.

template <auto Field>
using FieldType = typename config_detail::FieldOf<decltype(Field)>::type;

template <class T>
struct SettingRow {
  int id;
  T (*read)();
  void (*store)(T value);
  std::optional<TSettingChange> change;
};

template <auto Field, class T = FieldType<Field>>
constexpr SettingRow<T> Row(int id, std::optional<TSettingChange> change = std::nullopt) {
  return {id, [] { return static_cast<T>(Config.*Field); },
          [](T v) { StoreSetting<Field>(static_cast<FieldType<Field>>(v)); }, change};
}

// The auto-run box is not among them: it shows the registry, not Config.
constexpr SettingRow<bool> kCheckBoxes[] = {
    Row<&TConfig::AlwaysOnTop>(IDC_CHECKBOX_ALWAYSONTOP),
    Row<&TConfig::LockForm>(IDC_CHECKBOX_LOCKFORM),
    Row<&TConfig::UpdateSpeed>(IDC_CHECKBOX_UPDATESPEED),
    Row<&TConfig::ShowFreeMemory>(IDC_CHECKBOX_SHOWFREEMEMORY),
    Row<&TConfig::UsePhysicalMemory>(IDC_CHECKBOX_USEPHYSICALMEMORY),
    Row<&TConfig::MemoryAsPercentage>(IDC_CHECKBOX_MEMORYASPERCENTAGE),
    Row<&TConfig::NumericTrayIcons>(IDC_CHECKBOX_NUMERICTRAYICONS),
    Row<&TConfig::Transparency>(IDC_CHECKBOX_TRANSPARENCY, TSettingChange::Layered),
    Row<&TConfig::AlphaBlend>(IDC_CHECKBOX_ALPHABLENDING, TSettingChange::Layered),
    Row<&TConfig::ThickerGraph>(IDC_CHECKBOX_THICKERGRAPH, TSettingChange::ThickerGraph),
    Row<&TConfig::HideBarGraph>(IDC_CHECKBOX_HIDEBARGRAPH, TSettingChange::HideBarGraph),
    Row<&TConfig::DisplayMemory>(IDC_CHECKBOX_DISPLAYMEMORY, TSettingChange::DisplayMemory),
    Row<&TConfig::DisplayEachCPU>(IDC_CHECKBOX_DISPLAYEACHCPU, TSettingChange::DisplayEachCPU),
    Row<&TConfig::AutoHideControls>(IDC_CHECKBOX_AUTOHIDECONTROLS, TSettingChange::AutoHideControls),
    Row<&TConfig::AppTrayMode>(IDC_CHECKBOX_TRAYMODE, TSettingChange::TrayMode),
    Row<&TConfig::HideTrayWhenVisible>(IDC_CHECKBOX_HIDETRAYWHENVISIBLE, TSettingChange::TrayMode),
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

constexpr SettingRow<std::int32_t> kColorBoxes[] = {
    Row<&TConfig::BackgroundColor>(IDC_COLORBOX_BACKGROUNDCOLOR, TSettingChange::Background),
    Row<&TConfig::GraphCPUColor1>(IDC_COLORBOX_GRAPHCPUCOLOR1, TSettingChange::Colors),
    Row<&TConfig::GraphCPUColor2>(IDC_COLORBOX_GRAPHCPUCOLOR2, TSettingChange::Colors),
    Row<&TConfig::GraphCPUColor3>(IDC_COLORBOX_GRAPHCPUCOLOR3, TSettingChange::Colors),
    Row<&TConfig::GraphCPUColor4>(IDC_COLORBOX_GRAPHCPUCOLOR4, TSettingChange::Colors),
    Row<&TConfig::GraphMemoryColor>(IDC_COLORBOX_GRAPHMEMORYCOLOR, TSettingChange::Colors),
    Row<&TConfig::BarColor>(IDC_COLORBOX_BARCOLOR, TSettingChange::Colors),
    Row<&TConfig::TextColor>(IDC_COLORBOX_TEXTCOLOR, TSettingChange::Colors),
};
static_assert(std::size(kColorBoxes) == TForm_Settings::kColorBoxCount);

// A track bar (the row's control) with the label that shows its position.
struct SliderRow {
  SettingRow<int> setting;
  int label, min, max, tick;
};
constexpr SliderRow kSliders[] = {
    {Row<&TConfig::Rate, int>(IDC_TRACKBAR_RATE), IDC_LABEL_RATE, kMinUsableRate, kMaxUsableRate, 50},
    {Row<&TConfig::GraphLength, int>(IDC_TRACKBAR_GRAPHLENGTH), IDC_LABEL_GRAPHLENGTH, kMinGraphLength,
     kMaxGraphLength, 5},
    {Row<&TConfig::AlphaBlendValue, int>(IDC_TRACKBAR_ALPHABLENDING, TSettingChange::Layered),
     IDC_LABEL_ALPHABLENDING, kMinAlphaBlendValue, 255, 16},
};

// A typed number (the row's control, an edit) with its up-down control. It shows the
// size the widget uses, which a hand-edited file may hold out of range.
struct SpinRow {
  SettingRow<int> setting;
  int spin, min, max;
};
constexpr SpinRow kSpins[] = {
    {{IDC_SPINEDIT_MAINWINDOWWIDTH, [] { return UsableFormWidth(Config); },
      [](int v) { StoreSetting<&TConfig::PosWidth>(v); }, TSettingChange::WindowSize},
     IDC_SPIN_MAINWINDOWWIDTH, kMinFormWidth, kMaxFormWidth},
    {{IDC_SPINEDIT_MAINWINDOWHEIGHT, [] { return UsableFormHeight(Config); },
      [](int v) { StoreSetting<&TConfig::PosHeight>(v); }, TSettingChange::WindowSize},
     IDC_SPIN_MAINWINDOWHEIGHT, kMinFormHeight, kMaxFormHeight},
};

template <class T>
int IdOf(const SettingRow<T>& row) { return row.id; }
int IdOf(const SliderRow& row) { return row.setting.id; }
int IdOf(const SpinRow& row) { return row.setting.id; }

template <class Row, std::size_t N>
const Row* RowOf(const Row (&rows)[N], int id) {
  for (const Row& row : rows)
    if (IdOf(row) == id) return &row;
  return nullptr;
}

template <class T>
void Store(IWidgetHost& host, const SettingRow<T>& row, T value) {
  row.store(value);
  if (row.change) host.Apply(*row.change);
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
    HWND tb = Item(s.setting.id);
    ::SendMessageW(tb, TBM_SETRANGEMIN, FALSE, s.min);
    ::SendMessageW(tb, TBM_SETRANGEMAX, FALSE, s.max);
    ::SendMessageW(tb, TBM_SETTICFREQ, static_cast<WPARAM>(s.tick), 0);
    ::SendMessageW(tb, TBM_SETLINESIZE, 0, 1);
    ::SendMessageW(tb, TBM_SETPAGESIZE, 0, s.tick);
  }
  for (const auto& s : kSpins) ::SendMessageW(Item(s.spin), UDM_SETRANGE32, s.min, s.max);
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
    ::SendMessageW(Item(row.id), BM_SETCHECK, row.read() ? BST_CHECKED : BST_UNCHECKED, 0);
  for (std::size_t i = 0; i < std::size(kColorBoxes); ++i) {
    HWND combo = Item(kColorBoxes[i].id);
    color_box::Select(combo, static_cast<COLORREF>(kColorBoxes[i].read()));
    colorBefore_[i] = color_box::Selected(combo);
  }
  SelectTheme(Item(IDC_COMBO_THEME), Config.Theme);
  for (const auto& s : kSliders) {
    const int v = s.setting.read();
    ::SendMessageW(Item(s.setting.id), TBM_SETPOS, TRUE, v);
    ::SetWindowTextW(Item(s.label), std::to_wstring(v).c_str());
  }
  for (const auto& s : kSpins) ::SendMessageW(Item(s.spin), UDM_SETPOS32, 0, s.setting.read());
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

// The hot key is stored while it is typed and registered when the window closes.
void TForm_Settings::OnHide() { host_.Apply(TSettingChange::HotKey); }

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
    if (const auto* row = RowOf(kCheckBoxes, id)) Store(host_, *row, Checked(id));
    return;
  }
  if (code == EN_CHANGE) {
    if (id == IDC_HOTKEY_FASTSWITCHAPPMODE) HotKey_FastSwitchAppModeChange();
    if (RowOf(kSpins, id)) SpinEdit_Change(id);
    return;
  }
  if (code == EN_KILLFOCUS && RowOf(kSpins, id)) {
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
    Config.Theme = static_cast<TColorTheme>(::SendMessageW(Item(id), CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
    host_.Apply(TSettingChange::Theme);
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
  StoreSetting<&TConfig::AppModeHotkey>(LOBYTE(value));
  StoreSetting<&TConfig::AppModeHotkeyModifiers>(static_cast<std::int32_t>(HotKeyFieldToRegisterModifiers(HIBYTE(value))));
}

void TForm_Settings::SpinEdit_Change(int id) {
  const SpinRow* row = RowOf(kSpins, id);
  const auto value = ParseSpinField(Narrow(WindowTextOf(Item(id))), row->min, row->max);
  if (value) Store(host_, row->setting, *value);
}

void TForm_Settings::SpinEdit_Leave(int id) {
  // A value left out of range (or no number) comes back to the nearest end of the range
  // (or to the size in use), and the widget takes it.
  const SpinRow* row = RowOf(kSpins, id);
  const int value = SpinFieldOnLeaving(Narrow(WindowTextOf(Item(id))), row->min, row->max, row->setting.read());
  ::SendMessageW(Item(row->spin), UDM_SETPOS32, 0, value);
  SpinEdit_Change(id);
}

void TForm_Settings::ColorBox_Change(int id) {
  const auto* row = RowOf(kColorBoxes, id);
  const auto slot = static_cast<std::size_t>(row - kColorBoxes);
  HWND combo = Item(id);
  if (!color_box::OnSelChange(combo, Handle(), colorBefore_[slot])) return;
  const COLORREF c = color_box::Selected(combo);
  colorBefore_[slot] = c;
  // A colour of one's own: the theme is Custom from now on.
  Config.Theme = TColorTheme::Custom;
  SelectTheme(Item(IDC_COMBO_THEME), Config.Theme);
  Store(host_, *row, static_cast<std::int32_t>(c));
}

void TForm_Settings::OnTrackBar(HWND trackBar) {
  const int id = ::GetDlgCtrlID(trackBar);
  const int pos = static_cast<int>(::SendMessageW(trackBar, TBM_GETPOS, 0, 0));
  if (const SliderRow* s = RowOf(kSliders, id)) {
    ::SetWindowTextW(Item(s->label), std::to_wstring(pos).c_str());
    Store(host_, s->setting, pos);
  }
}
