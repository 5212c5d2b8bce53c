#include "ui/uBarGauge_win.h"

#include <algorithm>

#include "base/WinHandles_win.h"

namespace {

void Fill(HDC dc, const RECT& r, COLORREF color) {
  UniqueBrush brush(::CreateSolidBrush(color));
  ::FillRect(dc, &r, brush.get());
}

// The value text, clipped to `clip`, in `color`, shifted by (dx, dy).
void DrawValue(HDC dc, const RECT& bounds, const RECT& clip, const std::wstring& text, COLORREF color,
               int dx = 0, int dy = 0) {
  if (clip.bottom <= clip.top) return;
  SaveDcScope saved(dc);
  ::IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
  ::SetTextColor(dc, color);
  RECT box = bounds;
  ::OffsetRect(&box, dx, dy);
  ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

}  // namespace

void PaintBarGauge(HDC dc, const RECT& bounds, const TBarGauge& gauge, HFONT boldFont, int haloWidth) {
  const int height = bounds.bottom - bounds.top;
  if (height <= 0 || bounds.right <= bounds.left) return;
  const auto back = static_cast<COLORREF>(gauge.BackColor());
  const auto fore = static_cast<COLORREF>(gauge.ForeColor());
  const int fillTop = bounds.bottom - gauge.FillRows(height);
  const RECT backPart{bounds.left, bounds.top, bounds.right, fillTop};
  const RECT forePart{bounds.left, fillTop, bounds.right, bounds.bottom};
  Fill(dc, backPart, back);
  Fill(dc, forePart, fore);
  if (gauge.ForeColor() == gauge.BackColor() && gauge.TextColor() != gauge.BackColor() && fillTop < bounds.bottom) {
    // A bar of the window's colour: its outline in the text colour shows how high it stands.
    UniqueBrush outline(::CreateSolidBrush(static_cast<COLORREF>(gauge.TextColor())));
    ::FrameRect(dc, &forePart, outline.get());
  }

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
  // The rows the value's ink takes: the cell centred as DT_VCENTER places it, from the
  // internal leading down to the baseline.
  TEXTMETRICW tm{};
  ::GetTextMetricsW(dc, &tm);
  const int cellTop = bounds.top + (height - tm.tmHeight) / 2;
  const TBarGauge::TValueInk ink = gauge.ValueInk(cellTop + tm.tmInternalLeading, cellTop + tm.tmAscent, fillTop);
  if (ink.Halo) {
    const int w = std::max(1, haloWidth);
    for (int dy = -w; dy <= w; ++dy)
      for (int dx = -w; dx <= w; ++dx)
        if (dx != 0 || dy != 0) DrawValue(dc, bounds, bounds, text, static_cast<COLORREF>(ink.HaloColor), dx, dy);
  }
  DrawValue(dc, bounds, backPart, text, static_cast<COLORREF>(ink.OverBack));
  DrawValue(dc, bounds, forePart, text, static_cast<COLORREF>(ink.OverBar));
}
