// The screen the first-start scene leads to: the splash, which leads on to the main menu.
#pragma once

#include "engine/scene/scene.h"

engine::Scene* createSceneAfterPolicy();
