#include "ui/uDrawnIcons_win.h"

#include <cwchar>

TGdiIconSurface::TGdiIconSurface(int width, int height)
    : width_(width), height_(height), canvas_(TMemoryCanvas::TopDownDib(width, height)) {
  if (!canvas_) throw EDrawnIconList("Icon surface could not be created");
  bits_ = canvas_.Bits();
  ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(logFont_), &logFont_);
  ::SetBkMode(canvas_.DC(), OPAQUE);
  fontSize_ = 8;
  RealizeFont();
}

TGdiIconSurface::~TGdiIconSurface() { DeselectBitmap(); }

void TGdiIconSurface::DeselectBitmap() {
  if (!canvas_) return;
  // The font leaves the DC before the canvas frees it; font_ is freed after.
  if (oldFont_) ::SelectObject(canvas_.DC(), std::exchange(oldFont_, nullptr));
  drawn_ = canvas_.ReleaseBitmap();
}

void TGdiIconSurface::RealizeFont() {
  logFont_.lfHeight = -::MulDiv(fontSize_, ::GetDeviceCaps(canvas_.DC(), LOGPIXELSY), 72);
  logFont_.lfWidth = 0;
  UniqueFont next(::CreateFontIndirectW(&logFont_));
  if (!next) return;
  HGDIOBJ previous = ::SelectObject(canvas_.DC(), next.get());
  if (!oldFont_) oldFont_ = previous;
  font_ = std::move(next);  // frees the font selected before, now out of the DC
}

void TGdiIconSurface::FillRect(int left, int top, int right, int bottom, std::uint32_t color) {
  const RECT r{left, top, right, bottom};
  UniqueBrush brush(::CreateSolidBrush(color));
  ::FillRect(canvas_.DC(), &r, brush.get());
  // The brush also sits behind text drawn later.
  ::SetBkColor(canvas_.DC(), color);
}

void TGdiIconSurface::SelectFont(const TIconFont* font) {
  if (!font) return;
  std::wcsncpy(logFont_.lfFaceName, font->FaceName.c_str(), LF_FACESIZE - 1);
  logFont_.lfFaceName[LF_FACESIZE - 1] = L'\0';
  logFont_.lfWeight = font->Weight;
  logFont_.lfItalic = font->Italic ? TRUE : FALSE;
  logFont_.lfCharSet = static_cast<BYTE>(font->CharSet);
  RealizeFont();
}

void TGdiIconSurface::SetFontSize(int points) {
  if (points == fontSize_) return;
  fontSize_ = points;
  RealizeFont();
}

void TGdiIconSurface::SetFontColor(std::uint32_t color) { ::SetTextColor(canvas_.DC(), color); }

TTextExtent TGdiIconSurface::TextExtent(std::wstring_view text) {
  SIZE size{};
  ::GetTextExtentPoint32W(canvas_.DC(), text.data(), static_cast<int>(text.size()), &size);
  return {size.cx, size.cy};
}

void TGdiIconSurface::DrawText(int x, int y, std::wstring_view text) {
  ::SetBkMode(canvas_.DC(), OPAQUE);
  ::TextOutW(canvas_.DC(), x, y, text.data(), static_cast<int>(text.size()));
}

std::uint32_t TGdiIconSurface::Pixel(int x, int y) const {
  ::GdiFlush();
  const std::uint32_t p = bits_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                                static_cast<std::size_t>(x)];
  return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}

namespace {
// Generations are unique among all lists, so a list built at the address of a freed one
// is never taken for it.
unsigned NextGeneration() {
  static unsigned counter = 0;  // GUI thread only
  return ++counter;
}
}  // namespace

void TDrawnIconList::Clear() {
  initialized_ = false;
  generation_ = NextGeneration();
  Drawing().ResetDrawingCache();
  icons_.clear();
  images_.reset();
}

void TDrawnIconList::Build(int width, int height) {
  Clear();
  width_ = width;
  height_ = height;
  const int count = IconCount();
  images_.reset(::ImageList_Create(width, height, ILC_COLOR32 | ILC_MASK, count, 0));
  if (!images_) throw EDrawnIconList("Icon list could not be created");
  for (int i = 0; i < count; ++i) {
    TGdiIconSurface surface(width, height);
    Drawing().DrawIcon(i, surface);
    surface.DeselectBitmap();
    if (::ImageList_AddMasked(images_.get(), surface.Bitmap(), kMaskColor) != i)
      throw EDrawnIconList("Icon list order mismatched");
  }
  generation_ = NextGeneration();
  initialized_ = true;
}

void TDrawnIconList::GetIcon(int index, UniqueIcon& icon) const {
  if (!initialized_) throw EDrawnIconList("Icon list not initialized");
  icon.reset(::ImageList_GetIcon(images_.get(), index, ILD_NORMAL));
}

HICON TDrawnIconList::Icon(int index) const {
  if (!initialized_) throw EDrawnIconList("Icon list not initialized");
  if (index < 0 || index >= ::ImageList_GetImageCount(images_.get())) return nullptr;
  if (icons_.size() <= static_cast<std::size_t>(index)) icons_.resize(static_cast<std::size_t>(index) + 1);
  UniqueIcon& icon = icons_[static_cast<std::size_t>(index)];
  if (!icon) GetIcon(index, icon);
  return icon.get();
}

void TPercentageIconList::SetFont(const LOGFONTW& font) {
  TIconFont f;
  f.FaceName = font.lfFaceName;
  f.Weight = font.lfWeight;
  f.Italic = font.lfItalic != 0;
  f.CharSet = font.lfCharSet;
  drawing_.SetFont(f);
  drawing_.ResetDrawingCache();
}

POINT SmallIconSize() { return {::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON)}; }

LOGFONTW MenuFont() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) return metrics.lfMenuFont;
  LOGFONTW font{};
  ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
  return font;
}
