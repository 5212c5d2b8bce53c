#include "ui/uBarGauge_win.h"

#include "base/WinHandles_win.h"

namespace {

void Fill(HDC dc, const RECT& r, COLORREF color) {
  UniqueBrush brush(::CreateSolidBrush(color));
  ::FillRect(dc, &r, brush.get());
}

// The value text, clipped to `clip`, in `color`.
void DrawValue(HDC dc, const RECT& bounds, const RECT& clip, const std::wstring& text, COLORREF color) {
  if (clip.bottom <= clip.top) return;
  SaveDcScope saved(dc);
  ::IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
  ::SetTextColor(dc, color);
  RECT box = bounds;
  ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

}  // namespace

void PaintBarGauge(HDC dc, const RECT& bounds, const TBarGauge& gauge, HFONT boldFont) {
  const int height = bounds.bottom - bounds.top;
  if (height <= 0 || bounds.right <= bounds.left) return;
  const auto back = static_cast<COLORREF>(gauge.BackColor());
  const auto fore = static_cast<COLORREF>(gauge.ForeColor());
  const int fillTop = bounds.bottom - gauge.FillRows(height);
  const RECT backPart{bounds.left, bounds.top, bounds.right, fillTop};
  const RECT forePart{bounds.left, fillTop, bounds.right, bounds.bottom};
  Fill(dc, backPart, back);
  Fill(dc, forePart, fore);

  UniqueFont ownFont;
  if (!boldFont) {
    LOGFONTW lf{};
    ::GetObjectW(::GetCurrentObject(dc, OBJ_FONT), sizeof(lf), &lf);
    lf.lfWeight = FW_BOLD;
    ownFont.reset(::CreateFontIndirectW(&lf));
    boldFont = ownFont.get();
  }
  // The DC is restored before ownFont, still selected until then, is freed.
  SaveDcScope saved(dc);
  ::SelectObject(dc, boldFont);
  ::SetBkMode(dc, TRANSPARENT);
  const std::wstring text = gauge.Text();
  DrawValue(dc, bounds, backPart, text, static_cast<COLORREF>(gauge.TextColor()));
  DrawValue(dc, bounds, forePart, text, static_cast<COLORREF>(gauge.TextOnBarColor()));
}
