#include "base/uTextInk_win.h"

TMemoryCanvas TextInk(HFONT font, std::wstring_view text, int width, int height) {
  TMemoryCanvas canvas = TMemoryCanvas::TopDownDib(width, height);
  if (!canvas) return canvas;
  const RECT all{0, 0, width, height};
  ::FillRect(canvas.DC(), &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  {
    SelectScope selected(canvas.DC(), font);
    ::SetBkMode(canvas.DC(), TRANSPARENT);
    ::SetTextColor(canvas.DC(), RGB(0, 0, 0));
    ::TextOutW(canvas.DC(), 2, 2, text.data(), static_cast<int>(text.size()));
  }
  ::GdiFlush();
  return canvas;
}
