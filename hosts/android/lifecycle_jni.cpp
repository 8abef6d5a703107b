// The lifecycle entries of the Android app: static natives of the Java class
// "net/quorvane/Mirabloom/MirabloomNative" that drive AndroidHost with the game's AppDelegate,
// and the static Java method "openUrl(String)" returning boolean of the same class, which the
// URL opener calls.
//
// Every entry must be called on the engine thread: the thread that called nativeInit (the app's
// GL or game thread). A call from another thread, or while the game is not running, is logged
// and does nothing; only the native bridge's entry may be called from any thread. nativeInit
// makes its calling thread the engine thread and starts the bridge there before the game
// starts; called again (a new surface, a new GL thread) it keeps the running game and takes the
// new thread and surface size, unless the game has ended (the exit dialog's "yes" with the
// process still alive): then a fresh game starts. nativeSurfaceCreated, called from
// onSurfaceCreated with a new GL context current, takes its thread the same way and brings the GPU
// renderer back in that context. nativeContextAttributes answers the surface the game asks for,
// before any context exists, on any thread. See docs/android.md.
#include <jni.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

#include "app/app_delegate.h"
#include "engine/core/log.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/view.h"
#include "hosts/android/android_host.h"
#include "hosts/android/java_string.h"
#include "hosts/android/java_url_opener.h"
#include "hosts/android/jni_bridge.h"

using engine::TouchPhase;

namespace {

std::atomic<std::thread::id> engineThread;  // no thread until nativeInit
jclass nativeClass = nullptr;               // global reference, kept for the process

// The caller is the engine thread and the game runs; otherwise logged. The thread is checked
// first: only the engine thread may look at the host.
bool mayDrive(const char* entry) {
  const std::thread::id engine = engineThread.load();
  if (engine == std::thread::id()) {
    engine::log("ANDROID: %s before nativeInit; ignored", entry);
    return false;
  }
  if (std::this_thread::get_id() != engine) {
    engine::log("ANDROID: %s off the engine thread; ignored", entry);
    return false;
  }
  if (!AndroidHost::instance().isRunning()) {
    engine::log("ANDROID: %s while the game is not running; ignored", entry);
    return false;
  }
  return true;
}

// MotionEvent's action codes for the first pointer.
std::optional<TouchPhase> touchPhaseOf(jint action) {
  switch (action) {
    case 0:
      return TouchPhase::Began;
    case 1:
      return TouchPhase::Ended;
    case 2:
      return TouchPhase::Moved;
    case 3:
      return TouchPhase::Cancelled;
    default:
      return std::nullopt;
  }
}

}  // namespace

