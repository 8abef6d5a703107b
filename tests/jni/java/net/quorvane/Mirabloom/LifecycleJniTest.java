// The Android host's lifecycle entries against a real JVM: start the game on the asset pack with
// a fresh data directory, drawing through GLES into a GL context the test makes as a
// GLSurfaceView would (a pbuffer of the surface's size), run frames, lose the context and get it
// back, touch, pause and resume, change the surface, play a station's loading screen and banner
// fit against a phone side that answers as the advertisement side does, and talk to the phone
// side through the bridge and the URL opener.
// Usage: java -cp CLASSES net.quorvane.Mirabloom.LifecycleJniTest TEST_LIBRARY ASSET_PACK
package net.quorvane.Mirabloom;

import java.io.File;
import java.nio.file.Files;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

public final class LifecycleJniTest {
  private static final int WIDTH = 1280;  // not the design size, so touches must be converted
  private static final int HEIGHT = 720;
  private static final int ACTION_DOWN = 0;
  private static final int ACTION_UP = 1;
  private static int failures = 0;

  private static void check(String what, boolean ok, Object detail) {
    System.out.println((ok ? "ok   " : "FAIL ") + what + (ok ? "" : ": " + detail));
    if (!ok) ++failures;
  }

  private static void runFrames(int frames) {
    for (int i = 0; i < frames; ++i) MirabloomNative.nativeFrame();
  }

  private static void tap(float[] pixel) {
    MirabloomNative.nativeTouch(ACTION_DOWN, pixel[0], pixel[1]);
    runFrames(1);
    MirabloomNative.nativeTouch(ACTION_UP, pixel[0], pixel[1]);
    runFrames(1);
  }

  // The frame was copied and every pixel is opaque; returns how many are not black.
  private static int copyAndCountLit(String what, int pixelCount) {
    int[] pixels = new int[pixelCount];
    check(what + ": frame copied", MirabloomNative.nativeCopyFrame(pixels), "refused");
    int lit = 0;
    boolean opaque = true;
    for (int argb : pixels) {
      if ((argb & 0xFFFFFF) != 0) ++lit;
      opaque &= (argb >>> 24) == 0xFF;
    }
    check(what + ": every pixel opaque", opaque, "some alpha below 255");
    return lit;
  }

  private static int[] copyFrame(int pixelCount) {
    int[] pixels = new int[pixelCount];
    check("frame copied", MirabloomNative.nativeCopyFrame(pixels), "refused");
    return pixels;
  }

  // Pixels further apart than a rounding step in some channel.
  private static int differingPixels(int[] a, int[] b) {
    int differing = 0;
    for (int i = 0; i < a.length; ++i) {
      for (int shift = 0; shift < 24; shift += 8) {
        if (Math.abs(((a[i] >>> shift) & 0xFF) - ((b[i] >>> shift) & 0xFF)) > 2) {
          ++differing;
          break;
        }
      }
    }
    return differing;
  }

  // The GL context goes (the app went to the background) and a new one comes: the entry called
  // from onSurfaceCreated brings textures and shaders back, and the same picture is drawn.
  private static void checkContextLoss() {
    LifecycleTestDriver.drawAgain();
    int[] before = copyFrame(WIDTH * HEIGHT);
    String layer = LifecycleTestDriver.runningLayer();
    long frames = LifecycleTestDriver.totalFrames();
    LifecycleTestDriver.loseGlContext();
    String problem = LifecycleTestDriver.makeGlContext(WIDTH, HEIGHT);
    check("a new GL context", problem == null, problem);
    MirabloomNative.nativeSurfaceCreated();
    LifecycleTestDriver.drawAgain();
    int[] after = copyFrame(WIDTH * HEIGHT);
    int differing = differingPixels(before, after);
    System.out.println("figure: " + differing + " pixels differ after the context came back");
    check("the new context draws the same picture", differing == 0, differing);
    check("the scene was kept", LifecycleTestDriver.runningLayer().equals(layer)
        && LifecycleTestDriver.totalFrames() == frames, LifecycleTestDriver.runningLayer());
    check("frames go on in the new context", MirabloomNative.nativeFrame()
        && copyAndCountLit("after the new context", WIDTH * HEIGHT) > 0, "no frame");
  }

