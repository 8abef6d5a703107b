// Banner geometry, shared by the bridge's banner-height report and by fitting a scene to the
// banner: the screen height in device pixels and the vertical scene scale that leaves a band of
// the banner's height free at the top.
#pragma once

// The view's vertical scale factor times the window height in pixels, truncated; 0 without a
// view.
int deviceSceneHeight();

// 1 - bannerHeight / sceneHeight; 1 when the scene height is not positive.
float sceneScaleForBanner(float bannerHeight, int sceneHeight);
