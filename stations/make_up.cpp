/*
 * Describes the make-up table purely as data: kMakeUp pairs picture folders with the bone paths
 * they change and a reaction animation, kMakeUpRecord describes the station's frame, and the
 * constructor hands kMakeUp to the base class, adding no behaviour of its own.
 */
#include "stations/make_up.h"

namespace {

// Only the third row fills the last two fields: a second bone path with its own folder, and a
// position.
const WardrobeLook kMakeUp{
    "MakeUpButtonBg.csb",
    "sounds/MakeUpstart.mp3",
    "sounds/MakeUpselection/",
    "sounds/MakeUpExp/",
    {97.27f, 391.62f},
    {{
        {"makeUp/Appleditem1/", {"MainBone", "BodyBone", "faceBone", "item0"}, "MakeupAni0"},
        {"makeUp/Appleditem2/", {"MainBone", "BodyBone", "faceBone", "item1"}, "MakeupAni1"},
        {"makeUp/Appleditem3/",
         {"MainBone", "BodyBone", "faceBone", "lipBone", "lip1"},
         "MakeupAni2",
         ExtraChange{{"MainBone", "BodyBone", "faceBone", "lipBone", "lip2"}, "makeUp/secondlip/"},
         engine::Vec2{67.67f, -0.31f}},
        {"makeUp/Appleditem4/",
         {"MainBone", "BodyBone", "faceBone", "lenBone", "len"},
         "MakeupAni0"},
        {"makeUp/Appleditem5/",
         {"MainBone", "BodyBone", "faceBone", "eyelashesBack"},
         "MakeupAni0"},
    }},
};

}  // namespace

const StationRecord kMakeUpRecord{
    .number = 5,
    .createScene = &GamePlayScenceMakeUp::createScene,
    .sceneFile = "MakeUp.csb",
    .girlFile = "MakeUpGirl.csb",
    .girlTimelines = 2,
    .buttons = wardrobeButtonRow(),
    .exitMenuZ = 1,
    .homePointer = 5,
    .next = 6,
};

GamePlayScenceMakeUp::GamePlayScenceMakeUp() : Station(kMakeUp) {}
