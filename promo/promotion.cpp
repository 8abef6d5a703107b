#include "promo/promotion.h"

#include "app/settings_keys.h"
#include "engine/core/log.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/settings_store.h"
#include "promo/loading_screen_timing.h"
#include "promo/promotion_documents.h"
#include "promo/promotion_server.h"

using namespace engine;

namespace {

constexpr const char* kRequestTag = "Get Response";
constexpr int kConnectTimeoutSeconds = 4;
constexpr const char* kNull = "NULL";

Ref<Promotion>& slot() {
  static Ref<Promotion> promotion;
  return promotion;
}

}  // namespace

struct Promotion::PictureKind {
  const char* fileName;
  const char* pathKey;
  const char* flagKey;
  const char* batchId;
};

namespace {

const Promotion::PictureKind kExitPicture{"exitImage.png", keys::kExitImagePath,
                                          keys::kDownloadExitImageComplete, "exitLoader"};
const Promotion::PictureKind kPromotionPicture{"adImage.png", keys::kAdImagePath,
                                               keys::kDownloadAdImageComplete, "promotionLoader"};
const Promotion::PictureKind kNewAppsPicture{"newImage.png", keys::kNewImagePath,
                                             keys::kDownloadThumbImageComplete, "thumbLoader"};

const Promotion::PictureKind* kindOfBatch(const std::string& batchId) {
  for (const auto* kind : {&kExitPicture, &kPromotionPicture, &kNewAppsPicture}) {
    if (batchId == kind->batchId) return kind;
  }
  return nullptr;
}

}  // namespace

Promotion* Promotion::instance() {
  Ref<Promotion>& promotion = slot();
  if (!promotion) {
    promotion = new Promotion();
    promotion->release();  // the slot's reference is the only one
  }
  return promotion.get();
}

void Promotion::destroyInstance() {
  slot().reset();
}

Promotion::Promotion() : downloader_(std::make_shared<FileDownloader>()) {
  // The downloader dies with this object and drops undelivered reports, so `this` is safe here.
  downloader_->onFileTaskSuccess = [this](const DownloadTask& task) { successCallback(task); };
  downloader_->onTaskError = [this](const DownloadTask& task, DownloadError code, int internal,
                                    const std::string& text) {
    errorCallback(task, code, internal, text);
  };
  downloader_->onTaskProgress = [this](const DownloadTask& task, int64_t bytes, int64_t total,
                                       int64_t expected) {
    progressCallback(task, bytes, total, expected);
  };
}

// Documents --------------------------------------------------------------------------------

void Promotion::callForLinks() {
  SettingsStore& store = SettingsStore::shared();
  if (promotionServer().empty()) {
    // Nothing will arrive: the consumers show their default look at once.
    log("PROMO: no promotion server; no documents requested");
    store.setBool(keys::kLaodingImages, false);
    return;
  }
  if (!store.getBool(keys::kDownloadExitImageComplete)) {
    requestDocument(kExitDocumentPath, &Promotion::onHttpRequestCompleted);
  }
  if (!store.getBool(keys::kDownloadAdImageComplete) || !store.getBool(keys::kLaodingImages)) {
    requestDocument(kRulesDocumentPath, &Promotion::onHttpRequestCompleted2);
  }
}

void requestPromotionDocument(const char* path, Object* target, HttpClient::Callback callback) {
  HttpClient& client = HttpClient::shared();
  client.setTimeoutForConnect(kConnectTimeoutSeconds);
  client.get(promotionServer() + path, kRequestTag, target, std::move(callback));
}

void Promotion::requestDocument(const char* path, void (Promotion::*handler)(const HttpResponse&)) {
  requestPromotionDocument(
      path, this, [this, handler](const HttpResponse& response) { (this->*handler)(response); });
}

void Promotion::onHttpRequestCompleted(const HttpResponse& response) {
  SettingsStore& store = SettingsStore::shared();
  if (!response.isOk()) {
    store.setBool(keys::kLaodingImages, false);
    return;
  }
  store.setString(keys::kRulesExitMetaResponce, response.body);
  const ExitDocument exit =
      parseExitDocument(store.getString(keys::kRulesExitMetaResponce), exitPictureUrl_);
  exitIds_ = exit.ids;
  exitPictureUrl_ = exit.pictureUrl;
  downLoadImageExit();
}

