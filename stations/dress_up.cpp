/*
 * Supplies the wardrobe station's data, a look table and a station record, and hands the table to
 * the shared wardrobe base, which gets no other code from here.
 */
#include "stations/dress_up.h"

namespace {

// Each row pairs a picture folder with the bone path of the node it dresses; rows one and three
// add a second path and folder, so one choice changes both parts.
const WardrobeLook kDressUp{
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
                     "DressUp/DressDown/"}},
        {"DressUp/Appleditem2/", {"MainBone", "faceBone", "earring"}, "dance2"},
        {"DressUp/Appleditem3/",
         {"MainBone", "rightLegBone", "rightLegBone1", "rightFootBone", "rightShoes"},
         "dance3",
         ExtraChange{{"MainBone", "leftLegBone", "leftLegBone1", "leftfootBone", "leftShoes"},
                     "DressUp/leftShoes/"}},
        {"DressUp/Appleditem4/", {"MainBone", "faceBone", "HairBone", "hairBand"}, "dance4"},
        {"DressUp/Appleditem5/", {"MainBone", "upperDressBone", "Neckle"}, "dance1"},
    }},
};

}  // namespace

// The 7 matches the number in the eating station's record.
const StationRecord kDressUpRecord{
    .number = 6,
    .createScene = &GamePlayScenceDressUp::createScene,
    .sceneFile = "DressUp.csb",
    .girlFile = "DressUpGirl.csb",
    .girlTimelines = 2,
    .buttons = wardrobeButtonRow(),
    .exitMenuZ = 1,
    .homePointer = 6,
    .next = 7,
};

// The table has static storage, so it outlives every scene built from it.
GamePlayScenceDressUp::GamePlayScenceDressUp() : Station(kDressUp) {}
