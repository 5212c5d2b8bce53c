#include "base/uBoldFont_win.h"

#include "base/uTextInk_win.h"

namespace {

// Scalable faces of the dialog face's look, in order of preference.
constexpr const wchar_t* kScalableFaces[] = {L"Microsoft Sans Serif", L"Tahoma"};

// The pixels of ink of a short text in `font`. A face without a bold of its own may be
// reported bold (the weight asked for) and yet be drawn with the regular strokes: the
// ink tells.
int InkOf(HFONT font) {
  constexpr int kWidth = 160, kHeight = 64;
  const TMemoryCanvas canvas = TextInk(font, L"Load", kWidth, kHeight);
  int ink = 0;
  if (canvas)
    for (int i = 0; i < kWidth * kHeight; ++i) ink += IsInk(canvas, i);
  return ink;
}

UniqueFont WithWeight(LOGFONTW lf, LONG weight, const wchar_t* face = nullptr) {
  lf.lfWeight = weight;
  if (face) ::lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
  return UniqueFont(::CreateFontIndirectW(&lf));
}

// Whether `bold` is drawn with heavier strokes than the regular weight of its face.
bool LooksBold(const LOGFONTW& lf, HFONT bold, const wchar_t* face = nullptr) {
  UniqueFont regular = WithWeight(lf, FW_NORMAL, face);
  return regular && InkOf(bold) > InkOf(regular.get()) * 11 / 10;
}

}  // namespace

UniqueFont MakeBoldLike(HFONT font) {
  LOGFONTW lf{};
  if (!font || !::GetObjectW(font, sizeof lf, &lf))
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  UniqueFont bold = WithWeight(lf, FW_BOLD);
  if (bold && LooksBold(lf, bold.get())) return bold;
  for (const wchar_t* face : kScalableFaces) {
    UniqueFont scalable = WithWeight(lf, FW_BOLD, face);
    if (scalable && LooksBold(lf, scalable.get(), face)) return scalable;
  }
  return bold;  // the mapper's best: of the dialog's face, at its weight
}
