#include <gtest/gtest.h>

#include "ui/uPlacement.h"

namespace {

const TScreenRect kFullHd{0, 0, 1920, 1080};

TEST(PlaceWindowPosition, FirstLaunchCentresOnThePrimaryScreen) {
  const TScreenPoint p = PlaceWindowPosition({3, 4}, 250, 105, true, 1920, 1080, kFullHd);
  EXPECT_EQ(p.X, 835);
  EXPECT_EQ(p.Y, 487);
}

TEST(PlaceWindowPosition, KeepsTheMoveHandleOnTheVirtualDesktop) {
  struct Case {
    TScreenPoint stored;
    TScreenRect desktop;
    TScreenPoint expected;
  };
  const Case cases[] = {
      {{-5000, 10}, kFullHd, {0, 10}},
      {{5000, 10}, kFullHd, {1900, 10}},
      {{10, 5000}, kFullHd, {10, 1060}},
      {{10, -5000}, kFullHd, {10, 0}},
      {{1899, 1059}, kFullHd, {1899, 1059}},
      // A second monitor left of the primary one: negative positions are fine there.
      {{-1000, 100}, {-1280, 0, 3200, 1080}, {-1000, 100}},
      {{-5000, 100}, {-1280, 0, 3200, 1080}, {-1280, 100}},
      // A desktop smaller than the handle: the upper bound is applied last and wins.
      {{5, 5}, {0, 0, 10, 10}, {-10, -10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stored.X << "," << c.stored.Y);
    const TScreenPoint p = PlaceWindowPosition(c.stored, 250, 105, false, 1920, 1080, c.desktop);
    EXPECT_EQ(p.X, c.expected.X);
    EXPECT_EQ(p.Y, c.expected.Y);
  }
}

TEST(PlaceWindowPosition, FirstLaunchCentreIsBoundedToo) {
  // A window wider than the screen centres to a negative left, which the bound lifts.
  const TScreenPoint p = PlaceWindowPosition({0, 0}, 2000, 105, true, 1920, 1080, kFullHd);
  EXPECT_EQ(p.X, 0);  // (1920 - 2000) / 2 = -40, truncated toward zero, then bounded
}

TEST(PresetPosition, CornersAndCentreOfTheWorkAreaItself) {
  struct Case {
    const char* name;
    TScreenRect work;
    TLocationPreset preset;
    TScreenPoint expected;
  };
  const TScreenRect bottomBar{0, 0, 1920, 1040};
  const TScreenRect leftBar{60, 0, 1860, 1080};
  const TScreenRect topBar{0, 40, 1920, 1040};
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TScreenPoint p = PresetPosition(c.preset, 250, 105, c.work);
    EXPECT_EQ(p.X, c.expected.X);
    EXPECT_EQ(p.Y, c.expected.Y);
  }
}

}  // namespace
