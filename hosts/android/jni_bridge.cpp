#include "hosts/android/jni_bridge.h"

#include <jni.h>

#include <atomic>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "hosts/android/java_string.h"
#include "promo/bridge_transport.h"
#include "promo/ndk_helper.h"

namespace {

constexpr const char* kHelperClass = "net/quorvane/Mirabloom/AndroidNDKHelper";
constexpr jint kJniVersion = JNI_VERSION_1_6;

JavaVM* javaVm = nullptr;
jclass helperClass = nullptr;  // global reference, or null when the class was not found
std::atomic<std::thread::id> engineThread;  // no thread until startJniBridge

// The calling thread's environment; a native thread is attached (as a daemon, so it never keeps
// the VM from shutting down) the first time it sends.
JNIEnv* currentEnv() {
  if (!javaVm) return nullptr;
  JNIEnv* env = nullptr;
  if (javaVm->GetEnv(reinterpret_cast<void**>(&env), kJniVersion) == JNI_OK) return env;
#ifdef __ANDROID__
  JNIEnv** out = &env;
#else
  void** out = reinterpret_cast<void**>(&env);
#endif
  return javaVm->AttachCurrentThreadAsDaemon(out, nullptr) == JNI_OK ? env : nullptr;
}

class JavaTransport : public BridgeTransport {
 public:
  void send(const std::string& jsonText) override {
    JNIEnv* env = currentEnv();
    if (!env || !helperClass) return;
    jmethodID method =
        env->GetStaticMethodID(helperClass, "RecieveCppMessage", "(Ljava/lang/String;)V");
    if (!method) {
      env->ExceptionClear();  // NoSuchMethodError: dropped without a word, as the caller expects
      return;
    }
    // Outgoing text is ASCII only, which modified UTF-8 reads unchanged.
    jstring text = env->NewStringUTF(jsonText.c_str());
    if (!text) {
      env->ExceptionClear();
      return;
    }
    env->CallStaticVoidMethod(helperClass, method, text);
    if (env->ExceptionCheck()) {
      env->ExceptionClear();
      engine::log("BRIDGE: RecieveCppMessage threw; message dropped");
    }
    env->DeleteLocalRef(text);
  }
};

JavaTransport javaTransport;

}  // namespace

void startJniBridge() {
  engineThread = std::this_thread::get_id();
  BridgeTransport::install(&javaTransport);
}

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
  javaVm = vm;
  JNIEnv* env = nullptr;
  if (vm->GetEnv(reinterpret_cast<void**>(&env), kJniVersion) != JNI_OK) return JNI_ERR;
  if (jclass found = env->FindClass(kHelperClass)) {
    helperClass = static_cast<jclass>(env->NewGlobalRef(found));
    env->DeleteLocalRef(found);
  } else {
    env->ExceptionClear();  // outgoing messages will be dropped
  }
  return kJniVersion;
}

extern "C" JNIEXPORT void JNICALL Java_net_quorvane_Mirabloom_AndroidNDKHelper_CPPNativeCallHandler(
    JNIEnv* env, jclass /*cls*/, jstring json) {
  std::string text = utf8FromJavaString(env, json);
  if (std::this_thread::get_id() == engineThread.load()) {
    NDKHelper::ReceiveMessageText(text);
    return;
  }
  engine::MainThreadQueue::instance().post(
      [text = std::move(text)] { NDKHelper::ReceiveMessageText(text); });
}
