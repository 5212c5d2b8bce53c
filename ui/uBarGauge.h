#pragma once
// The widget's vertical load bar as a model free of the platform: a whole value 0..100,
// its colours, how many pixel rows the fill takes and the text printed over it. The GDI
// drawing is in uBarGauge_win.h.

#include <cstdint>
#include <string>

#include "ui/uContrast.h"

class TBarGauge {
 public:
  static constexpr int kMin = 0;
  static constexpr int kMax = 100;
  // Below this contrast with what it lies on, a straddling value gets a halo.
  static constexpr double kValueMinContrast = 3.0;

  // Values outside 0..100 are kept at the limits.
  void SetValue(int value);
  int Value() const { return value_; }
  // The value for a load in per cent: rounded to the nearest integer, halves to the even
  // neighbour, then limited to 0..100.
  static int ValueForLoad(double load);

  // Colours are 0x00BBGGRR.
  void SetBackColor(std::int32_t color) { backColor_ = color; }  // BackgroundColor
  void SetForeColor(std::int32_t color) { foreColor_ = color; }  // BarColor
  void SetTextColor(std::int32_t color) { textColor_ = color; }  // TextColor: value over the background
  std::int32_t BackColor() const { return backColor_; }
  std::int32_t ForeColor() const { return foreColor_; }
  std::int32_t TextColor() const { return textColor_; }

  // Colour of the value text where it lies over the bar: near-white or black, whichever
  // contrasts more with the bar colour, and never exactly the background colour, which is
  // usually the window's colour key (text in it would be cut out of the bar).
  std::int32_t TextOnBarColor() const {
    return static_cast<std::int32_t>(TextColorOn(static_cast<std::uint32_t>(foreColor_), static_cast<std::uint32_t>(backColor_)));
  }

  // The inks of the value text whose rows are [textTop, textBottom) when the fill starts
  // at row `fillTop` (rows grow downwards). Over the background the text colour, over the
  // bar the contrast colour above. A value that straddles the fill's top takes one colour,
  // that of the part holding more of its rows (the background's on a tie), and a halo in
  // its contrast colour where that colour would not read on the other part.
  struct TValueInk {
    std::uint32_t OverBack;
    std::uint32_t OverBar;
    bool Halo;
    std::uint32_t HaloColor;
  };
  TValueInk ValueInk(int textTop, int textBottom, int fillTop) const;

  // Pixel rows of the fill, counted from the bottom of a bar `height` rows high:
  // height x value / 100, rounded to nearest.
  int FillRows(int height) const;
  // "37%".
  std::wstring Text() const;

 private:
  int value_ = 0;
  std::int32_t backColor_ = 0x00FFFFFF;
  std::int32_t foreColor_ = 0x00800000;
  std::int32_t textColor_ = 0x00000000;
};
