// exitMenu: the exit confirmation every station and the snapshot scene put over themselves. The
// back key opens the dialog (ExitDialog) and closes it; "yes" ends the game, "no" and the store
// buttons close it. While it is open the banner is hidden, it takes every touch and it holds the
// scene's touch lock (nothing under it opens the lock until 0.5 s after it closes).
// Building it asks the promotion downloader for what is still missing and fits the host to the
// banner.
#pragma once

#include "engine/core/object.h"
#include "engine/input/event_listener.h"
#include "engine/platform/http_client.h"
#include "scenes/animations.h"
#include "scenes/exit_dialog.h"
#include "scenes/music.h"
#include "scenes/overlay_listeners.h"

namespace engine {
class Layer;
class Menu;
}  // namespace engine

class exitMenu : public Animations, public Music {
 public:
  // What the menu's first 3 s do to the host's touches: lock them (a station, whose intro runs
  // then) or leave them open (the station map, whose buttons answer from the moment it is
  // built). Either way the dialog's own buttons wait them out.
  enum class FirstSeconds { LockHost, LeaveHostOpen };

  static exitMenu* createExitMenu(engine::Menu* menu, engine::Layer* layer,
                                  FirstSeconds firstSeconds = FirstSeconds::LockHost);
  static exitMenu* create(engine::Menu* menu, engine::Layer* layer,
                          FirstSeconds firstSeconds = FirstSeconds::LockHost);

  using Animations::init;
  virtual bool init(engine::Menu* menu, engine::Layer* layer);
  bool init(engine::Menu* menu, engine::Layer* layer, FirstSeconds firstSeconds);

  void loadDefault();
  void onHttpRequestCompleted(const engine::HttpResponse& response);

  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

  bool isOpen() const { return open_; }

 private:
  void listenForKeys();
  void open();
  void close();
  // The banner back over the host, unless the main menu was shown or a loading screen is up.
  void fitHost();
  void hideBanner();

  engine::WeakRef<engine::Menu> hostMenu_;
  engine::WeakRef<engine::Layer> hostLayer_;
  OverlayListeners listeners_;
  ExitDialog dialog_;
  bool open_ = false;
  bool startGuard_ = true;
  bool onMain_ = false;
  bool onLoading_ = false;
  bool exitOnDisk_ = false;
};
