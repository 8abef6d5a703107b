/*
 * Runs the closing steps that the caller's settings ask for, then builds the next scene and fades
 * to it.
 */
#include "scenes/leave_screen.h"

#include "engine/input/event_dispatcher.h"
#include "engine/platform/settings_store.h"
#include "scenes/animations.h"
#include "scenes/music.h"
#include "scenes/sound_paths.h"
#include "vocabulary/settings_keys.h"

using namespace engine;

void leaveScreen(Animations& screen, Music& sound, const Leaving& leaving,
                 const std::function<Scene*()>& makeNext) {
  if (leaving.lockTouch) screen.disableSceneTouch();
  if (leaving.stopActions) screen.stopAllActions();
  if (leaving.stopEffects) sound.stopAllEffect();
  if (leaving.selectionSound) sound.playEffect(sounds::kSelection);
  // Unconditional, and before makeNext, so listeners that the next scene registers while it is
  // built are not removed.
  EventDispatcher::instance().removeAllEventListeners();
  // Written before makeNext, which may read it.
  if (leaving.pointer) SettingsStore::shared().setInt(keys::kHandPointerPosition, *leaving.pointer);
  if (leaving.music) sound.playbackGroundMusic(leaving.music);
  if (makeNext) screen.runScene(makeNext());
}
