// The app's native class, as the app declares it (see docs/android.md); this one records the
// links it is asked to open and refuses those on "refused.example", as a phone without a
// browser would.
package net.quorvane.Mirabloom;

import java.util.ArrayList;
import java.util.List;

public final class MirabloomNative {
  private static final List<String> opened = new ArrayList<>();

  static native int[] nativeContextAttributes();

  static native void nativeSurfaceCreated();

  static native boolean nativeInit(
      int widthPx, int heightPx, String assetsDir, String dataDir, String promoServer);

  static native boolean nativeFrame();

  static native boolean nativeHasEnded();

  static native double nativeFrameInterval();

  static native boolean nativeCopyFrame(int[] pixels);

  static native void nativeTouch(int action, float xPx, float yPx);

  static native void nativeBackKey();

  static native void nativeAcceleration(float x, float y, float z);

  static native void nativePause();

  static native void nativeResume();

  static native void nativeSurfaceChanged(int widthPx, int heightPx);

  static boolean openUrl(String url) {
    synchronized (opened) {
      opened.add(url);
    }
    return !url.contains("refused.example");
  }

  // Every link asked for since the last call.
  static List<String> takeOpened() {
    synchronized (opened) {
      List<String> taken = new ArrayList<>(opened);
      opened.clear();
      return taken;
    }
  }

  private MirabloomNative() {}
}
