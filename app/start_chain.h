// The screen the first-start scene leads to: the furthest screen of the start chain.
#pragma once

#include "engine/scene/scene.h"

engine::Scene* createSceneAfterPolicy();