  private static boolean received(List<AndroidNDKHelper.Received> messages, String name) {
    for (AndroidNDKHelper.Received r : messages) {
      if (r.text.contains("\"calling_method_name\":\"" + name + "\"")) return true;
    }
    return false;
  }

  // Runs frames, letting every phone answer arrive before the next one, until `name` has been
  // sent to the phone (at most `limit` frames); returns the frames run, or -1.
  private static int framesUntilSent(String name, int limit, List<AndroidNDKHelper.Received> seen)
      throws InterruptedException {
    for (int frames = 1; frames <= limit; ++frames) {
      runFrames(1);
      AndroidNDKHelper.awaitAnswers();
      List<AndroidNDKHelper.Received> now = AndroidNDKHelper.takeReceived();
      seen.addAll(now);
      if (received(now, name)) return frames;
    }
    return -1;
  }

  private static void runFramesWithAnswers(int frames) throws InterruptedException {
    for (int i = 0; i < frames; ++i) {
      runFrames(1);
      AndroidNDKHelper.awaitAnswers();
    }
  }

  // A station's loading screen asks for an interstitial; the phone closes it and reports a
  // banner of BANNER pixels; the next loading screen fits the station under the banner.
  private static void checkStationLoadingAndBanner(int height)
      throws InterruptedException {
    final int banner = 72;
    AndroidNDKHelper.takeReceived();
    AndroidNDKHelper.takeAnswered();
    AndroidNDKHelper.answerAsThePhone(banner);
    int station = LifecycleTestDriver.openFirstStation();
    check("a station opens", station > 0, station);
    runFrames(1);
    check("the station's loading screen shows", LifecycleTestDriver.loadingScreenShown(), "none");
    List<AndroidNDKHelper.Received> seen = new ArrayList<>();
    int frames = 1 + framesUntilSent("loadAdMobInterstitial", 4 * 30, seen);
    check("the interstitial is asked for two seconds after the station opened",
        frames >= 2 * 30 && frames <= 2 * 30 + 1, frames);
    runFramesWithAnswers(3);
    seen.addAll(AndroidNDKHelper.takeReceived());
    check("closing the interstitial ends the loading screen at once",
        !LifecycleTestDriver.loadingScreenShown()
            && !LifecycleTestDriver.settingBool("isOnLoading", true), "still loading");
    check("the unknown banner is asked for", received(seen, "loadAdMobBanner"), seen.size());
    check("the banner height is kept", LifecycleTestDriver.settingInt("adData", 0) == banner
        && LifecycleTestDriver.settingBool("scaleY", false),
        LifecycleTestDriver.settingInt("adData", 0));
    check("the banner is hidden after its report", received(seen, "hideAd"), "no hideAd");
    boolean offThread = true;
    List<AndroidNDKHelper.Received> answers = AndroidNDKHelper.takeAnswered();
    for (AndroidNDKHelper.Received r : answers) offThread &= r.thread != Thread.currentThread();
    check("the phone answered twice from other threads", answers.size() == 2 && offThread,
        answers.size());

    LifecycleTestDriver.openFirstStation();
    framesUntilSent("loadAdMobInterstitial", 4 * 30, new ArrayList<>());
    runFramesWithAnswers(3);
    // The screen keeps the part of the surface's height under the banner.
    float expected = 1.0f - (float) banner / height;
    float scale = LifecycleTestDriver.screenScaleY();
    check("the next loading screen fits the station under the banner",
        Math.abs(scale - expected) < 1e-4, scale + " at a height of " + height);
    AndroidNDKHelper.answerAsThePhone(-1);
  }

  private static void checkLaunchDefaults() {
    String[] trueKeys = {"soundState", "effectState", "firstStart", "touchState"};
    String[] falseKeys = {"scaleY", "bannerAllowed", "isAdLoaded"};
    for (String key : trueKeys) {
      check("launch default " + key, LifecycleTestDriver.settingBool(key, false), false);
    }
    for (String key : falseKeys) {
      check("launch default " + key, !LifecycleTestDriver.settingBool(key, true), true);
    }
    Object[][] ints = {{"adData", 0}, {"useCase", 2}, {"load", 5}, {"show", 1}};
    for (Object[] entry : ints) {
      int value = LifecycleTestDriver.settingInt((String) entry[0], -1);
      check("launch default " + entry[0], value == (Integer) entry[1], value);
    }
  }

