// Promotion: the cross-promotion downloader, one per process. Fetches the exit and rules
// documents from the promotion server (promotion_server.h), keeps their text in the settings
// store, takes the interstitial timing from the rules document and downloads the three pictures
// they name into the writable directory ("exitImage.png", "adImage.png", "newImage.png"). The
// promotion overlay, the exit menu and the loading screen read what it leaves in the store.
// Every answer and report arrives on the main thread.
#pragma once

#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/platform/file_downloader.h"
#include "engine/platform/http_client.h"

// The pictures the downloader writes into the writable directory.
inline constexpr const char* kExitPictureFile = "exitImage.png";
inline constexpr const char* kPromotionPictureFile = "adImage.png";
inline constexpr const char* kNewAppsPictureFile = "newImage.png";

// The paths of the two documents on the promotion server.
inline constexpr const char* kExitDocumentPath = "/quorvane_extra/universal/back_exit.xml";
inline constexpr const char* kRulesDocumentPath =
    "/quorvane_extra/universal/start_universal_landscape.txt";

// Asks the promotion server for one of its documents; the answer reaches `callback` while
// `target` lives (the request holds it weakly, so a late answer for a destroyed screen is dropped).
// A request that does not bring the document (a status, no answer, cancelled, dropped) is told in
// one "PROMO:" line.
void requestPromotionDocument(const char* path, engine::Object* target,
                              engine::HttpClient::Callback callback);

class Promotion : public engine::Object {
 public:
  // The singleton, made on first use.
  static Promotion* instance();
  // Ends the singleton as the end of the process would (hosts, when the game ends): its
  // downloads are cancelled and the next instance() starts afresh.
  static void destroyInstance();
  // A picture not yet reported when the downloader goes is told in the log as cancelled.
  ~Promotion() override;

  // Requests the documents that are still needed.
  void callForLinks();
  // Document handlers: the exit document and the rules document.
  void onHttpRequestCompleted(const engine::HttpResponse& response);
  void onHttpRequestCompleted2(const engine::HttpResponse& response);
  // Picture requests: each picture at most once per process.
  void downLoadImageExit();
  void downLoadImagePro();
  void downLoadImageThumb();
  // One download batch of the given URLs into the given full paths.
  void downloadImageFromUrl(const std::vector<std::string>& urls,
                            const std::vector<std::string>& fileNames, const std::string& batchId);
  // Downloader reports.
  void successCallback(const engine::DownloadTask& task);
  void errorCallback(const engine::DownloadTask& task, engine::DownloadError errorCode,
                     int errorCodeInternal, const std::string& errorText);
  void progressCallback(const engine::DownloadTask& task, int64_t bytesReceived,
                        int64_t totalBytesReceived, int64_t totalBytesExpected);

  // One row of the picture table (its name in the log, size, file name, settings keys, batch id).
  struct PictureKind;

  int completionCount() const { return completionCount_; }
  const std::array<std::string, 4>& exitIds() const { return exitIds_; }
  const std::string& promotedAppId() const { return promotedAppId_; }

 private:
  Promotion();
  void requestDocument(const char* path, void (Promotion::*handler)(const engine::HttpResponse&));
  void requestPicture(const PictureKind& kind, bool& requested, const std::string& url);

  std::shared_ptr<engine::FileDownloader> downloader_;
  std::set<std::string> picturesUnderWay_;  // batch ids requested and not yet reported
  int completionCount_ = 0;
  bool exitPictureRequested_ = false;
  bool promotionPictureRequested_ = false;
  bool newAppsPictureRequested_ = false;
  std::array<std::string, 4> exitIds_;
  std::string exitPictureUrl_;
  std::array<std::string, 4> newAppIds_;
  std::string newAppsPictureUrl_;
  std::string promotedAppId_;
  std::string promotionPictureUrl_;
};
