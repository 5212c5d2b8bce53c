#pragma once
// The portable points and rectangles (base/uGeometry.h) as the system's RECT and POINT.

#include <windows.h>

#include "base/uGeometry.h"

inline RECT ToRECT(const TRect& r) { return {r.Left, r.Top, r.Right(), r.Bottom()}; }
inline TRect FromRECT(const RECT& r) { return TRect::FromEdges(r.left, r.top, r.right, r.bottom); }
inline POINT ToPOINT(TPoint p) { return {p.X, p.Y}; }
