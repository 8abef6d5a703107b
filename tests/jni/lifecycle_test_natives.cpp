// Test-only natives for the desktop-JVM lifecycle test: what the running game shows (main layer,
// transition, the sound button's and any node's place on the surface, frame count, the loading
// screen, the screen's banner fit), settings, a message to the phone side and a link to open on
// demand, listeners that count back keys and keep the last tilt, a GL context standing in for the
// phone's surface (made, lost, drawn again without advancing the game), opening a station, and
// ending the game before the VM exits. Linked only into the test library.
#include <jni.h>

#include <array>
#include <memory>
#include <string>

#include "engine/input/event_dispatcher.h"
#include "engine/platform/egl_offscreen_context.h"
#include "engine/platform/renderer.h"
#include "engine/platform/settings_store.h"
#include "engine/platform/url_opener.h"
#include "engine/scene/director.h"
#include "engine/scene/draw_list.h"
#include "engine/scene/menu_item.h"
#include "engine/scene/scene.h"
#include "hosts/android/android_host.h"
#include "hosts/android/java_string.h"
#include "hosts/headless/node_path.h"
#include "promo/ndk_helper.h"
#include "scenes/load_ad.h"
#include "stations/station_registry.h"

using namespace engine;

namespace {

int backKeysHeard = 0;
std::array<double, 3> lastTilt{};
std::unique_ptr<EglOffscreenContext> glContext;

bool isSoundButton(const Node* node) {
  const auto* item = dynamic_cast<const MenuItemImage*>(node);
  const Sprite* face = item ? item->getNormalImage() : nullptr;
  return face &&
         (face->getPicturePath() == "soundOn.png" || face->getPicturePath() == "soundOff.png");
}

const Node* findShown(const Node* node, bool (*wanted)(const Node*)) {
  if (!node || !node->isVisible()) return nullptr;
  if (wanted(node)) return node;
  for (const Node* child : node->getChildren()) {
    if (const Node* found = findShown(child, wanted)) return found;
  }
  return nullptr;
}

const loadAd* findScreen(const Node* node) {
  if (!node) return nullptr;
  if (const auto* screen = dynamic_cast<const loadAd*>(node)) return screen;
  for (const Node* child : node->getChildren()) {
    if (const loadAd* found = findScreen(child)) return found;
  }
  return nullptr;
}

// The node's centre in surface pixels as a Java float[2], or null without a view.
jfloatArray surfaceCentre(JNIEnv* env, const Node* node) {
  const View* view = Director::instance().getView();
  if (!view) return nullptr;
  const Vec2 pixel = view->designToWindow(centreOnScreen(node));
  const std::array<jfloat, 2> xy{pixel.x, pixel.y};
  jfloatArray result = env->NewFloatArray(2);
  if (result) env->SetFloatArrayRegion(result, 0, 2, xy.data());
  return result;
}

}  // namespace

