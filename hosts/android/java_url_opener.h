// JavaUrlOpener: the Android host's URL opener. A link that passes the link policy is handed to
// the static Java method "openUrl(String)" returning boolean of the app's native class (see
// lifecycle_jni.cpp), which starts the store or the browser; other links are logged and refused.
// Runs on the engine thread, which is a Java thread, so no attaching is needed.
#pragma once

#include <jni.h>

#include <string>

#include "engine/platform/url_opener.h"

class JavaUrlOpener : public engine::UrlOpener {
 public:
  // `nativeClass` is a global reference that outlives the opener.
  JavaUrlOpener(JavaVM* vm, jclass nativeClass) : vm_(vm), class_(nativeClass) {}

  bool openUrl(const std::string& url) override;

 private:
  JavaVM* vm_;
  jclass class_;
};
