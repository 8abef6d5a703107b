#include "promo/promotion.h"

#include <string_view>

#include "engine/core/log.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/settings_store.h"
#include "engine/platform/transfer_worker.h"
#include "promo/loading_screen_timing.h"
#include "promo/promotion_documents.h"
#include "promo/promotion_server.h"
#include "vocabulary/settings_keys.h"

using namespace engine;

namespace {

constexpr const char* kRequestTag = "Get Response";
constexpr int kConnectTimeoutSeconds = 4;
constexpr const char* kNull = "NULL";
// Each side of a downloaded picture may be this much of its size: a few pixels off is shown.
constexpr int kPictureMarginPercent = 125;

Ref<Promotion>& slot() {
  static Ref<Promotion> promotion;
  return promotion;
}

}  // namespace

struct Promotion::PictureKind {
  const char* name;  // as the log says it
  PictureSize size;  // as the screens that show it cut it: cells of fixed size, or the screen
  const char* fileName;
  const char* pathKey;
  const char* flagKey;
  const char* batchId;
};

namespace {

const Promotion::PictureKind kExitPicture{.name = "the exit picture",
                                          .size = {400, 400},
                                          .fileName = kExitPictureFile,
                                          .pathKey = keys::kExitImagePath,
                                          .flagKey = keys::kDownloadExitImageComplete,
                                          .batchId = "exitLoader"};
const Promotion::PictureKind kPromotionPicture{.name = "the promotion picture",
                                               .size = {960, 640},
                                               .fileName = kPromotionPictureFile,
                                               .pathKey = keys::kAdImagePath,
                                               .flagKey = keys::kDownloadAdImageComplete,
                                               .batchId = "promotionLoader"};
const Promotion::PictureKind kNewAppsPicture{.name = "the new-apps picture",
                                             .size = {300, 300},
                                             .fileName = kNewAppsPictureFile,
                                             .pathKey = keys::kNewImagePath,
                                             .flagKey = keys::kDownloadThumbImageComplete,
                                             .batchId = "thumbLoader"};

// Returns the address of a table row, so callers may compare it with the rows themselves. Null
// means a batch started under some other id, which downloadImageFromUrl permits.
const Promotion::PictureKind* kindOfBatch(const std::string& batchId) {
  for (const auto* kind : {&kExitPicture, &kPromotionPicture, &kNewAppsPicture}) {
    if (batchId == kind->batchId) return kind;
  }
  return nullptr;
}

const char* documentName(const char* path) {
  return std::string_view(path) == kExitDocumentPath ? "the exit document" : "the rules document";
}

// Tells the log how a document request ended when it did not bring the document: its status, why
// no answer came, or that it ended unanswered: cancelled (the requests were shut down, as the
// splash does when it moves on and every host when the game ends) or dropped (the screen that
// asked has gone). Shared by the copies of the request's callback; the last to go tells an
// unanswered end.
class DocumentRequestOutcome {
 public:
  DocumentRequestOutcome(const char* path, Object* target)
      : name_(documentName(path)), asker_(target) {}
  DocumentRequestOutcome(const DocumentRequestOutcome&) = delete;
  DocumentRequestOutcome& operator=(const DocumentRequestOutcome&) = delete;
  ~DocumentRequestOutcome() {
    if (answered_) return;
    if (asker_) {
      log("PROMO: %s: cancelled before its answer came", name_);
    } else {
      log("PROMO: %s: dropped, the screen that asked for it has gone", name_);
    }
  }

  void answered(const HttpResponse& response) {
    answered_ = true;
    if (!response.succeeded) {
      log("PROMO: %s: no answer (%s)", name_, printableText(response.error).c_str());
    } else if (response.responseCode != 200) {
      log("PROMO: %s: status %ld", name_, response.responseCode);
    }
  }

 private:
  const char* name_;
  WeakRef<Object> asker_;
  bool answered_ = false;
};

}  // namespace

Promotion* Promotion::instance() {
  Ref<Promotion>& promotion = slot();
  if (!promotion) {
    promotion = new Promotion();
    promotion->release();  // the slot's reference is the only one
  }
  return promotion.get();
}

