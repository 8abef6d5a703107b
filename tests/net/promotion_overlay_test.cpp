// The main menu's promotion overlay in each setting of the rules document's two switches, the
// game run from its start against the local promotion server so that every picture is on disk:
// which of the promotion picture and the privacy modal comes in with the rules answer, and what a
// tap on the promotion picture then does.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "net/local_promo_server.h"
#include "support/headless_test.h"
#include "vocabulary/settings_keys.h"

using namespace engine;

namespace {

// The main menu comes 7.2 s after the launch; its rules answer, the 0.1 s pause and the
// animation that follows are over a little later.
constexpr double kMenuSettled = 8;
constexpr const char* kPromotedApp = "market://details?id=net.quorvane.dressparty";

struct SwitchCase {
  const char* switches;  // first,second as the server writes them
  bool promotionComesIn;
  bool privacyModalComesIn;
  friend void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.switches; }
};

class PromotionOverlayTest : public HeadlessTest, public ::testing::WithParamInterface<SwitchCase> {
 protected:
  Node* node(const std::string& path) const { return host().findNode(path); }
};

TEST_P(PromotionOverlayTest, TheSwitchesChooseWhatComesInAndOnlyAShownPictureOpensItsApp) {
  const SwitchCase& c = GetParam();
  LocalPromoServer server({"--switches", c.switches});
  HeadlessHost& game = startHost([] { return std::make_unique<AppDelegate>(); }, server.address());
  game.advanceSeconds(kMenuSettled);
  ASSERT_EQ(mainLayerClassName(Director::instance().getRunningScene()), "MainMenu");
  ASSERT_TRUE(SettingsStore::shared().getBool(keys::kDownloadAdImageComplete));

  Node* promotion = node("@ad");
  ASSERT_NE(promotion, nullptr);
  EXPECT_EQ(promotion->isVisible() && promotion->getOpacity() == 255, c.promotionComesIn);
  const Rect screen(0, 0, 960, 640);
  EXPECT_EQ(screen.containsPoint(centreOnScreen(node("@modal"))), c.privacyModalComesIn);

  game.tap(centreOnScreen(promotion));
  game.advanceSeconds(0.6);
  EXPECT_EQ(game.openedUrls(), c.promotionComesIn ? std::vector<std::string>{kPromotedApp}
                                                  : std::vector<std::string>{});
  EXPECT_EQ(mainLayerClassName(Director::instance().getRunningScene()), "MainMenu");
}

INSTANTIATE_TEST_SUITE_P(Switches, PromotionOverlayTest,
                         ::testing::Values(SwitchCase{"off,off", true, false},
                                           SwitchCase{"off,on", false, true},
                                           SwitchCase{"on,off", true, false},
                                           SwitchCase{"on,on", false, false}),
                         [](const ::testing::TestParamInfo<SwitchCase>& info) {
                           std::string name = info.param.switches;
                           name[name.find(',')] = '_';
                           return name;
                         });

}  // namespace
