// Asset pack: whether a directory holds a built pack, checked before a host starts so that a
// wrong --assets (or MB_ASSETS in the tests) gives one clear message instead of a miss per file.
#pragma once

#include <string>

// True when dir is a directory with the pack's "scenes" folder in it.
bool isAssetPack(const std::string& dir);
// "no asset pack at DIR: build it with ...".
std::string noAssetPackMessage(const std::string& dir);