// The next instance is a new object with its requested flags false, so each picture can be asked
// for again.
void Promotion::destroyInstance() {
  slot().reset();
}

Promotion::~Promotion() {
  // The downloader goes with this object and cancels what it has not reported.
  for (const PictureKind* kind : {&kExitPicture, &kPromotionPicture, &kNewAppsPicture}) {
    if (picturesUnderWay_.count(kind->batchId)) {
      log("PROMO: %s: cancelled before it arrived", kind->name);
    }
  }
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
  // Once the exit picture is flagged complete, its document is no longer fetched.
  if (!store.getBool(keys::kDownloadExitImageComplete)) {
    requestDocument(kExitDocumentPath, &Promotion::onHttpRequestCompleted);
  }
  // The finished picture alone does not stop this request: with the picture complete but
  // kLaodingImages false, the rules are fetched again. requestPicture raises that flag, while a
  // failed document or a missing server lowers it.
  if (!store.getBool(keys::kDownloadAdImageComplete) || !store.getBool(keys::kLaodingImages)) {
    requestDocument(kRulesDocumentPath, &Promotion::onHttpRequestCompleted2);
  }
}

void requestPromotionDocument(const char* path, Object* target, HttpClient::Callback callback) {
  HttpClient& client = HttpClient::shared();
  client.setTimeoutForConnect(kConnectTimeoutSeconds);
  auto outcome = std::make_shared<DocumentRequestOutcome>(path, target);
  client.get(promotionServer() + path, kRequestTag, target,
             [outcome, callback = std::move(callback)](const HttpResponse& response) {
               outcome->answered(response);
               callback(response);
             });
}

// Passing this as the target ties the request to this object's life, which the raw this in the
// lambda relies on.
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
  std::string wrong = exit.problem;
  if (!isFetchableUrl(exitPictureUrl_)) {
    if (!wrong.empty()) wrong += ", ";
    wrong +=
        exitPictureUrl_.empty() ? "no picture address" : "the picture address is not http or https";
  }
  if (!wrong.empty()) {
    log("PROMO: the exit document is not of its form (%s)", printableText(wrong).c_str());
  }
  // Asked for all the same: its failure resets what the exit menus read.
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
  picturesUnderWay_.insert(kind.batchId);
  downloadImageFromUrl({url}, {path}, kind.batchId);
}

void Promotion::downloadImageFromUrl(const std::vector<std::string>& urls,
                                     const std::vector<std::string>& fileNames,
                                     const std::string& batchId) {
  // A picture far larger than its place would cost its decoding and memory for nothing.
  const PictureKind* kind = kindOfBatch(batchId);
  const PictureSize largest = kind ? PictureSize{kind->size.width * kPictureMarginPercent / 100,
                                                 kind->size.height * kPictureMarginPercent / 100}
                                   : PictureSize{kMaxPictureSide, kMaxPictureSide};
  std::vector<DownloadUnit> units;
  for (std::size_t i = 0; i < urls.size() && i < fileNames.size(); ++i) {
    units.push_back({.srcUrl = urls[i],
                     .storagePath = fileNames[i],
                     .customId = urls[i],
                     .largestPicture = largest});
  }
  downloader_->setConnectionTimeout(kConnectTimeoutSeconds);
  downloader_->createDownloadFileTasks(units, batchId);
}

void Promotion::successCallback(const DownloadTask& task) {
  ++completionCount_;
  picturesUnderWay_.erase(task.batchId);
  if (const PictureKind* kind = kindOfBatch(task.batchId)) {
    SettingsStore::shared().setBool(kind->flagKey, true);
  }
}

void Promotion::errorCallback(const DownloadTask& task, DownloadError /*errorCode*/,
                              int /*errorCodeInternal*/, const std::string& errorText) {
  ++completionCount_;
  picturesUnderWay_.erase(task.batchId);
  // Charged to the kind of the batch that failed (not to the order of completions), so the
  // consumers of that document fall back to their default look.
  SettingsStore& store = SettingsStore::shared();
  const PictureKind* kind = kindOfBatch(task.batchId);
  if (kind) log("PROMO: %s failed: %s", kind->name, printableText(errorText).c_str());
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