  // Runs frames until the first-start scene has gone; returns how many it took.
  private static int framesUntilPolicyLeaves() {
    int frames = 0;
    while (LifecycleTestDriver.runningLayer().equals("Policy") && frames < 120) {
      runFrames(1);
      ++frames;
    }
    return frames;
  }

  // Runs frames (at most 20 s of them) until a sound button is shown and no fade runs.
  private static float[] waitForSoundButton() {
    for (int frames = 0; frames < 600; ++frames) {
      float[] pixel = LifecycleTestDriver.soundButtonOnSurface();
      if (pixel != null && !LifecycleTestDriver.inTransition()) return pixel;
      runFrames(1);
    }
    return null;
  }

  private static void checkSoundButtonToggles(String what, float[] pixel) {
    boolean before = LifecycleTestDriver.settingBool("soundState", false);
    MirabloomNative.nativeTouch(7, pixel[0], pixel[1]);  // not a touch action: ignored
    runFrames(1);
    tap(pixel);
    boolean after = LifecycleTestDriver.settingBool("soundState", false);
    check(what + ": a tap on the sound button flips soundState", after != before, after);
  }

  private static void checkPauseStopsFrames() {
    long frames = LifecycleTestDriver.totalFrames();
    MirabloomNative.nativePause();
    boolean ran = MirabloomNative.nativeFrame() | MirabloomNative.nativeFrame();
    check("no frames in the background", !ran && LifecycleTestDriver.totalFrames() == frames,
        LifecycleTestDriver.totalFrames() - frames);
    MirabloomNative.nativeResume();
    check("frames again in the foreground", MirabloomNative.nativeFrame(), "no frame");
    check("one frame after resuming", LifecycleTestDriver.totalFrames() == frames + 1,
        LifecycleTestDriver.totalFrames() - frames);
  }

  private static void checkBridgeReachesJava() {
    AndroidNDKHelper.takeReceived();
    LifecycleTestDriver.sendToPhone("ping");
    List<AndroidNDKHelper.Received> received = AndroidNDKHelper.takeReceived();
    check("a message reaches RecieveCppMessage",
        received.size() == 1 && received.get(0).text.equals("{\"calling_method_name\":\"ping\"}"),
        received.size());
    check("on the engine thread",
        received.size() == 1 && received.get(0).thread == Thread.currentThread(), "another");
  }

  private static void checkLinks() {
    Object[][] cases = {
      {"market://details?id=net.quorvane.Mirabloom", true, true},
      {"HTTPS://example.org/privacy", true, true},
      {"https://refused.example/x", false, true},  // the phone could not open it
      {"intent://scan#Intent;scheme=zxing;end", false, false},
      {"javascript:alert(1)", false, false},
      {"file:///data/data/net.quorvane.Mirabloom/x", false, false},
      {"https://example.org/a b", false, false},
      {"https://example.org/\u00e9", false, false},
      {"https://example.org/\n", false, false},
      {"https://", false, false},
      {"https://user:pass@example.org", false, false},
      {"https://example.org@evil.example/page", false, false},
      {"HTTP://@example.org", false, false},
      {"https://example.org\\@evil.example", false, false},
      {"market://someone@details?id=net.quorvane.Mirabloom", false, false},
      {"https://example.org/people/@kim?to=a@b.example#at@", true, true},
      {"market://details?id=x&ref=a@b", true, true},
      {"", false, false},
    };
    for (Object[] c : cases) {
      String url = (String) c[0];
      boolean opened = LifecycleTestDriver.openUrl(url);
      List<String> reached = MirabloomNative.takeOpened();
      boolean shouldReach = (Boolean) c[2];
      check("link " + url.replace("\n", "\\n") + " opened=" + c[1], opened == (Boolean) c[1], opened);
      check("link " + url.replace("\n", "\\n") + " reaches Java=" + shouldReach,
          reached.equals(shouldReach ? Arrays.asList(url) : new ArrayList<String>()), reached);
    }
  }

