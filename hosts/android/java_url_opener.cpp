/*
 * Passes a link through the policy check and then to a static Java method, whose boolean becomes
 * the result. Each failure on the way gives false and leaves no Java exception pending.
 */
#include "hosts/android/java_url_opener.h"

#include "engine/core/log.h"
#include "hosts/android/link_policy.h"

bool JavaUrlOpener::openUrl(const std::string& url) {
  if (!isOpenableLink(url)) {
    engine::log("ANDROID: refused to open a link that is not a store or web page");
    return false;
  }
  JNIEnv* env = nullptr;
  if (vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) {
    engine::log("ANDROID: openUrl off a Java thread; link dropped");
    return false;
  }
  jmethodID method = env->GetStaticMethodID(class_, "openUrl", "(Ljava/lang/String;)Z");
  if (!method) {
    env->ExceptionClear();
    engine::log("ANDROID: the app has no openUrl(String); link dropped");
    return false;
  }
  // The policy lets only printable ASCII through, which modified UTF-8 reads unchanged.
  jstring text = env->NewStringUTF(url.c_str());
  if (!text) {
    env->ExceptionClear();
    return false;
  }
  const bool opened = env->CallStaticBooleanMethod(class_, method, text) == JNI_TRUE;
  // The returned value means nothing if the method threw, so this check decides before opened is
  // used.
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    engine::log("ANDROID: openUrl threw; link dropped");
    env->DeleteLocalRef(text);
    return false;
  }
  env->DeleteLocalRef(text);
  return opened;
}
