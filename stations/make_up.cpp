#include "stations/make_up.h"

namespace {

const WardrobeLook kMakeUp{
    5,
    "MakeUp.csb",
    "MakeUpGirl.csb",
    "MakeUpButtonBg.csb",
    "sounds/MakeUpstart.mp3",
    "sounds/MakeUpselection/",
    "sounds/MakeUpExp/",
    {97.27f, 391.62f},
    {{
        {"makeUp/Appleditem1/",
         {"MainBone", "BodyBone", "faceBone", "item0"},
         "MakeupAni0",
         std::nullopt,
         std::nullopt},
        {"makeUp/Appleditem2/",
         {"MainBone", "BodyBone", "faceBone", "item1"},
         "MakeupAni1",
         std::nullopt,
         std::nullopt},
        {"makeUp/Appleditem3/",
         {"MainBone", "BodyBone", "faceBone", "lipBone", "lip1"},
         "MakeupAni2",
         ExtraChange{{"MainBone", "BodyBone", "faceBone", "lipBone", "lip2"}, "makeUp/secondlip/"},
         engine::Vec2{67.67f, -0.31f}},
        {"makeUp/Appleditem4/",
         {"MainBone", "BodyBone", "faceBone", "lenBone", "len"},
         "MakeupAni0",
         std::nullopt,
         std::nullopt},
        {"makeUp/Appleditem5/",
         {"MainBone", "BodyBone", "faceBone", "eyelashesBack"},
         "MakeupAni0",
         std::nullopt,
         std::nullopt},
    }},
};

}  // namespace

GamePlayScenceMakeUp::GamePlayScenceMakeUp() : WardrobeStation(kMakeUp) {}

engine::Scene* GamePlayScenceMakeUp::createScene() {
  return createStationScene<GamePlayScenceMakeUp>();
}

GamePlayScenceMakeUp* GamePlayScenceMakeUp::create(engine::PhysicsWorld* world) {
  return createInitialised<GamePlayScenceMakeUp>(world);
}
