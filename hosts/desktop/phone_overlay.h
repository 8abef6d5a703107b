// Phone overlay: how the desktop window shows the simulated phone's banner (a strip at the top)
// and interstitial (a full-window panel with a close box), drawn over the frame the renderer has
// just made. Not part of captures: the game never sees it.
#pragma once

#include <SDL.h>

#include "hosts/common/simulated_phone.h"

// Draws in window pixels; the renderer's scale and viewport are restored afterwards.
void drawPhoneOverlay(const SimulatedPhone& phone, SDL_Renderer* renderer);
