// Test-only natives that drive the engine inside the test library.
package net.quorvane.Mirabloom;

final class BridgeTestDriver {
  // Resets the engine, runs a scene with an echo target ("echo" and "returnFromBanner") and makes
  // the calling thread the engine thread.
  static native void startEngine();

  static native void stopEngine();

  static native void runFrames(int frames);

  static native int settingInt(String key, int fallback);

  static native int callbacksOffEngineThread();

  private BridgeTestDriver() {}
}
