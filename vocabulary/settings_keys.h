// Settings keys: the vocabulary the screens, the bridge and the promotion downloader share
// through the settings store. Spelled exactly as the stored data expects, misspellings
// included ("laodingImages", the "Responce" endings).
#pragma once

namespace keys {

inline constexpr const char* kTouchState = "touchState";    // bool: scene touch lock open
inline constexpr const char* kSoundState = "soundState";    // bool: background music on
inline constexpr const char* kEffectState = "effectState";  // bool: effects flag (unused)
inline constexpr const char* kHandPointerPosition = "HandPointerPosition";  // int: progress
inline constexpr const char* kIndi = "indi";                    // int: written by the salon
inline constexpr const char* kFirstStart = "firstStart";        // bool
inline constexpr const char* kIsAdLoaded = "isAdLoaded";        // bool
inline constexpr const char* kBannerAllowed = "bannerAllowed";  // bool: a banner may be asked
inline constexpr const char* kScaleY = "scaleY";                // bool: banner height known
inline constexpr const char* kAdData = "adData";                // int: banner height, pixels
inline constexpr const char* kUseCase = "useCase";              // int: loading-screen mode
inline constexpr const char* kLoad = "load";                    // int: seconds the bar fills
inline constexpr const char* kShow = "show";                    // int: interstitial delay - 1
inline constexpr const char* kIsOnLoading = "isOnLoading";      // bool: loading screen up
inline constexpr const char* kIsAdShowing = "isAdShowing";      // bool
inline constexpr const char* kIsOnMain = "isOnMain";            // bool: main menu was shown
inline constexpr const char* kRulesMetaResponce = "rulesMetaResponce";          // string
inline constexpr const char* kRulesExitMetaResponce = "rulesExitMetaResponce";  // string
inline constexpr const char* kExitImagePath = "exitImagePath";  // string: local picture path
inline constexpr const char* kAdImagePath = "adImagePath";      // string: local picture path
inline constexpr const char* kNewImagePath = "newImagePath";    // string: local picture path
inline constexpr const char* kLaodingImages = "laodingImages";  // bool: pictures may arrive
inline constexpr const char* kDownloadAdImageComplete = "downloadAdImageComplete";        // bool
inline constexpr const char* kDownloadExitImageComplete = "downloadExitImageComplete";    // bool
inline constexpr const char* kDownloadThumbImageComplete = "downloadThumbImageComplete";  // bool

}  // namespace keys