extern "C" {

JNIEXPORT jstring JNICALL Java_net_quorvane_Mirabloom_LifecycleTestDriver_runningLayer(JNIEnv* env,
                                                                                       jclass) {
  return env->NewStringUTF(mainLayerClassName(Director::instance().getRunningScene()).c_str());
}

JNIEXPORT jboolean JNICALL Java_net_quorvane_Mirabloom_LifecycleTestDriver_inTransition(JNIEnv*,
                                                                                        jclass) {
  return Director::instance().isInTransition() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jlong JNICALL Java_net_quorvane_Mirabloom_LifecycleTestDriver_totalFrames(JNIEnv*,
                                                                                    jclass) {
  return static_cast<jlong>(Director::instance().getTotalFrames());
}

JNIEXPORT jboolean JNICALL Java_net_quorvane_Mirabloom_LifecycleTestDriver_settingBool(
    JNIEnv* env, jclass, jstring key, jboolean fallback) {
  return SettingsStore::shared().getBool(utf8FromJavaString(env, key), fallback == JNI_TRUE)
             ? JNI_TRUE
             : JNI_FALSE;
}

JNIEXPORT jint JNICALL Java_net_quorvane_Mirabloom_LifecycleTestDriver_settingInt(JNIEnv* env,
                                                                                  jclass,
                                                                                  jstring key,
                                                                                  jint fallback) {
  return SettingsStore::shared().getInt(utf8FromJavaString(env, key), fallback);
}

// The sound button's centre in surface pixels, or null while none is shown.
JNIEXPORT jfloatArray JNICALL
Java_net_quorvane_Mirabloom_LifecycleTestDriver_soundButtonOnSurface(JNIEnv* env, jclass) {
  const Node* button = findShown(Director::instance().getRunningScene(), isSoundButton);
  return button ? surfaceCentre(env, button) : nullptr;
}

// The centre of the node at `path` in surface pixels, or null when there is none.
JNIEXPORT jfloatArray JNICALL
Java_net_quorvane_Mirabloom_LifecycleTestDriver_nodeOnSurface(JNIEnv* env, jclass, jstring path) {
  const Node* node =
      findNodeByPath(Director::instance().getRunningScene(), utf8FromJavaString(env, path));
  return node ? surfaceCentre(env, node) : nullptr;
}

JNIEXPORT void JNICALL Java_net_quorvane_Mirabloom_LifecycleTestDriver_sendToPhone(JNIEnv* env,
                                                                                   jclass,
                                                                                   jstring name) {
  SendMessageWithParams(utf8FromJavaString(env, name), nullptr);
}

JNIEXPORT jboolean JNICALL Java_net_quorvane_Mirabloom_LifecycleTestDriver_openUrl(JNIEnv* env,
                                                                                   jclass,
                                                                                   jstring url) {
  return UrlOpener::shared().openUrl(utf8FromJavaString(env, url)) ? JNI_TRUE : JNI_FALSE;
}

// Fixed-priority listeners, heard whatever scene runs (until a scene removes every listener).
JNIEXPORT void JNICALL
Java_net_quorvane_Mirabloom_LifecycleTestDriver_listenForKeysAndTilt(JNIEnv*, jclass) {
  backKeysHeard = 0;
  lastTilt = {};
  EventDispatcher& input = EventDispatcher::instance();
  auto* keys = EventListenerKeyboard::create();
  keys->onKeyPressed = [](KeyCode key, Event*) {
    if (key == KeyCode::Back) ++backKeysHeard;
  };
  input.addEventListenerWithFixedPriority(keys, -1);
  input.setAccelerometerEnabled(true);
  input.addEventListenerWithFixedPriority(
      EventListenerAcceleration::create([](Acceleration* a, Event*) {
        lastTilt = {a->x, a->y, a->z};
      }),
      -1);
}

JNIEXPORT jint JNICALL Java_net_quorvane_Mirabloom_LifecycleTestDriver_backKeysHeard(JNIEnv*,
                                                                                     jclass) {
  return backKeysHeard;
}

JNIEXPORT jdoubleArray JNICALL Java_net_quorvane_Mirabloom_LifecycleTestDriver_lastTilt(JNIEnv* env,
                                                                                        jclass) {
  jdoubleArray result = env->NewDoubleArray(3);
  if (result) env->SetDoubleArrayRegion(result, 0, 3, lastTilt.data());
  return result;
}

// A GLES 2 context with a pbuffer of the surface's size, current on the calling thread, as a
// GLSurfaceView makes one: null when made, else why EGL offers none.
JNIEXPORT jstring JNICALL Java_net_quorvane_Mirabloom_LifecycleTestDriver_makeGlContext(
    JNIEnv* env, jclass, jint widthPx, jint heightPx) {
  std::string why;
  glContext = EglOffscreenContext::create(widthPx, heightPx, &why);
  return glContext ? nullptr : env->NewStringUTF(why.c_str());
}

// The context goes, taking every texture, shader and buffer made in it.
JNIEXPORT void JNICALL Java_net_quorvane_Mirabloom_LifecycleTestDriver_loseGlContext(JNIEnv*,
                                                                                     jclass) {
  glContext.reset();
}

JNIEXPORT jboolean JNICALL Java_net_quorvane_Mirabloom_LifecycleTestDriver_drawsOnGpu(JNIEnv*,
                                                                                      jclass) {
  return AndroidHost::instance().drawsOnGpu() ? JNI_TRUE : JNI_FALSE;
}

// Draws the current picture again without running a frame: nothing moves in between.
JNIEXPORT void JNICALL Java_net_quorvane_Mirabloom_LifecycleTestDriver_drawAgain(JNIEnv*, jclass) {
  Director& director = Director::instance();
  if (Renderer* renderer = director.getRenderer()) {
    DrawList list;
    director.buildDrawList(list);
    renderer->render(list, director.getFadeOpacity());
  }
}

// Opens the first built station at once; its number, or 0 when none is built.
JNIEXPORT jint JNICALL Java_net_quorvane_Mirabloom_LifecycleTestDriver_openFirstStation(JNIEnv*,
                                                                                        jclass) {
  for (int number = kFirstStation; number <= kLastStation; ++number) {
    if (stationFactory(number)) return openStationDirectly(number) ? number : 0;
  }
  return 0;
}

JNIEXPORT jboolean JNICALL
Java_net_quorvane_Mirabloom_LifecycleTestDriver_loadingScreenShown(JNIEnv*, jclass) {
  const loadAd* screen = findScreen(Director::instance().getRunningScene());
  return screen && screen->isLoadingScreenShown() ? JNI_TRUE : JNI_FALSE;
}

// The vertical scale of the running screen (below 1 while it is fitted under a banner).
JNIEXPORT jfloat JNICALL Java_net_quorvane_Mirabloom_LifecycleTestDriver_screenScaleY(JNIEnv*,
                                                                                      jclass) {
  const loadAd* screen = findScreen(Director::instance().getRunningScene());
  return screen ? screen->getScaleY() : -1.0f;
}

// Lets the game go before the process exits, while the engine's singletons are all alive.
JNIEXPORT void JNICALL Java_net_quorvane_Mirabloom_LifecycleTestDriver_endGame(JNIEnv*, jclass) {
  AndroidHost::instance().stop();
  glContext.reset();  // after the game's textures went in it
}

}  // extern "C"