extern "C" {

JNIEXPORT jboolean JNICALL Java_net_quorvane_Mirabloom_MirabloomNative_nativeInit(
    JNIEnv* env, jclass cls, jint widthPx, jint heightPx, jstring assetsDir, jstring dataDir,
    jstring promoServer) {
  AndroidHost& host = AndroidHost::instance();
  engineThread = std::this_thread::get_id();
  startJniBridge();
  if (host.isRunning() && !host.hasEnded()) {
    engine::log("ANDROID: nativeInit again: the game goes on at %dx%d", widthPx, heightPx);
    host.resizeSurface(widthPx, heightPx);
    return JNI_TRUE;
  }
  if (host.isRunning()) {
    // The exit dialog's "yes" ended the game, but the process lived on and the app was opened
    // again: it gets a fresh game, as a fresh process would.
    engine::log("ANDROID: nativeInit after the game ended: a fresh game starts");
    host.stop();
  }
  if (!nativeClass) nativeClass = static_cast<jclass>(env->NewGlobalRef(cls));
  JavaVM* vm = nullptr;
  if (env->GetJavaVM(&vm) != JNI_OK || !nativeClass) {
    engine::log("ANDROID: no Java VM; not started");
    return JNI_FALSE;
  }
  AndroidHost::Config config;
  config.widthPx = widthPx;
  config.heightPx = heightPx;
  config.assetsDir = utf8FromJavaString(env, assetsDir);
  config.dataDir = utf8FromJavaString(env, dataDir);
  config.makeApplication = [] { return std::make_unique<AppDelegate>(); };
  config.urlOpener = std::make_unique<JavaUrlOpener>(vm, nativeClass);
  config.promotionServer = utf8FromJavaString(env, promoServer);
  return host.start(std::move(config)) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jintArray JNICALL
Java_net_quorvane_Mirabloom_MirabloomNative_nativeContextAttributes(JNIEnv* env, jclass) {
  AppDelegate().initGLContextAttrs();
  const engine::ContextAttributes wanted = engine::View::getContextAttributes();
  const jint values[6] = {wanted.red,   wanted.green, wanted.blue,
                          wanted.alpha, wanted.depth, wanted.stencil};
  jintArray result = env->NewIntArray(6);
  if (result) env->SetIntArrayRegion(result, 0, 6, values);
  return result;
}

JNIEXPORT void JNICALL Java_net_quorvane_Mirabloom_MirabloomNative_nativeSurfaceCreated(JNIEnv*,
                                                                                        jclass) {
  // A new context may come with a new GL thread; that thread drives the game from now on.
  if (engineThread.load() == std::thread::id()) return;  // before nativeInit: nothing to restore
  engineThread = std::this_thread::get_id();
  startJniBridge();
  if (mayDrive("nativeSurfaceCreated")) AndroidHost::instance().surfaceCreated();
}

JNIEXPORT jboolean JNICALL Java_net_quorvane_Mirabloom_MirabloomNative_nativeFrame(JNIEnv*,
                                                                                   jclass) {
  return mayDrive("nativeFrame") && AndroidHost::instance().runFrame() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_net_quorvane_Mirabloom_MirabloomNative_nativeHasEnded(JNIEnv*,
                                                                                      jclass) {
  return mayDrive("nativeHasEnded") && AndroidHost::instance().hasEnded() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jdouble JNICALL Java_net_quorvane_Mirabloom_MirabloomNative_nativeFrameInterval(JNIEnv*,
                                                                                          jclass) {
  return mayDrive("nativeFrameInterval") ? AndroidHost::instance().frameInterval() : 0;
}

JNIEXPORT jboolean JNICALL
Java_net_quorvane_Mirabloom_MirabloomNative_nativeCopyFrame(JNIEnv* env, jclass, jintArray pixels) {
  if (!mayDrive("nativeCopyFrame") || !pixels) return JNI_FALSE;
  const AndroidHost& host = AndroidHost::instance();
  const auto length = static_cast<std::size_t>(env->GetArrayLength(pixels));
  if (length < host.framePixelCount() || host.framePixelCount() == 0) {
    engine::log("ANDROID: nativeCopyFrame needs %zu pixels, the array holds %zu",
                host.framePixelCount(), length);
    return JNI_FALSE;
  }
  void* data = env->GetPrimitiveArrayCritical(pixels, nullptr);
  if (!data) {
    env->ExceptionClear();
    return JNI_FALSE;
  }
  const bool copied = host.copyFrame(static_cast<uint32_t*>(data), length);
  env->ReleasePrimitiveArrayCritical(pixels, data, copied ? 0 : JNI_ABORT);
  return copied ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_net_quorvane_Mirabloom_MirabloomNative_nativeTouch(JNIEnv*, jclass,
                                                                               jint action,
                                                                               jfloat xPx,
                                                                               jfloat yPx) {
  if (!mayDrive("nativeTouch")) return;
  if (const std::optional<TouchPhase> phase = touchPhaseOf(action)) {
    AndroidHost::instance().touch(*phase, {xPx, yPx});
  } else {
    engine::log("ANDROID: nativeTouch with an unknown action %d; ignored", action);
  }
}

JNIEXPORT void JNICALL Java_net_quorvane_Mirabloom_MirabloomNative_nativeBackKey(JNIEnv*, jclass) {
  if (mayDrive("nativeBackKey")) AndroidHost::instance().pressBack();
}

JNIEXPORT void JNICALL Java_net_quorvane_Mirabloom_MirabloomNative_nativeAcceleration(
    JNIEnv*, jclass, jfloat x, jfloat y, jfloat z) {
  if (mayDrive("nativeAcceleration")) AndroidHost::instance().accelerate(x, y, z);
}

JNIEXPORT void JNICALL Java_net_quorvane_Mirabloom_MirabloomNative_nativePause(JNIEnv*, jclass) {
  if (mayDrive("nativePause")) AndroidHost::instance().pause();
}

JNIEXPORT void JNICALL Java_net_quorvane_Mirabloom_MirabloomNative_nativeResume(JNIEnv*, jclass) {
  if (mayDrive("nativeResume")) AndroidHost::instance().resume();
}

JNIEXPORT void JNICALL Java_net_quorvane_Mirabloom_MirabloomNative_nativeSurfaceChanged(
    JNIEnv*, jclass, jint widthPx, jint heightPx) {
  if (mayDrive("nativeSurfaceChanged")) AndroidHost::instance().resizeSurface(widthPx, heightPx);
}

}  // extern "C"
