#pragma once
// The bold of a window's font, at the font's own size.

#include <windows.h>

#include "base/WinHandles_win.h"

// A bold font of `font`'s face and height. A bitmap face has its bold in a few sizes only
// (at 150 % and more the mapper hands back the regular weight): there a scalable face of
// the same look is taken, as the widget's readouts do. Null when no font can be made.
UniqueFont MakeBoldLike(HFONT font);
