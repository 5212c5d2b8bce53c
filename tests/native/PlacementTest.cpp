#include <gtest/gtest.h>

#include <algorithm>

#include <vector>

#include "ui/uPlacement.h"

namespace {

// A 1920 by 1080 primary monitor with a 40-pixel taskbar at the bottom.
const TMonitor kPrimary{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96, true};

TMonitor Plain(TRect r, int dpi = 96) { return {r, r, dpi, false}; }

struct PlaceCase {
  const char* name;
  std::vector<TMonitor> monitors;
  TPoint stored;
  TPoint expected;
};

TEST(PlaceWindowPosition, FirstLaunchCentresOnThePrimaryMonitor) {
  // The primary monitor need not be listed first; centring uses its whole rectangle.
  const std::vector<TMonitor> monitors{Plain({-1280, 0, 1280, 1024}), kPrimary};
  const TPoint p = PlaceWindowPosition({3, 4}, 250, 105, true, monitors);
  EXPECT_EQ(p.X, 835);
  EXPECT_EQ(p.Y, 487);
}

TEST(PlaceWindowPosition, AWidgetNotMostlyOnAWorkAreaMovesWhollyIntoTheNearestOne) {
  const TMonitor rightLower = Plain({1920, 0, 1280, 720});        // side by side, lower
  const TMonitor below = Plain({0, 1080, 1280, 1024});            // stacked under the primary
  const TMonitor left = Plain({-1280, -200, 1280, 1024});         // left of it, reaching above
  const PlaceCase cases[] = {
      {"saved far off a single monitor", {kPrimary}, {5000, 5000}, {1670, 935}},
      {"saved far left and above", {kPrimary}, {-5000, -5000}, {0, 0}},
      {"on the taskbar, mostly", {kPrimary}, {300, 1000}, {300, 935}},
      {"in the corner no monitor shows, beside a lower one", {kPrimary, rightLower}, {2500, 900}, {2500, 615}},
      {"right of a stacked lower monitor", {kPrimary, below}, {1500, 1500}, {1030, 1500}},
      {"on a monitor now removed", {kPrimary}, {2000, 100}, {1670, 100}},
      {"left of a monitor at negative coordinates", {kPrimary, left}, {-5000, 100}, {-1280, 100}},
      {"above a monitor at negative coordinates", {kPrimary, left}, {-1000, -900}, {-1000, -200}},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TPoint p = PlaceWindowPosition(c.stored, 250, 105, false, c.monitors);
    EXPECT_EQ(p.X, c.expected.X);
    EXPECT_EQ(p.Y, c.expected.Y);
  }
}

TEST(PlaceWindowPosition, AWidgetMostlyOnSomeWorkAreaStaysWhereItIs) {
  const TMonitor right = Plain({1920, 0, 1280, 1024});
  const TMonitor left = Plain({-1280, -200, 1280, 1024});
  const PlaceCase cases[] = {
      {"wholly on the second monitor", {kPrimary, right}, {2500, 500}, {2500, 500}},
      {"half on each of two monitors", {kPrimary, right}, {1795, 500}, {1795, 500}},
      {"on a monitor at negative coordinates", {kPrimary, left}, {-1000, -150}, {-1000, -150}},
      {"half its height below the last row", {kPrimary}, {300, 987}, {300, 987}},
      {"part of its width off the right edge", {kPrimary}, {1750, 300}, {1750, 300}},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TPoint p = PlaceWindowPosition(c.stored, 250, 105, false, c.monitors);
    EXPECT_EQ(p.X, c.expected.X);
    EXPECT_EQ(p.Y, c.expected.Y);
  }
}

TEST(PlaceWindowPosition, AWidgetLargerThanTheWorkAreaShowsItsTopLeft) {
  const TMonitor small = Plain({0, 0, 800, 600});
  const TPoint p = PlaceWindowPosition({900, 700}, 1000, 700, false, {small});
  EXPECT_EQ(p.X, 0);
  EXPECT_EQ(p.Y, 0);
}

TEST(PlaceWindowPosition, NoMonitorsLeaveTheStoredPosition) {
  const TPoint p = PlaceWindowPosition({5000, -5000}, 250, 105, false, {});
  EXPECT_EQ(p.X, 5000);
  EXPECT_EQ(p.Y, -5000);
}

TEST(MonitorOfRect, TheMonitorHoldingMostOfTheWindowElseTheNearest) {
  const std::vector<TMonitor> monitors{kPrimary, Plain({1920, 0, 1280, 720}), Plain({-1280, 0, 1280, 1024})};
  struct Case {
    TRect window;
    std::size_t expected;
  };
  const Case cases[] = {
      {{100, 100, 250, 105}, 0},   {{2000, 100, 250, 105}, 1}, {{1800, 100, 250, 105}, 1},
      {{-1000, 100, 250, 105}, 2}, {{2500, 900, 250, 105}, 1}, {{-100, 2000, 250, 105}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.window.Left << "," << c.window.Top);
    EXPECT_EQ(MonitorOfRect(c.window, monitors), c.expected);
  }
}

TEST(PresetPosition, CornersAndCentreOfTheWorkAreaItself) {
  struct Case {
    const char* name;
    TRect work;
    TLocationPreset preset;
    TPoint expected;
  };
  const TRect bottomBar{0, 0, 1920, 1040};
  const TRect leftBar{60, 0, 1860, 1080};
  const TRect topBar{0, 40, 1920, 1040};
  const TRect secondLeft{-1280, -200, 1280, 984};  // a monitor left of and above the primary
  const Case cases[] = {
      {"bottom bar, top-left", bottomBar, TLocationPreset::TopLeft, {0, 0}},
      {"bottom bar, top-right", bottomBar, TLocationPreset::TopRight, {1670, 0}},
      {"bottom bar, bottom-left", bottomBar, TLocationPreset::BottomLeft, {0, 935}},
      {"bottom bar, bottom-right", bottomBar, TLocationPreset::BottomRight, {1670, 935}},
      {"bottom bar, centre", bottomBar, TLocationPreset::Center, {835, 467}},
      {"left bar, top-left", leftBar, TLocationPreset::TopLeft, {60, 0}},
      {"left bar, top-right", leftBar, TLocationPreset::TopRight, {1670, 0}},
      {"left bar, bottom-right", leftBar, TLocationPreset::BottomRight, {1670, 975}},
      {"left bar, centre", leftBar, TLocationPreset::Center, {865, 487}},
      {"top bar, top-left", topBar, TLocationPreset::TopLeft, {0, 40}},
      {"top bar, bottom-left", topBar, TLocationPreset::BottomLeft, {0, 975}},
      {"top bar, centre", topBar, TLocationPreset::Center, {835, 507}},
      {"second monitor, top-right", secondLeft, TLocationPreset::TopRight, {-250, -200}},
      {"second monitor, bottom-left", secondLeft, TLocationPreset::BottomLeft, {-1280, 679}},
      {"second monitor, centre", secondLeft, TLocationPreset::Center, {-765, 239}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TPoint p = PresetPosition(c.preset, 250, 105, c.work);
    EXPECT_EQ(p.X, c.expected.X);
    EXPECT_EQ(p.Y, c.expected.Y);
  }
}

TEST(SideWindowPosition, BesideTheWidgetWhenCentringWouldCoverIt) {
  const TRect work{0, 0, 1920, 1040};
  const TRect centredWidget{835, 487, 250, 105};
  struct Case {
    const char* name;
    TRect widget;
    TRect work;
    TPoint size;
    TPoint expected;
  };
  const Case cases[] = {
      {"covering a centred widget", centredWidget, work, {338, 459}, {1093, 290}},
      {"widget away from the centre", {0, 0, 250, 105}, work, {338, 459}, {791, 290}},
      {"widget hidden", {}, work, {338, 459}, {791, 290}},
      {"no room right, room left", {1200, 400, 250, 105}, {600, 0, 1000, 1040}, {338, 459}, {854, 290}},
      {"room only below", {200, 350, 300, 105}, {0, 0, 700, 1000}, {300, 400}, {200, 463}},
      {"room only above", {200, 500, 300, 105}, {0, 0, 700, 1000}, {300, 400}, {200, 92}},
      {"room nowhere", {275, 247, 250, 105}, {0, 0, 800, 600}, {338, 459}, {231, 70}},
      {"a work area at negative coordinates", {-765, 439, 250, 105}, {-1280, 0, 1280, 984}, {338, 459},
       {-507, 262}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TPoint p = SideWindowPosition(c.widget, c.size.X, c.size.Y, c.work);
    EXPECT_EQ(p.X, c.expected.X);
    EXPECT_EQ(p.Y, c.expected.Y);
  }
}

// A second side window opens beside the first and the widget, never over them; on a
// small screen with no free place it covers as little as it can, wholly on the screen.
TEST(SideWindowPositionAmong, ASecondWindowCoversNeitherTheWidgetNorTheFirst) {
  const TRect work{0, 0, 1920, 1040};
  const TRect widget{835, 487, 250, 105};
  const TPoint size{338, 459};
  const TPoint first = SideWindowPositionAmong({widget}, size.X, size.Y, work);
  EXPECT_EQ(first.X, 1093);  // as SideWindowPosition: right of the widget
  const TRect settings{first.X, first.Y, size.X, size.Y};
  const TPoint second = SideWindowPositionAmong({widget, settings}, 241, 387, work);
  const TRect statistics{second.X, second.Y, 241, 387};
  for (const TRect& r : {widget, settings}) {
    EXPECT_FALSE(statistics.Left < r.Left + r.Width && r.Left < statistics.Left + statistics.Width &&
                 statistics.Top < r.Top + r.Height && r.Top < statistics.Top + statistics.Height)
        << second.X << "," << second.Y;
  }
  // Nothing shown: centred.
  const TPoint alone = SideWindowPositionAmong({{}, {}}, size.X, size.Y, work);
  EXPECT_EQ(alone.X, 791);
  EXPECT_EQ(alone.Y, 290);
  // 1,280 pixels, the widget in the middle, the CPU window wider than either side: it
  // stays on the screen and covers less of the widget than centred over it would.
  const TRect small{0, 0, 1280, 984};
  const TRect mid{515, 439, 250, 105};
  const TPoint cpu = SideWindowPositionAmong({mid}, 559, 547, small);
  EXPECT_GE(cpu.X, 0);
  EXPECT_LE(cpu.X + 559, 1280);
  EXPECT_GE(cpu.Y, 0);
  EXPECT_LE(cpu.Y + 547, 984);
  // No place is free there (559 > 515 across, 547 > 440 down): most of the widget shows.
  const int across = std::min(cpu.X + 559, mid.Left + mid.Width) - std::max(cpu.X, mid.Left);
  const int down = std::min(cpu.Y + 547, mid.Top + mid.Height) - std::max(cpu.Y, mid.Top);
  EXPECT_LT(std::max(across, 0) * std::max(down, 0), mid.Width * mid.Height / 2) << cpu.X << "," << cpu.Y;
}

}  // namespace
