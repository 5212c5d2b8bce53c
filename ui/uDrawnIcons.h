#pragma once
// The drawing rules of the tray's pre-drawn icons, free of the platform: what each of the
// 101 percentage icons and the Height + 1 colour-bar icons looks like, drawn on an
// abstract surface. uDrawnIcons_win.h draws them with GDI into an image list;
// TMemoryIconSurface draws them into plain pixels, with a simple font model, for tests.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A font given to the percentage icons (the main window passes the system's menu font).
struct TIconFont {
  std::wstring FaceName;
  int Weight = 400;
  bool Italic = false;
  int CharSet = 1;  // default character set
};

struct TTextExtent {
  int Cx = 0;
  int Cy = 0;
};

// What the drawing rules need of a surface: a fill brush, a font with a point size and a
// colour, text measuring and drawing. Colours are 0x00BBGGRR.
class TIconSurface {
 public:
  virtual ~TIconSurface() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Sets the fill brush to `color` and fills (left, top, right, bottom), right and
  // bottom exclusive.
  virtual void FillRect(int left, int top, int right, int bottom, std::uint32_t color) = 0;
  // The surface's font; nullptr keeps the surface's own.
  virtual void SelectFont(const TIconFont* font) = 0;
  virtual void SetFontSize(int points) = 0;
  virtual void SetFontColor(std::uint32_t color) = 0;
  virtual TTextExtent TextExtent(std::wstring_view text) = 0;
  // Draws `text` at (x, y) with the current fill brush behind the characters.
  virtual void DrawText(int x, int y, std::wstring_view text) = 0;
};

// Shared helpers of the icon lists.
void FillBackground(TIconSurface& surface, std::uint32_t color);
// Draws at ((Width - cx) / 2, (Height - cy) / 2), truncating toward zero.
void DrawCenteredText(TIconSurface& surface, std::wstring_view text);
// The largest point size 1..100 at which `text` fits in boxWidth x boxHeight; sizes are
// tried upward and the first that does not fit stops the search; 1 when none fits.
int FitFontSize(TIconSurface& surface, int boxWidth, int boxHeight, std::wstring_view text);

// The content of one kind of icon list.
class TIconDrawing {
 public:
  static constexpr std::uint32_t kMaskColor = 0xFF00FF;        // transparent in the image list
  static constexpr std::uint32_t kBackgroundColor = 0xFFFFFF;  // every icon's fill

  virtual ~TIconDrawing() = default;
  virtual int IconCount(int width, int height) const = 0;
  // Forgets what was measured for the last size.
  virtual void ResetDrawingCache() {}
  // Draws icon `index` over the whole surface.
  virtual void DrawIcon(int index, TIconSurface& surface) = 0;
};

// 101 icons with the numbers 0 to 100, black on white, at the size at which the widest
// number of the same digit count ("8", "88", "100") fits the icon less a pixel a side.
class TPercentageIconDrawing : public TIconDrawing {
 public:
  static constexpr std::uint32_t kTextColor = 0x000000;

  int IconCount(int, int) const override { return 101; }
  void ResetDrawingCache() override { fontSizesFitted_ = false; }
  void DrawIcon(int index, TIconSurface& surface) override;

  void SetFont(const TIconFont& font) {
    font_ = font;
    hasFont_ = true;
  }
  // Fitted point sizes for texts of 1, 2 and 3 characters; valid once an icon is drawn.
  const std::array<int, 3>& FontSizes() const { return fontSizes_; }
  bool FontSizesFitted() const { return fontSizesFitted_; }

 private:
  const TIconFont* Font() const { return hasFont_ ? &font_ : nullptr; }
  TIconFont font_;
  bool hasFont_ = false;
  std::array<int, 3> fontSizes_{1, 1, 1};
  bool fontSizesFitted_ = false;
};

// Icons framed by a dark outline (OutlineWidth pixels a side), so that an icon of low
// load, mostly white, still shows on a light taskbar while its white shows on a dark one.
// Inside, Inner + 1 icons: a bar of 0..Inner pixel rows rising from the bottom, green,
// then orange, then red as it grows, where Inner is the height less both outlines.
class TColorBarIconDrawing : public TIconDrawing {
 public:
  static constexpr std::uint32_t kGreen = 0x008000;
  static constexpr std::uint32_t kOrange = 0x00A5FF;
  static constexpr std::uint32_t kRed = 0x0000FF;
  static constexpr std::uint32_t kOutline = 0x404040;

  // One pixel for every 16 of the icon's size (1 at 16 and 20 pixels, 2 at 32), at least 1.
  static int OutlineWidth(int height) { return height >= 32 ? height / 16 : 1; }
  static int InnerHeight(int height) {
    const int inner = height - 2 * OutlineWidth(height);
    return inner > 0 ? inner : 0;
  }
  int IconCount(int, int height) const override { return InnerHeight(height) + 1; }
  void DrawIcon(int index, TIconSurface& surface) override;
  // With t = (height - 1) / 3: green while h - 2 < t, orange while h - 2 < 2t, else red.
  static std::uint32_t BarColor(int barHeight, int height);
};

// A surface of plain pixels (0x00BBGGRR, row 0 at the top) with a model font whose
// text is `charWidthPerPoint` x size x length wide and `lineHeightPerPoint` x size high
// (rounded); DrawText paints that box in the font colour, enough to see where text lands
// and how big it is.
class TMemoryIconSurface : public TIconSurface {
 public:
  TMemoryIconSurface(int width, int height, double charWidthPerPoint = 0.6,
                     double lineHeightPerPoint = 1.2);
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void FillRect(int left, int top, int right, int bottom, std::uint32_t color) override;
  void SelectFont(const TIconFont* font) override;
  void SetFontSize(int points) override { fontSize_ = points; }
  void SetFontColor(std::uint32_t color) override { fontColor_ = color; }
  TTextExtent TextExtent(std::wstring_view text) override;
  void DrawText(int x, int y, std::wstring_view text) override;

  std::uint32_t Pixel(int x, int y) const { return pixels_[static_cast<std::size_t>(y * width_ + x)]; }
  int FontSize() const { return fontSize_; }
  const TIconFont* SelectedFont() const { return selectedFont_; }
  // Where and how the last text was drawn.
  struct TTextRecord {
    int X = 0, Y = 0, Size = 0;
    std::wstring Text;
  };
  const TTextRecord& LastText() const { return lastText_; }

 private:
  int width_;
  int height_;
  double charWidthPerPoint_;
  double lineHeightPerPoint_;
  std::vector<std::uint32_t> pixels_;
  std::uint32_t brushColor_ = 0xFFFFFF;
  std::uint32_t fontColor_ = 0;
  int fontSize_ = 8;
  const TIconFont* selectedFont_ = nullptr;
  TTextRecord lastText_;
};
