#pragma once
// The tray's pre-drawn icon lists: every picture is drawn once into an image list with
// GDI (drawing rules in uDrawnIcons.h), after which a sample only copies one out.

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "base/WinHandles_win.h"
#include "ui/uDrawnIcons.h"

// The icon lists' plain exception ("Icon list not initialized", "Icon list order
// mismatched").
class EDrawnIconList : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A Width x Height 32-bit DIB section in a memory DC, drawn on through TIconSurface.
class TGdiIconSurface : public TIconSurface {
 public:
  TGdiIconSurface(int width, int height);
  ~TGdiIconSurface() override;
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void FillRect(int left, int top, int right, int bottom, std::uint32_t color) override;
  void SelectFont(const TIconFont* font) override;
  void SetFontSize(int points) override;
  void SetFontColor(std::uint32_t color) override;
  TTextExtent TextExtent(std::wstring_view text) override;
  void DrawText(int x, int y, std::wstring_view text) override;

  HBITMAP Bitmap() const { return canvas_ ? canvas_.Bitmap() : drawn_.get(); }
  // Takes the bitmap out of the memory DC (after GdiFlush), as an image list needs it;
  // no drawing afterwards.
  void DeselectBitmap();
  // 0x00BBGGRR of a pixel, row 0 at the top (after GdiFlush).
  std::uint32_t Pixel(int x, int y) const;

 private:
  void RealizeFont();

  int width_;
  int height_;
  TMemoryCanvas canvas_;
  UniqueBitmap drawn_;  // the bitmap once it left the canvas
  std::uint32_t* bits_ = nullptr;
  LOGFONTW logFont_{};
  int fontSize_ = 8;
  UniqueFont font_;
  HGDIOBJ oldFont_ = nullptr;
};

// Base of both lists: builds Images for a size from the list's drawing rules and hands
// out icons.
class TDrawnIconList {
 public:
  static constexpr COLORREF kMaskColor = TIconDrawing::kMaskColor;
  static constexpr COLORREF kBackgroundColor = TIconDrawing::kBackgroundColor;

  virtual ~TDrawnIconList() = default;
  TDrawnIconList(const TDrawnIconList&) = delete;
  TDrawnIconList& operator=(const TDrawnIconList&) = delete;

  int IconCount() const { return Drawing().IconCount(width_, height_); }
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Initialized() const { return initialized_; }

  // Clears, sets the size and draws all IconCount icons; raises EDrawnIconList when the
  // image list puts an icon at another position than its index.
  void Build(int width, int height);
  void BuildForSize(POINT size) { Build(size.x, size.y); }
  void Clear();
  // Replaces the icon in `icon` by a new handle for entry `index`; the previous handle is
  // freed, so taking one per sample does not grow. Raises "Icon list not initialized"
  // before Build has completed. An index outside the list leaves `icon` empty.
  void GetIcon(int index, UniqueIcon& icon) const;
  // The list's own icon for entry `index`, made at its first use and kept until the next
  // Build or Clear: a picture shown again costs no new handle. Null for an index outside
  // the list; raises "Icon list not initialized" before Build has completed.
  HICON Icon(int index) const;
  HIMAGELIST Images() const { return images_.get(); }
  // Changes at every Build and Clear: an icon taken before belongs to an older picture set.
  unsigned Generation() const { return generation_; }

 protected:
  TDrawnIconList() = default;
  virtual TIconDrawing& Drawing() = 0;
  virtual const TIconDrawing& Drawing() const = 0;

 private:
  bool initialized_ = false;
  unsigned generation_ = 0;
  UniqueImageList images_;
  mutable std::vector<UniqueIcon> icons_;  // by index, made on first use
  int width_ = 0;
  int height_ = 0;
};

// 101 icons with the numbers 0 to 100.
class TPercentageIconList : public TDrawnIconList {
 public:
  // The font to draw with, e.g. the system's menu font; takes effect at the next Build.
  void SetFont(const LOGFONTW& font);
  const TPercentageIconDrawing& Rules() const { return drawing_; }

 protected:
  TIconDrawing& Drawing() override { return drawing_; }
  const TIconDrawing& Drawing() const override { return drawing_; }

 private:
  TPercentageIconDrawing drawing_;
};

// Height + 1 icons with a green/orange/red bar.
class TColorBarIconList : public TDrawnIconList {
 protected:
  TIconDrawing& Drawing() override { return drawing_; }
  const TIconDrawing& Drawing() const override { return drawing_; }

 private:
  TColorBarIconDrawing drawing_;
};

// The system's small icon size (SM_CXSMICON, SM_CYSMICON), the size the lists are built for.
POINT SmallIconSize();
// The system's menu font, the font of the percentage icons.
LOGFONTW MenuFont();
