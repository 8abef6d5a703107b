#include "stations/dress_up.h"

namespace {

const WardrobeLook kDressUp{
    6,
    "DressUp.csb",
    "DressUpGirl.csb",
    "DressUpButtonBg.csb",
    "sounds/dressUpstart.mp3",
    "sounds/DressUpSelection/",
    "sounds/DressUpApply/",
    {97.27f, 367.62f},
    {{
        {"DressUp/Appleditem1/",
         {"MainBone", "upperDressBone", "upperDress"},
         "dance1",
         ExtraChange{{"MainBone", "upperDressBone", "frakBone", "upperDress1"},
                     "DressUp/DressDown/"},
         std::nullopt},
        {"DressUp/Appleditem2/",
         {"MainBone", "faceBone", "earring"},
         "dance2",
         std::nullopt,
         std::nullopt},
        {"DressUp/Appleditem3/",
         {"MainBone", "rightLegBone", "rightLegBone1", "rightFootBone", "rightShoes"},
         "dance3",
         ExtraChange{{"MainBone", "leftLegBone", "leftLegBone1", "leftfootBone", "leftShoes"},
                     "DressUp/leftShoes/"},
         std::nullopt},
        {"DressUp/Appleditem4/",
         {"MainBone", "faceBone", "HairBone", "hairBand"},
         "dance4",
         std::nullopt,
         std::nullopt},
        {"DressUp/Appleditem5/",
         {"MainBone", "upperDressBone", "Neckle"},
         "dance1",
         std::nullopt,
         std::nullopt},
    }},
};

}  // namespace

GamePlayScenceDressUp::GamePlayScenceDressUp() : WardrobeStation(kDressUp) {}

engine::Scene* GamePlayScenceDressUp::createScene() {
  return createStationScene<GamePlayScenceDressUp>();
}

GamePlayScenceDressUp* GamePlayScenceDressUp::create(engine::PhysicsWorld* world) {
  return createInitialised<GamePlayScenceDressUp>(world);
}
