// Java strings to UTF-8. Java hands out UTF-16; its "modified UTF-8" is not what the JSON parser
// accepts for characters outside the basic plane or for NUL, so the bridge converts itself.
#pragma once

#include <jni.h>

#include <cstddef>
#include <string>

// UTF-16 to UTF-8; a surrogate without its partner becomes U+FFFD.
std::string utf8FromUtf16(const jchar* units, std::size_t count);

// The string's text as UTF-8; empty for a null string.
std::string utf8FromJavaString(JNIEnv* env, jstring text);
