#include "ui/SettingsFormColorBox_win.h"

#include <commdlg.h>

#include <algorithm>
#include <string>

#include "base/WinHandles_win.h"
#include "base/uResStrings_win.h"
#include "ui/SettingsFormLogic.h"
#include "ui/forms_res.h"

namespace color_box {
namespace {
int CustomIndex() { return static_cast<int>(kNamedColors.size()); }

// The colour dialog's sixteen custom slots, kept for the run.
COLORREF gCustomColors[16] = {};
}  // namespace

void Fill(HWND combo) {
  ::SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  for (const auto& c : kNamedColors) {
    const int i = static_cast<int>(
        ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(c.Name).c_str())));
    ::SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(i), static_cast<LPARAM>(c.Value));
  }
  const std::wstring custom = ResString(IDS_COLOR_CUSTOM, L"Custom...");
  const int i = static_cast<int>(
      ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(custom.c_str())));
  ::SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(i), 0);
}

void Select(HWND combo, COLORREF color) {
  color &= 0xFFFFFF;
  int index = FindNamedColor(color);
  if (index < 0) {
    index = CustomIndex();
    ::SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(color));
  }
  ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

COLORREF Selected(HWND combo) {
  const LRESULT i = ::SendMessageW(combo, CB_GETCURSEL, 0, 0);
  if (i == CB_ERR) return 0;
  return static_cast<COLORREF>(::SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
}

bool OnSelChange(HWND combo, HWND owner, COLORREF previous) {
  const int i = static_cast<int>(::SendMessageW(combo, CB_GETCURSEL, 0, 0));
  if (i != CustomIndex()) return true;
  CHOOSECOLORW cc{};
  cc.lStructSize = sizeof cc;
  cc.hwndOwner = owner;
  cc.rgbResult = previous;
  cc.lpCustColors = gCustomColors;
  cc.Flags = CC_RGBINIT | CC_FULLOPEN;
  if (!::ChooseColorW(&cc)) {
    Select(combo, previous);
    return false;
  }
  const COLORREF chosen = cc.rgbResult & 0xFFFFFF;
  // A chosen colour that has a name shows under that name.
  Select(combo, chosen);
  if (FindNamedColor(chosen) < 0) {
    ::SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(CustomIndex()),
                   static_cast<LPARAM>(chosen));
  }
  return true;
}

void Measure(MEASUREITEMSTRUCT* mis, int dpi) { mis->itemHeight = static_cast<UINT>(::MulDiv(16, dpi, 96)); }

void Draw(const DRAWITEMSTRUCT* dis) {
  if (dis->itemID == static_cast<UINT>(-1)) return;
  HDC dc = dis->hDC;
  const bool selected = (dis->itemState & ODS_SELECTED) != 0;
  ::FillRect(dc, &dis->rcItem, ::GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  RECT swatch = dis->rcItem;
  const int gap = std::max<int>(2, (dis->rcItem.bottom - dis->rcItem.top) / 8);  // 2 of 16
  swatch.left += gap;
  swatch.top += gap;
  swatch.bottom -= gap;
  swatch.right = swatch.left + (swatch.bottom - swatch.top) * 2;
  UniqueBrush fill(::CreateSolidBrush(static_cast<COLORREF>(dis->itemData)));
  ::FillRect(dc, &swatch, fill.get());
  // Framed in the colour of the text beside it, so that a swatch of the background's
  // colour (black in a high-contrast scheme) keeps its edge.
  ::FrameRect(dc, &swatch, ::GetSysColorBrush(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));

  wchar_t text[64] = {};
  const auto len = ::SendMessageW(dis->hwndItem, CB_GETLBTEXTLEN, dis->itemID, 0);
  if (len > 0 && len < 64) ::SendMessageW(dis->hwndItem, CB_GETLBTEXT, dis->itemID, reinterpret_cast<LPARAM>(text));
  RECT textRect = dis->rcItem;
  textRect.left = swatch.right + gap * 5 / 2;
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  ::DrawTextW(dc, text, -1, &textRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  if (dis->itemState & ODS_FOCUS) ::DrawFocusRect(dc, &dis->rcItem);
}

}  // namespace color_box
