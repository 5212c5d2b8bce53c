// The bold of a dialog's font stays bold at every scale: a bitmap face has its bold in a
// few sizes only.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "base/uBoldFont_win.h"
#include "base/uTextInk_win.h"

namespace {

TEXTMETRICW MetricsOf(HFONT font) {
  UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
  SelectScope selected(dc.get(), font);
  TEXTMETRICW tm{};
  ::GetTextMetricsW(dc.get(), &tm);
  return tm;
}

// The widest stroke of "l" in `font`: pixels of ink in the fullest row of its cell.
int StrokeWidth(HFONT font) {
  constexpr int kSide = 64;
  const TMemoryCanvas canvas = TextInk(font, L"l", kSide, kSide);
  int widest = 0;
  for (int y = 0; y < kSide; ++y) {
    int row = 0;
    for (int x = 0; x < kSide; ++x) row += IsInk(canvas, y * kSide + x);
    widest = std::max(widest, row);
  }
  return widest;
}

TEST(BoldFont, StaysBoldAndKeepsItsHeightAtEveryScale) {
  // The dialogs' 8-point face at 96, 120, 144 and 192 DPI.
  for (const wchar_t* face : {L"MS Sans Serif", L"MS Shell Dlg"}) {
    for (const int height : {11, 13, 16, 21}) {
      LOGFONTW lf{};
      lf.lfHeight = -height;
      lf.lfWeight = FW_NORMAL;
      lf.lfCharSet = DEFAULT_CHARSET;
      ::lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
      UniqueFont regular(::CreateFontIndirectW(&lf));
      ASSERT_TRUE(regular);
      UniqueFont bold = MakeBoldLike(regular.get());
      ASSERT_TRUE(bold);
      const TEXTMETRICW r = MetricsOf(regular.get());
      const TEXTMETRICW b = MetricsOf(bold.get());
      SCOPED_TRACE(testing::Message() << (::lstrcmpW(face, L"MS Sans Serif") == 0 ? "MS Sans Serif" : "MS Shell Dlg") << ", height "
                                      << height);
      EXPECT_GT(StrokeWidth(bold.get()), StrokeWidth(regular.get()));
      EXPECT_NEAR(b.tmHeight - b.tmInternalLeading, r.tmHeight - r.tmInternalLeading, 2);
    }
  }
}

}  // namespace