  private static void checkSurfaceChange() {
    MirabloomNative.nativeSurfaceChanged(640, 360);
    runFrames(1);
    check("a frame fits an array of the new size", MirabloomNative.nativeCopyFrame(new int[640 * 360]),
        "refused");
    check("a smaller array is refused", !MirabloomNative.nativeCopyFrame(new int[640 * 360 - 1]),
        "accepted");
    MirabloomNative.nativeSurfaceChanged(0, 360);  // ignored
    check("an empty surface is ignored", MirabloomNative.nativeCopyFrame(new int[640 * 360]),
        "refused");
    float[] pixel = LifecycleTestDriver.soundButtonOnSurface();
    check("the sound button at the new size", pixel != null && pixel[0] < 640 && pixel[1] < 360,
        pixel == null ? "none" : Arrays.toString(pixel));
    if (pixel != null) checkSoundButtonToggles("640x360", pixel);
  }

  private static void checkKeysAndTilt() {
    LifecycleTestDriver.listenForKeysAndTilt();
    MirabloomNative.nativeBackKey();
    MirabloomNative.nativeAcceleration(0.25f, -0.5f, -1f);
    check("input waits for the next frame", LifecycleTestDriver.backKeysHeard() == 0, "heard");
    runFrames(1);
    check("the back key reaches the game", LifecycleTestDriver.backKeysHeard() == 1,
        LifecycleTestDriver.backKeysHeard());
    check("the tilt reaches the game",
        Arrays.equals(LifecycleTestDriver.lastTilt(), new double[] {0.25, -0.5, -1}),
        Arrays.toString(LifecycleTestDriver.lastTilt()));
  }

  // The exit dialog's "yes" ends the game while the process lives on; the app opened again calls
  // nativeInit, which starts a fresh game: the first-start scene, with the settings the store
  // keeps, and frames that run.
  private static void checkEndedGameStartsAgain(String assets, String data) {
    check("a station opens for its exit dialog", LifecycleTestDriver.openFirstStation() > 0, 0);
    runFrames(7 * 30);  // past the loading screen and the dialog's start guard
    MirabloomNative.nativeBackKey();
    runFrames(30);  // the dialog comes in
    float[] yes = LifecycleTestDriver.nodeOnSurface("@text/yes");
    check("the exit dialog shows yes", yes != null, "no yes");
    if (yes == null) return;
    tap(yes);
    check("yes ends the game", MirabloomNative.nativeHasEnded(), "not ended");
    check("no frame runs once it has ended", !MirabloomNative.nativeFrame(), "a frame ran");
    boolean onMainBefore = LifecycleTestDriver.settingBool("isOnMain", false);

    check("init after the end starts a game",
        MirabloomNative.nativeInit(WIDTH, HEIGHT, assets, data, null), "refused");
    check("the fresh game has not ended", !MirabloomNative.nativeHasEnded(), "ended");
    check("it starts with the first-start scene",
        LifecycleTestDriver.runningLayer().equals("Policy"), LifecycleTestDriver.runningLayer());
    check("with the settings the store kept", onMainBefore
        && LifecycleTestDriver.settingBool("isOnMain", false)
        && LifecycleTestDriver.settingInt("useCase", -1) == 2, "isOnMain or useCase lost");
    runFrames(1);
    int frames = 1 + framesUntilPolicyLeaves();
    check("and its frames run on to the splash", frames > 12 && frames <= 12 + 15
        && !MirabloomNative.nativeHasEnded(), frames);
  }

