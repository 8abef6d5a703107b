// The native bridge against a real JVM: messages both ways through the JNI entry and the static
// Java method, from the engine thread and from other Java threads.
// Usage: java -cp CLASSES net.quorvane.Mirabloom.BridgeJniTest PATH_TO_TEST_LIBRARY
package net.quorvane.Mirabloom;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

public final class BridgeJniTest {
  private static final Thread engineThread = Thread.currentThread();
  private static int failures = 0;

  private static String echo(String params) {
    return "{\"calling_method_name\":\"echo\",\"calling_method_params\":" + params + "}";
  }

  private static String echoed(String params) {
    return "{\"calling_method_name\":\"echoed\",\"calling_method_params\":" + params + "}";
  }

  private static void check(String what, boolean ok, Object detail) {
    System.out.println((ok ? "ok   " : "FAIL ") + what + (ok ? "" : ": " + detail));
    if (!ok) ++failures;
  }

  // The phone side received exactly these texts, in order, each on the engine thread.
  private static void expectReceived(String what, String... expected) {
    List<String> texts = new ArrayList<>();
    boolean onEngineThread = true;
    for (AndroidNDKHelper.Received r : AndroidNDKHelper.takeReceived()) {
      texts.add(r.text);
      onEngineThread &= r.thread == engineThread;
    }
    check(what, texts.equals(Arrays.asList(expected)), texts);
    check(what + " (on the engine thread)", onEngineThread, "another thread");
  }

  private static void callFromThreads(int threads, int messagesEach) throws InterruptedException {
    List<Thread> started = new ArrayList<>();
    for (int t = 0; t < threads; ++t) {
      final int id = t;
      Thread thread =
          new Thread(
              () -> {
                for (int m = 0; m < messagesEach; ++m) {
                  AndroidNDKHelper.CPPNativeCallHandler(echo("\"" + id + "-" + m + "\""));
                }
              });
      thread.start();
      started.add(thread);
    }
    for (Thread thread : started) thread.join();
  }

  public static void main(String[] args) throws InterruptedException {
    System.load(args[0]);
    BridgeTestDriver.startEngine();

    // Engine thread: dispatched at once as a one-shot action, so answered in the next frame.
    AndroidNDKHelper.CPPNativeCallHandler(echo("{\"a\":1,\"b\":[true,2.5]}"));
    expectReceived("callback waits for the next frame");
    BridgeTestDriver.runFrames(1);
    expectReceived("scalars arrive as strings", echoed("{\"a\":\"1\",\"b\":[\"1\",\"2.5\"]}"));

    // Characters outside ASCII arrive intact and leave escaped; a lone surrogate becomes U+FFFD.
    AndroidNDKHelper.CPPNativeCallHandler(echo("{\"t\":\"Gr\u00fc\u00dfe \ud83d\ude00\ud800\"}"));
    BridgeTestDriver.runFrames(1);
    expectReceived(
        "non-ASCII text round trip", echoed("{\"t\":\"Gr\\u00FC\\u00DFe \\uD83D\\uDE00\\uFFFD\"}"));

    // A NUL character, which the conversion from Java keeps, refuses the whole message; so
    // does a message longer than 64 KiB.
    AndroidNDKHelper.CPPNativeCallHandler(echo("123\u0000"));
    AndroidNDKHelper.CPPNativeCallHandler(echo("\"" + "x".repeat(64 * 1024) + "\""));
    BridgeTestDriver.runFrames(1);
    expectReceived("messages with a NUL or too long are refused");

    // The banner-height report is answered inside the call, and stored.
    AndroidNDKHelper.CPPNativeCallHandler(
        "{\"calling_method_name\":\"returnFromBanner\",\"calling_method_params\":{\"bundleid\":\"50\"}}");
    expectReceived("banner report hides the banner", "{\"calling_method_name\":\"hideAd\"}");
    check("banner height stored", BridgeTestDriver.settingInt("adData", -1) == 50,
        BridgeTestDriver.settingInt("adData", -1));
    BridgeTestDriver.runFrames(1);
    expectReceived("banner report runs no callback");

    // Other threads: handed over to the engine thread and dispatched in its next frames.
    callFromThreads(1, 1);
    expectReceived("nothing runs on the calling thread");
    BridgeTestDriver.runFrames(2);
    expectReceived("message from another thread", echoed("\"0-0\""));

    callFromThreads(4, 25);
    BridgeTestDriver.runFrames(2);
    List<AndroidNDKHelper.Received> many = AndroidNDKHelper.takeReceived();
    boolean allOnEngineThread = true;
    for (AndroidNDKHelper.Received r : many) allOnEngineThread &= r.thread == engineThread;
    check("100 messages from 4 threads", many.size() == 100, many.size());
    check("100 messages from 4 threads (on the engine thread)", allOnEngineThread, "another");
    check("callbacks ran on the engine thread", BridgeTestDriver.callbacksOffEngineThread() == 0,
        BridgeTestDriver.callbacksOffEngineThread());

    // Malformed text and unknown names are dropped.
    AndroidNDKHelper.CPPNativeCallHandler("{oops");
    AndroidNDKHelper.CPPNativeCallHandler(null);
    AndroidNDKHelper.CPPNativeCallHandler("{\"calling_method_name\":\"nobody\"}");
    BridgeTestDriver.runFrames(2);
    expectReceived("bad messages are dropped");

    BridgeTestDriver.stopEngine();
    System.out.println(failures == 0 ? "all passed" : failures + " failed");
    System.exit(failures == 0 ? 0 : 1);
  }
}
