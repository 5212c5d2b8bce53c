#include "ui/uPlacement.h"

#include <algorithm>
#include <limits>

namespace {

std::int64_t Right(const TRect& r) { return std::int64_t{r.Left} + r.Width; }
std::int64_t Bottom(const TRect& r) { return std::int64_t{r.Top} + r.Height; }

// The area two rectangles share; 0 when they do not meet.
std::int64_t Overlap(const TRect& a, const TRect& b) {
  const std::int64_t w = std::min(Right(a), Right(b)) - std::max<std::int64_t>(a.Left, b.Left);
  const std::int64_t h = std::min(Bottom(a), Bottom(b)) - std::max<std::int64_t>(a.Top, b.Top);
  return w > 0 && h > 0 ? w * h : 0;
}

// The square of the shortest distance between two rectangles; 0 when they touch.
std::int64_t GapSquared(const TRect& a, const TRect& b) {
  const std::int64_t dx = std::max<std::int64_t>({0, b.Left - Right(a), a.Left - Right(b)});
  const std::int64_t dy = std::max<std::int64_t>({0, b.Top - Bottom(a), a.Top - Bottom(b)});
  return dx * dx + dy * dy;
}

// The rectangle among `rects` that holds most of `window`, else the nearest; first wins ties.
template <class RectOf>
std::size_t Nearest(const TRect& window, const std::vector<TMonitor>& monitors, RectOf rectOf) {
  std::size_t best = 0;
  std::int64_t bestOverlap = -1;
  std::int64_t bestGap = std::numeric_limits<std::int64_t>::max();
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    const TRect& r = rectOf(monitors[i]);
    const std::int64_t overlap = Overlap(window, r);
    const std::int64_t gap = overlap > 0 ? 0 : GapSquared(window, r);
    if (overlap > bestOverlap || (overlap == 0 && bestOverlap == 0 && gap < bestGap)) {
      best = i;
      bestOverlap = overlap;
      bestGap = gap;
    }
  }
  return best;
}

// Moves a span [v, v + size) into [low, low + room) as little as possible; when it does
// not fit, its start goes to `low`.
std::int32_t FitSpan(std::int32_t v, std::int32_t size, std::int32_t low, std::int32_t room) {
  if (size >= room) return low;
  return std::clamp(v, low, low + room - size);
}

bool Inside(const TRect& inner, const TRect& outer) {
  return inner.Left >= outer.Left && inner.Top >= outer.Top && Right(inner) <= Right(outer) &&
         Bottom(inner) <= Bottom(outer);
}

}  // namespace

std::size_t MonitorOfRect(const TRect& window, const std::vector<TMonitor>& monitors) {
  return Nearest(window, monitors, [](const TMonitor& m) -> const TRect& { return m.Bounds; });
}

TPoint KeepOnMonitors(const TRect& window, const std::vector<TMonitor>& monitors) {
  const TPoint here{window.Left, window.Top};
  if (monitors.empty()) return here;
  // A window of no size still counts as a pixel, so that it has somewhere to be.
  const TRect w{window.Left, window.Top, std::max(window.Width, 1), std::max(window.Height, 1)};
  const std::int64_t area = std::int64_t{w.Width} * w.Height;
  for (const TMonitor& m : monitors)
    if (2 * Overlap(w, m.WorkArea) >= area) return here;
  const TRect& work =
      monitors[Nearest(w, monitors, [](const TMonitor& m) -> const TRect& { return m.WorkArea; })].WorkArea;
  return {FitSpan(w.Left, w.Width, work.Left, work.Width), FitSpan(w.Top, w.Height, work.Top, work.Height)};
}

TPoint PlaceWindowPosition(TPoint stored, std::int32_t width, std::int32_t height,
                                 bool firstLaunch, const std::vector<TMonitor>& monitors) {
  TPoint p = stored;
  if (firstLaunch && !monitors.empty()) {
    const auto primary = std::find_if(monitors.begin(), monitors.end(), [](const TMonitor& m) { return m.Primary; });
    const TRect& screen = (primary != monitors.end() ? *primary : monitors.front()).Bounds;
    // C++ division truncates toward zero, as the centring wants.
    p.X = screen.Left + (screen.Width - width) / 2;
    p.Y = screen.Top + (screen.Height - height) / 2;
  }
  return KeepOnMonitors({p.X, p.Y, width, height}, monitors);
}

TPoint PresetPosition(TLocationPreset preset, std::int32_t width, std::int32_t height,
                            const TRect& workArea) {
  const std::int32_t left = workArea.Left;
  const std::int32_t top = workArea.Top;
  const std::int32_t right = workArea.Left + workArea.Width - width;
  const std::int32_t bottom = workArea.Top + workArea.Height - height;
  switch (preset) {
    case TLocationPreset::TopLeft: return {left, top};
    case TLocationPreset::TopRight: return {right, top};
    case TLocationPreset::BottomLeft: return {left, bottom};
    case TLocationPreset::BottomRight: return {right, bottom};
    case TLocationPreset::Center:
      return {workArea.Left + (workArea.Width - width) / 2, workArea.Top + (workArea.Height - height) / 2};
  }
  return {left, top};
}

TPoint SideWindowPosition(const TRect& widget, std::int32_t width, std::int32_t height,
                                const TRect& workArea) {
  const TPoint centre{workArea.Left + (workArea.Width - width) / 2,
                            workArea.Top + (workArea.Height - height) / 2};
  if (Overlap({centre.X, centre.Y, width, height}, widget) == 0) return centre;
  const std::int32_t g = kSideWindowGap;
  const TPoint beside[] = {
      {widget.Left + widget.Width + g, centre.Y},  // right
      {widget.Left - g - width, centre.Y},         // left
      {centre.X, widget.Top + widget.Height + g},  // below
      {centre.X, widget.Top - g - height},         // above
  };
  for (const TPoint& p : beside)
    if (Inside({p.X, p.Y, width, height}, workArea)) return p;
  return centre;
}

TPoint SideWindowPositionAmong(const std::vector<TRect>& shown, std::int32_t width,
                                     std::int32_t height, const TRect& workArea) {
  const TPoint centre{workArea.Left + (workArea.Width - width) / 2,
                            workArea.Top + (workArea.Height - height) / 2};
  std::vector<TPoint> places{centre};
  const std::int32_t g = kSideWindowGap;
  for (const TRect& r : shown) {
    if (r.Width <= 0 || r.Height <= 0) continue;
    places.push_back({r.Left + r.Width + g, centre.Y});
    places.push_back({r.Left - g - width, centre.Y});
    places.push_back({centre.X, r.Top + r.Height + g});
    places.push_back({centre.X, r.Top - g - height});
  }
  const auto covered = [&](const TPoint& p) {
    std::int64_t area = 0;
    for (const TRect& r : shown) area += Overlap({p.X, p.Y, width, height}, r);
    return area;
  };
  for (const TPoint& p : places)
    if (Inside({p.X, p.Y, width, height}, workArea) && covered(p) == 0) return p;
  // No free place: each moved into the work area, the one that covers least.
  const auto into = [&](TPoint p) {
    p.X = std::max(workArea.Left, std::min(p.X, workArea.Left + workArea.Width - width));
    p.Y = std::max(workArea.Top, std::min(p.Y, workArea.Top + workArea.Height - height));
    return p;
  };
  TPoint best = into(centre);
  std::int64_t least = covered(best);
  for (const TPoint& p : places) {
    const TPoint q = into(p);
    if (const std::int64_t c = covered(q); c < least) {
      least = c;
      best = q;
    }
  }
  return best;
}
