// loadBanner: the bottom of every screen's base chain. Fits a screen to the banner the phone
// side shows at the top: squeezes the layer vertically once the banner's height is known, and
// asks for a banner while it is not.
#pragma once

#include "engine/core/object.h"
#include "engine/core/value.h"
#include "engine/scene/layer.h"

class loadBanner : public engine::Layer {
 public:
  loadBanner();
  ~loadBanner() override;

  // With the banner height known: shows the banner and squeezes the layer under it. Otherwise,
  // when banners are allowed, asks for one.
  void setSceneScale(engine::Layer* layer);
  // Asks the phone side for a banner and registers for its reply.
  void setScale();
  // Squeezes the layer if the banner height is known, otherwise asks for a banner.
  void loadBannerAd(engine::Layer* layer);
  // Undoes the squeeze.
  void stretchBack(engine::Layer* layer);
  // The registered name of the banner-height report; the bridge handles the report itself.
  void returnFromBanner(engine::Node* sender, void* data);

 protected:
  // The parameter object every advertisement request carries: {"bundleid": "loadADMob"}.
  static engine::Dictionary* adRequestParams();

  // The layer the banner reply is registered for; empty at construction.
  engine::WeakRef<engine::Layer> bannerLayer_;
};
