// Every built station, a few seconds in, drawn by the software painter and by the GLES painter
// on an off-screen context: the two frames agree but for edge pixels. The differing pixel
// count and the GLES draw calls of each station's frame are printed as figures.
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>

#include "app/app_delegate.h"
#include "engine/platform/gles_renderer.h"
#include "engine/platform/headless_renderer.h"
#include "stations/station_registry.h"
#include "support/headless_test.h"
#include "support/painter_comparison.h"

using namespace engine;

namespace {

// Past every station's entrance and its first guided step.
constexpr double kSecondsIn = 12;

TEST_F(HeadlessTest, EveryBuiltStationLooksTheSameOnBothPainters) {
  std::string why;
  if (!sharedOffscreenContext(&why)) GTEST_SKIP() << "no EGL context: " << why;
  auto gles = GlesRenderer::create(960, 640, GlesRenderer::Target::OffScreen,
                                   GlesRenderer::Frames::OnDemand);
  ASSERT_NE(gles, nullptr);
  int compared = 0;
  for (int number = kFirstStation; number <= kLastStation; ++number) {
    if (!stationFactory(number)) continue;
    SCOPED_TRACE("station " + std::to_string(number));
    HeadlessHost& game =
        startHost(startingAtStation([] { return std::make_unique<AppDelegate>(); }, number));
    game.advanceSeconds(kSecondsIn);
    auto* software = dynamic_cast<HeadlessRenderer*>(game.renderer());
    ASSERT_NE(software, nullptr);
    const PainterDifference d = comparePainters(*software, *gles);
    std::cout << "[ figure ] station " << number << ": " << d.differing << " of " << d.pixels
              << " pixels differ, " << d.beyondEdges
              << " beyond an edge (largest channel difference " << d.worstChannel << "), "
              << gles->stats().drawCalls << " draw calls\n";
    // Outlines of turned pictures lie up to a texel apart (SDL's software triangles take the
    // nearest texel, GL blends), and piled-up translucent particles add their small differences:
    // a quarter of a percent, where a missing or misplaced picture would show thousands of pixels.
    EXPECT_LE(d.beyondEdges, d.pixels / 400);
    EXPECT_GT(gles->stats().drawCalls, 0);
    ++compared;
  }
  EXPECT_GT(compared, 0) << "no station is built";
  gles.reset();  // while its context is current
}

}  // namespace
