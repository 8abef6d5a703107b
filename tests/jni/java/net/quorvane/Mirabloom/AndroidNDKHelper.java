// The phone side's end of the bridge, as the app declares it; this one records what it receives.
package net.quorvane.Mirabloom;

import java.util.ArrayList;
import java.util.List;

public class AndroidNDKHelper {
  public static final class Received {
    public final String text;
    public final Thread thread;

    Received(String text, Thread thread) {
      this.text = text;
      this.thread = thread;
    }
  }

  private static final List<Received> received = new ArrayList<>();

  static native void CPPNativeCallHandler(String json);

  static void RecieveCppMessage(String json) {
    synchronized (received) {
      received.add(new Received(json, Thread.currentThread()));
    }
  }

  // Everything received since the last call.
  static List<Received> takeReceived() {
    synchronized (received) {
      List<Received> taken = new ArrayList<>(received);
      received.clear();
      return taken;
    }
  }
}
