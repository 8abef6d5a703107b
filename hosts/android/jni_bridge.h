// The Android end of the native bridge.
//
// Incoming: the phone side calls the static native AndroidNDKHelper.CPPNativeCallHandler(String)
// with each message; on the engine thread it is dispatched at once, from any other thread it is
// handed over through the main-thread queue and dispatched in the next frame.
// Outgoing: each message is passed to the static Java method
// AndroidNDKHelper.RecieveCppMessage(String) of "net/quorvane/Mirabloom/AndroidNDKHelper"; when
// the class or the method cannot be found the message is dropped.
// The class is looked up once, in JNI_OnLoad (lookups from native threads would not see the
// app's classes), and kept as a global reference.
#pragma once

// Makes the calling thread the engine thread and installs the Java side as the bridge's
// transport. The Android host calls it on the engine thread before the game starts.
void startJniBridge();
