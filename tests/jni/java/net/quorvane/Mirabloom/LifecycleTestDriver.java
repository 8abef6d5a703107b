// Test-only natives that look into the game run by the lifecycle entries.
package net.quorvane.Mirabloom;

final class LifecycleTestDriver {
  // Class name of the running scene's main layer.
  static native String runningLayer();

  static native boolean inTransition();

  static native long totalFrames();

  static native boolean settingBool(String key, boolean fallback);

  static native int settingInt(String key, int fallback);

  // Centre of the shown sound button in surface pixels, or null.
  static native float[] soundButtonOnSurface();

  // Centre of the node at a play script's path ("@text/yes") in surface pixels, or null.
  static native float[] nodeOnSurface(String path);

  // Sends a message without parameters to the phone side, as the game does.
  static native void sendToPhone(String name);

  // Asks the game's URL opener to open the link.
  static native boolean openUrl(String url);

  // Installs listeners that count back-key presses and keep the last tilt.
  static native void listenForKeysAndTilt();

  static native int backKeysHeard();

  static native double[] lastTilt();

  // A GLES 2 context with a pbuffer of that size, current on this thread: null when made, else
  // why EGL offers none.
  static native String makeGlContext(int widthPx, int heightPx);

  static native void loseGlContext();

  static native boolean drawsOnGpu();

  // Draws the current picture again without running a frame.
  static native void drawAgain();

  // Opens the first built station at once; its number, or 0.
  static native int openFirstStation();

  static native boolean loadingScreenShown();

  // The running screen's vertical scale (below 1 when fitted under a banner).
  static native float screenScaleY();

  static native void endGame();

  private LifecycleTestDriver() {}
}
