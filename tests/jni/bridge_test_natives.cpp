// Test-only natives for the desktop-JVM bridge test: start and stop the engine with a running
// scene, run frames, read a setting, and a target that echoes each "echo" message back as "echoed".
// Linked only into the test library, never into the shipped one.
#include <jni.h>

#include <atomic>
#include <memory>
#include <thread>

#include "engine/platform/settings_store.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "hosts/android/java_string.h"
#include "hosts/android/jni_bridge.h"
#include "promo/ndk_helper.h"

namespace {

std::thread::id engineThread;
std::atomic<int> callbacksOffEngineThread{0};

class EchoNode : public engine::Node {
 public:
  static EchoNode* create() { return engine::makeAutoreleased<EchoNode>(); }

  void echo(engine::Node* /*sender*/, void* data) {
    if (std::this_thread::get_id() != engineThread) ++callbacksOffEngineThread;
    SendMessageWithParams("echoed", static_cast<engine::Value*>(data));
  }
};

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_net_quorvane_Mirabloom_BridgeTestDriver_startEngine(JNIEnv*, jclass) {
  engineThread = std::this_thread::get_id();
  engine::Director& director = engine::Director::instance();
  director.reset();
  director.setView(std::make_unique<engine::View>("jni-test"));
  engine::Scene* scene = engine::Scene::create();
  director.runWithScene(scene);
  EchoNode* echo = EchoNode::create();
  scene->addChild(echo);
  NDKHelper::AddSelector("test", "echo", &EchoNode::echo, echo);
  NDKHelper::AddSelector("bannerSel", "returnFromBanner", &EchoNode::echo, echo);
  startJniBridge();
}

// Lets the scene go before the process exits, while the engine's singletons are all alive.
JNIEXPORT void JNICALL Java_net_quorvane_Mirabloom_BridgeTestDriver_stopEngine(JNIEnv*, jclass) {
  NDKHelper::selectorList().clear();
  engine::Director::instance().reset();
}

JNIEXPORT void JNICALL Java_net_quorvane_Mirabloom_BridgeTestDriver_runFrames(JNIEnv*, jclass,
                                                                              jint frames) {
  for (jint i = 0; i < frames; ++i) engine::Director::instance().mainLoop();
}

JNIEXPORT jint JNICALL Java_net_quorvane_Mirabloom_BridgeTestDriver_settingInt(JNIEnv* env, jclass,
                                                                               jstring key,
                                                                               jint fallback) {
  return engine::SettingsStore::shared().getInt(utf8FromJavaString(env, key), fallback);
}

JNIEXPORT jint JNICALL
Java_net_quorvane_Mirabloom_BridgeTestDriver_callbacksOffEngineThread(JNIEnv*, jclass) {
  return callbacksOffEngineThread.load();
}

}  // extern "C"
