// The phone side's end of the bridge, as the app declares it; this one records what it receives
// and, once asked to, answers as the advertisement side does: the interstitial is closed
// ("onCloseReturn") and a banner is loaded (its height to "returnFromBanner"), each answer sent
// from a thread of its own as the SDK's callbacks are.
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
  private static final List<Thread> answering = new ArrayList<>();
  private static final List<Received> answered = new ArrayList<>();
  private static volatile int bannerHeightPx = -1;  // below 0: no answers

  static native void CPPNativeCallHandler(String json);

  static void RecieveCppMessage(String json) {
    synchronized (received) {
      received.add(new Received(json, Thread.currentThread()));
    }
    if (bannerHeightPx < 0) return;
    if (json.contains("\"calling_method_name\":\"loadAdMobInterstitial\"")) {
      answerLater("{\"calling_method_name\":\"onCloseReturn\"}");
    } else if (json.contains("\"calling_method_name\":\"loadAdMobBanner\"")) {
      answerLater("{\"calling_method_name\":\"returnFromBanner\",\"calling_method_params\":"
          + "{\"bundleid\":\"" + bannerHeightPx + "\"}}");
    }
  }

  // From now on the advertisement side answers, with banners of that height in pixels.
  static void answerAsThePhone(int bannerHeight) {
    bannerHeightPx = bannerHeight;
  }

  private static void answerLater(String reply) {
    Thread thread =
        new Thread(
            () -> {
              CPPNativeCallHandler(reply);
              synchronized (answered) {
                answered.add(new Received(reply, Thread.currentThread()));
              }
            });
    synchronized (answering) {
      answering.add(thread);
    }
    thread.start();
  }

  // Waits until every answer started so far has been handed to the game.
  static void awaitAnswers() throws InterruptedException {
    List<Thread> pending;
    synchronized (answering) {
      pending = new ArrayList<>(answering);
      answering.clear();
    }
    for (Thread thread : pending) thread.join();
  }

  // Everything received since the last call.
  static List<Received> takeReceived() {
    synchronized (received) {
      List<Received> taken = new ArrayList<>(received);
      received.clear();
      return taken;
    }
  }

  // Every answer sent since the last call.
  static List<Received> takeAnswered() {
    synchronized (answered) {
      List<Received> taken = new ArrayList<>(answered);
      answered.clear();
      return taken;
    }
  }
}