  // Only the engine thread drives the game; nativeInit from another thread makes it the one.
  private static void checkThreads(String assets, String data) throws InterruptedException {
    long frames = LifecycleTestDriver.totalFrames();
    boolean[] ran = new boolean[2];
    Thread other = new Thread(() -> ran[0] = MirabloomNative.nativeFrame());
    other.start();
    other.join();
    check("no frame from another thread", !ran[0] && LifecycleTestDriver.totalFrames() == frames,
        LifecycleTestDriver.totalFrames() - frames);

    String layer = LifecycleTestDriver.runningLayer();
    Thread newEngineThread =
        new Thread(
            () -> {
              ran[0] = MirabloomNative.nativeInit(WIDTH, HEIGHT, assets, data, null);
              ran[1] = MirabloomNative.nativeFrame();
            });
    newEngineThread.start();
    newEngineThread.join();
    check("init again keeps the game", ran[0] && LifecycleTestDriver.runningLayer().equals(layer),
        LifecycleTestDriver.runningLayer());
    check("init again takes its thread", ran[1] && !MirabloomNative.nativeFrame(), "not taken");
    check("frames go on", LifecycleTestDriver.totalFrames() == frames + 1,
        LifecycleTestDriver.totalFrames() - frames);
  }

  public static void main(String[] args) throws Exception {
    System.load(args[0]);
    String assets = args[1];
    String data = Files.createTempDirectory("mirabloom-android").toString();

    int[] attributes = MirabloomNative.nativeContextAttributes();
    check("the surface the game asks for: RGBA 8888, depth 24, stencil 8",
        Arrays.equals(attributes, new int[] {8, 8, 8, 8, 24, 8}), Arrays.toString(attributes));
    MirabloomNative.nativeSurfaceCreated();  // before nativeInit: nothing to restore
    String noContext = LifecycleTestDriver.makeGlContext(WIDTH, HEIGHT);
    boolean gpu = noContext == null;
    if (!gpu) System.out.println("skip the GLES checks: no EGL context (" + noContext + ")");

    check("no frame before nativeInit", !MirabloomNative.nativeFrame(), "a frame ran");
    check("an empty surface is refused",
        !MirabloomNative.nativeInit(0, HEIGHT, assets, data, null), "");
    check("no data directory is refused",
        !MirabloomNative.nativeInit(WIDTH, HEIGHT, assets, null, null), "");
    check("a missing asset pack is refused",
        !MirabloomNative.nativeInit(WIDTH, HEIGHT, data + "/no-assets", data, null), "");
    check("no frame after a refused start", !MirabloomNative.nativeFrame(), "a frame ran");
    check("the game starts", MirabloomNative.nativeInit(WIDTH, HEIGHT, assets, data, null), "refused");
    check("frames are drawn " + (gpu ? "through GLES" : "in software"),
        LifecycleTestDriver.drawsOnGpu() == gpu, LifecycleTestDriver.drawsOnGpu());
    check("30 frames per second", Math.abs(MirabloomNative.nativeFrameInterval() - 1.0 / 30) < 1e-9,
        MirabloomNative.nativeFrameInterval());
    check("the first-start scene runs", LifecycleTestDriver.runningLayer().equals("Policy"),
        LifecycleTestDriver.runningLayer());
    checkLaunchDefaults();
    check("settings are kept in the data directory",
        new File(data, "settings.sqlite").isFile(), "no settings.sqlite");

    runFrames(1);
    check("the first-start scene shows nothing", copyAndCountLit("first frame", WIDTH * HEIGHT) == 0,
        "lit pixels");
    int frames = 1 + framesUntilPolicyLeaves();
    check("the first-start scene leaves 0.4 s after its entrance, through a fade",
        frames > 12 && frames <= 12 + 15, frames);

    float[] soundButton = waitForSoundButton();
    check("a sound button shows up", soundButton != null, LifecycleTestDriver.runningLayer());
    check("the game draws", copyAndCountLit("started", WIDTH * HEIGHT) > 0, "all black");
    if (soundButton != null) checkSoundButtonToggles(WIDTH + "x" + HEIGHT, soundButton);
    if (gpu) checkContextLoss();

    checkPauseStopsFrames();
    checkBridgeReachesJava();
    checkLinks();
    checkSurfaceChange();
    checkKeysAndTilt();
    checkStationLoadingAndBanner(360);  // the surface size since checkSurfaceChange
    check("the game has not ended", !MirabloomNative.nativeHasEnded(), "ended");
    checkEndedGameStartsAgain(assets, data);
    checkThreads(assets, data);

    LifecycleTestDriver.endGame();
    System.out.println(failures == 0 ? "all passed" : failures + " failed");
    System.exit(failures == 0 ? 0 : 1);
  }
}
