// Phone overlay: how the desktop window shows the simulated phone's banner (a neutral band at the
// top, marked "advertisement") and interstitial (a full-window panel with a close box), drawn
// over the frame the renderer has just made. The headless host's screenshots show the banner
// alone, so a shot taken under an interstitial still shows the game. Not part of captures: the
// game never sees it.
#pragma once

#include <SDL.h>

#include "hosts/common/simulated_phone.h"

// Draws in window pixels; the renderer's scale and viewport are restored afterwards.
void drawPhoneOverlay(const SimulatedPhone& phone, SDL_Renderer* renderer);
// The banner band only, when the banner is shown.
void drawPhoneBanner(const SimulatedPhone& phone, SDL_Renderer* renderer);