void Promotion::onHttpRequestCompleted2(const HttpResponse& response) {
  SettingsStore& store = SettingsStore::shared();
  if (!response.isOk()) {
    store.setBool(keys::kLaodingImages, false);
    return;
  }
  store.setString(keys::kRulesMetaResponce, response.body);
  const RulesDocument rules = parseRulesDocument(store.getString(keys::kRulesMetaResponce));
  newAppIds_ = rules.newAppIds;
  newAppsPictureUrl_ = rules.newAppsPictureUrl;
  promotedAppId_ = rules.promotedAppId;
  promotionPictureUrl_ = rules.promotionPictureUrl;
  storeLoadingScreenTiming(rules, OutOfRange::Logged);
  if (!newAppsPictureUrl_.empty()) downLoadImageThumb();
  if (!promotionPictureUrl_.empty()) downLoadImagePro();
}

// Pictures ---------------------------------------------------------------------------------

void Promotion::downLoadImageExit() {
  requestPicture(kExitPicture, exitPictureRequested_, exitPictureUrl_);
}

void Promotion::downLoadImagePro() {
  requestPicture(kPromotionPicture, promotionPictureRequested_, promotionPictureUrl_);
}

void Promotion::downLoadImageThumb() {
  requestPicture(kNewAppsPicture, newAppsPictureRequested_, newAppsPictureUrl_);
}

void Promotion::requestPicture(const PictureKind& kind, bool& requested, const std::string& url) {
  if (requested) return;
  requested = true;
  SettingsStore& store = SettingsStore::shared();
  const std::string path = FileUtils::instance().writablePath() + kind.fileName;
  store.setBool(kind.flagKey, false);
  store.setString(kind.pathKey, path);
  store.setBool(keys::kLaodingImages, true);
  downloadImageFromUrl({url}, {path}, kind.batchId);
}

void Promotion::downloadImageFromUrl(const std::vector<std::string>& urls,
                                     const std::vector<std::string>& fileNames,
                                     const std::string& batchId) {
  std::vector<DownloadUnit> units;
  for (std::size_t i = 0; i < urls.size() && i < fileNames.size(); ++i) {
    units.push_back({.srcUrl = urls[i], .storagePath = fileNames[i], .customId = urls[i]});
  }
  downloader_->setConnectionTimeout(kConnectTimeoutSeconds);
  downloader_->createDownloadFileTasks(units, batchId);
}

void Promotion::successCallback(const DownloadTask& task) {
  ++completionCount_;
  if (const PictureKind* kind = kindOfBatch(task.batchId)) {
    SettingsStore::shared().setBool(kind->flagKey, true);
  }
}

void Promotion::errorCallback(const DownloadTask& task, DownloadError /*errorCode*/,
                              int /*errorCodeInternal*/, const std::string& /*errorText*/) {
  ++completionCount_;
  // Charged to the kind of the batch that failed (not to the order of completions), so the
  // consumers of that document fall back to their default look.
  SettingsStore& store = SettingsStore::shared();
  const PictureKind* kind = kindOfBatch(task.batchId);
  if (kind == &kExitPicture) {
    store.setString(keys::kRulesExitMetaResponce, kNull);
    store.setBool(keys::kDownloadExitImageComplete, false);
  } else if (kind == &kPromotionPicture) {
    store.setString(keys::kRulesMetaResponce, kNull);
    store.setBool(keys::kDownloadAdImageComplete, false);
  } else if (kind == &kNewAppsPicture) {
    store.setBool(keys::kDownloadThumbImageComplete, false);
  }
}

void Promotion::progressCallback(const DownloadTask& /*task*/, int64_t /*bytesReceived*/,
                                 int64_t /*totalBytesReceived*/, int64_t /*totalBytesExpected*/) {
  // Ignored: only the end of a download matters to the consumers.
}
