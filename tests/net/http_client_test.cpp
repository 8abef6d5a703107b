// The HTTP client and the file downloader against the local promotion server: answers on the
// main thread, weak targets, and the safe form for data from a server (schemes, redirects, time
// limit, size cap, pictures moved into place only when complete and decodable).
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/main_thread_queue.h"
#include "engine/core/object.h"
#include "engine/core/release_pool.h"
#include "engine/platform/file_downloader.h"
#include "engine/platform/http_client.h"
#include "engine/platform/network_pacing.h"
#include "engine/platform/png_check.h"
#include "net/local_promo_server.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// Sends requests to a server process started by the test itself and turns the main thread's queue
// by hand, so the test decides when an answer may arrive. The base fixture gives a temporary
// directory and the two pumps. The HTTP tests collect answers in local variables, while the
// downloader fixture gathers its callbacks into one set of reports and reads the directory to see
// which files stay. Callbacks refer to the test's locals or its fixture, so clients and
// downloaders have to end before those do. Waiting comes first, then the judging of results.
class NetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the name it chose over the six X's in this very buffer, so the string must be
    // writable, and it holds the real path afterwards.
    std::string pattern = (fs::temp_directory_path() / "net-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // The queue runs before the pool is emptied, so callbacks still waiting there run while the
    // pool keeps its reference to the targets.
    MainThreadQueue::instance().drain();
    ReleasePool::instance().drain();  // the targets made by makeAutoreleased
    // With an error code remove_all reports a failure instead of throwing, so a cleanup that fails
    // does not fail the test.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Runs the main thread's queue until `done` holds or a few seconds have passed.
  template <class Done>
  bool pumpUntil(Done done, std::chrono::milliseconds limit = std::chrono::seconds(8)) {
    // The steady clock does not jump when the system's time is set, so the limit stays a true
    // duration.
    const auto end = std::chrono::steady_clock::now() + limit;
    // The condition is looked at again after each drain and before the clock, so an answer that
    // comes in the last turn still counts. The callbacks run on the thread that calls this,
    // between two looks at the condition.
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      MainThreadQueue::instance().drain();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
  // Runs the queue for a while, for answers that must not come.
  void pumpFor(std::chrono::milliseconds time) {
    // The condition is false throughout, so the pump runs out its whole time and its result says
    // nothing.
    pumpUntil([] { return false; }, time);
  }

  // Set anew for each test, since the framework builds a fresh fixture for every one; files of one
  // test cannot be seen by another.
  std::string dir_;
};

// A callback's target: an engine object the test can let die.
struct Target : Object {};

using HttpClientTest = NetTest;

TEST_F(HttpClientTest, AnswerComesOnTheMainThreadWithItsTagStatusAndBody) {
  LocalPromoServer server;
  HttpClient client;
  Ref<Target> target(makeAutoreleased<Target>());
  std::optional<HttpResponse> answer;
  // Taken here, on the thread that will drain the queue, to be compared inside the callback.
  const std::thread::id mainThread = std::this_thread::get_id();
  client.get(server.url(LocalPromoServer::kExitDocument), "Get Response", target,
             [&](const HttpResponse& response) {
               EXPECT_EQ(std::this_thread::get_id(), mainThread);
               answer = response;
             });
  // Nothing has drained the queue yet, so even an answer that is already back from the server must
  // still be waiting.
  EXPECT_FALSE(answer) << "never inside the call";
  // Must be fatal: the lines below read through the optional, which is undefined while it is
  // empty.
  ASSERT_TRUE(pumpUntil([&] { return answer.has_value(); }));
  EXPECT_EQ(answer->tag, "Get Response");
  EXPECT_TRUE(answer->succeeded);
  EXPECT_EQ(answer->responseCode, 200);
  // rfind with position 0 can match only at the start, so this asks whether the body begins with
  // the text.
  EXPECT_EQ(answer->body.rfind("<ids>net.quorvane.moon,", 0), 0u) << answer->body;
}

// Requests that cannot give a body: each is answered, as failed or with its status, and nothing
// else happens.
struct FailedRequest {
  const char* name;
  std::vector<std::string> serverOptions;
  std::string path;  // empty: the URL is `url` as it stands
  std::string url;
  // Tells whether a whole HTTP answer came, not whether its status was a good one: the 404 and 500
  // rows expect true.
  bool succeeded;
  // The status seen before the request ended, 0 where none arrived. A transfer that broke off in
  // its body still keeps its 200.
  long status;
  // Found by the test framework through the argument's type; a failing case is then shown by its
  // name rather than as raw bytes.
  friend void PrintTo(const FailedRequest& c, std::ostream* os) { *os << c.name; }
};

class HttpClientFailureTest : public NetTest,
                              public ::testing::WithParamInterface<FailedRequest> {};

TEST_P(HttpClientFailureTest, IsAnsweredWithoutABody) {
  const FailedRequest& request = GetParam();
  LocalPromoServer server(request.serverOptions);
  HttpClient client;
  // The row whose server hangs ends only through this limit, which has to stay well below the
  // eight seconds that pumpUntil waits.
  client.setTimeLimit(1);
  Ref<Target> target(makeAutoreleased<Target>());
  std::optional<HttpResponse> answer;
  // A row with a path goes to the server, whose port is known only now; a row without one, such as
  // the file scheme, is passed on untouched.
  const std::string url = request.path.empty() ? request.url : server.url(request.path);
  client.get(url, "tag", target, [&](const HttpResponse& response) { answer = response; });
  ASSERT_TRUE(pumpUntil([&] { return answer.has_value(); }));
  EXPECT_EQ(answer->succeeded, request.succeeded) << answer->error;
  EXPECT_EQ(answer->responseCode, request.status);
  // Where the transfer failed, bytes that came before the break must not be handed on. Rows with
  // an error status may carry a body, which is not judged.
  if (!request.succeeded) {
    EXPECT_EQ(answer->body, "");
  }
}

// Success and status vary separately: NotFound is true with 404, CutOff is false with 200,
// RedirectToFile is false with 302, and a scheme that is refused gives false with 0. The last
// argument turns each row's name into the test's name, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, HttpClientFailureTest,
    ::testing::Values(
        FailedRequest{
            "NotFound", {"--fault", "not-found"}, LocalPromoServer::kRulesDocument, "", true, 404},
        FailedRequest{"ServerError",
                      {"--fault", "server-error"},
                      LocalPromoServer::kRulesDocument,
                      "",
                      true,
                      500},
        FailedRequest{
            "Refused", {"--fault", "refuse"}, LocalPromoServer::kRulesDocument, "", false, 0},
        FailedRequest{"HangsBeyondTheTimeLimit",
                      {"--fault", "hang"},
                      LocalPromoServer::kRulesDocument,
                      "",
                      false,
                      0},
        FailedRequest{
            "CutOff", {"--fault", "cut-off"}, LocalPromoServer::kRulesDocument, "", false, 200},
        FailedRequest{"LargerThanTheCap",
                      {"--fault", "oversized"},
                      LocalPromoServer::kRulesDocument,
                      "",
                      false,
                      200},
        FailedRequest{"RedirectToFile",
                      {"--fault", "redirect-file"},
                      LocalPromoServer::kRulesDocument,
                      "",
                      false,
                      302},
        FailedRequest{"FileScheme", {}, "", "file:///etc/passwd", false, 0},
        FailedRequest{"OtherScheme", {}, "", "ftp://127.0.0.1/x", false, 0},
        FailedRequest{"NoScheme", {}, "", "127.0.0.1/x", false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpClientTest, AnswerAfterItsTargetDiedIsDropped) {
  // The delay leaves time to let the target die before the answer can arrive.
  LocalPromoServer server({"--fault", "slow", "--slow-seconds", "0.3"});
  HttpClient client;
  int calls = 0;
  // Made with plain new, not through the pool, whose reference would keep it alive until the
  // teardown.
  auto* target = new Target();
  // Watches the target without keeping it alive.
  WeakRef<Target> watch(target);
  client.get(server.url(LocalPromoServer::kExitDocument), "late", target,
             [&calls, target](const HttpResponse&) {
               ++calls;
               // Would read freed memory (caught by the address sanitizer) if it ever ran.
               target->referenceCount();
             });
  // Gives up the only reference. The check that follows also proves that the client holds none of
  // its own while the request runs.
  target->release();
  ASSERT_FALSE(watch);
  // A second request on a live target shows when the first answer must have come too.
  Ref<Target> alive(makeAutoreleased<Target>());
  bool secondCame = false;
  client.get(server.url(LocalPromoServer::kExitDocument), "later", alive,
             [&](const HttpResponse&) { secondCame = true; });
  ASSERT_TRUE(pumpUntil([&] { return secondCame; }));
  // Two answers may come in either order, so a little more time is given after the second one.
  pumpFor(std::chrono::milliseconds(100));
  EXPECT_EQ(calls, 0);
}

TEST_F(HttpClientTest, ShuttingDownCancelsWhatIsUnderWay) {
  LocalPromoServer server({"--fault", "slow", "--slow-seconds", "0.3"});
  Ref<Target> target(makeAutoreleased<Target>());
  int calls = 0;
  HttpClient::shared().get(server.url(LocalPromoServer::kExitDocument), "cut", target,
                           [&](const HttpResponse&) { ++calls; });
  // The target is still alive here, so a missing answer can only come from the client's end and
  // not from a dead target.
  HttpClient::destroyInstance();
  // Twice the server's delay of 0.3 s, so an answer that had survived would have come by now.
  pumpFor(std::chrono::milliseconds(600));
  EXPECT_EQ(calls, 0);
  // The next use makes a fresh client that works.
  bool came = false;
  HttpClient::shared().get(server.url(LocalPromoServer::kExitDocument), "again", target,
                           [&](const HttpResponse&) { came = true; });
  EXPECT_TRUE(pumpUntil([&] { return came; }));
  // The shared client would otherwise outlive this test, its server and the locals its callbacks
  // refer to.
  HttpClient::destroyInstance();
}

TEST_F(HttpClientTest, ConnectTimeOutAppliesToLaterRequests) {
  HttpClient client;
  // The value a new client starts with. The test reads the setting back and sends no request.
  EXPECT_EQ(client.getTimeoutForConnect(), 4);
  client.setTimeoutForConnect(2);
  EXPECT_EQ(client.getTimeoutForConnect(), 2);
}

// The file downloader -----------------------------------------------------------------------

struct Reports {
  std::vector<DownloadTask> successes;
  std::vector<std::pair<DownloadTask, DownloadError>> errors;
  int progress = 0;
  // Counts final reports only. Progress is left out, so tests can wait for as many as they have
  // tasks.
  std::size_t count() const { return successes.size() + errors.size(); }
};

class FileDownloaderTest : public NetTest {
 protected:
  // Called before any task is created, so no report is missed. The callbacks keep a pointer to the
  // fixture, which outlives the downloader each test holds as a local.
  void listen(FileDownloader& downloader) {
    downloader.onFileTaskSuccess = [this](const DownloadTask& task) {
      reports_.successes.push_back(task);
    };
    downloader.onTaskError = [this](const DownloadTask& task, DownloadError code, int,
                                    const std::string&) {
      reports_.errors.push_back({task, code});
    };
    downloader.onTaskProgress = [this](const DownloadTask&, int64_t, int64_t, int64_t) {
      ++reports_.progress;
    };
  }
  // Only what the test put there: no temporary file left behind.
  std::vector<std::string> filesInDir() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    // A directory is listed in no fixed order; sorting lets the tests compare with a written list.
    std::sort(names.begin(), names.end());
    return names;
  }
  Reports reports_;
};

TEST_F(FileDownloaderTest, BatchWritesEachPictureAndReportsEachUnitOnce) {
  LocalPromoServer server;
  FileDownloader downloader;
  listen(downloader);
  downloader.createDownloadFileTasks(
      {{server.url(LocalPromoServer::kExitPicture), dir_ + "/exit.png", "exit"},
       {server.url(LocalPromoServer::kPromotionPicture), dir_ + "/ad.png", "ad"}},
      "batch");
  // Errors count as well, so a failed download ends the wait at once and the next line shows it,
  // instead of the time running out.
  ASSERT_TRUE(pumpUntil([&] { return reports_.count() == 2; }));
  ASSERT_EQ(reports_.successes.size(), 2u);
  // One progress report for each of the two files.
  EXPECT_EQ(reports_.progress, 2);
  for (const DownloadTask& task : reports_.successes) {
    EXPECT_EQ(task.batchId, "batch");
    EXPECT_TRUE(isDecodablePng(task.storagePath)) << task.identifier;
  }
  EXPECT_EQ(filesInDir(), (std::vector<std::string>{"ad.png", "exit.png"}));
}

struct FailedDownload {
  const char* name;
  std::vector<std::string> serverOptions;
  // A placeholder is needed because the rows are built before any server runs, when its port is
  // not yet known.
  std::string url;  // "{server}": the server's exit picture; "{server}/PATH": that path
  DownloadError error;
  friend void PrintTo(const FailedDownload& c, std::ostream* os) { *os << c.name; }
};

class FileDownloaderFailureTest : public FileDownloaderTest,
                                  public ::testing::WithParamInterface<FailedDownload> {};

TEST_P(FileDownloaderFailureTest, LeavesAnEarlierFileAsItWasAndNoTemporaryFile) {
  const FailedDownload& failure = GetParam();
  LocalPromoServer server(failure.serverOptions);
  const std::string target = dir_ + "/exitImage.png";
  { std::ofstream(target) << "the picture of an earlier launch"; }
  FileDownloader downloader;
  listen(downloader);
  std::string url = failure.url;
  // "{server}" alone becomes the exit picture. "{server}/pictures/adImage.png" loses its first 8
  // characters, and the rest is the path asked for. Other addresses, the empty one included, stay
  // as they are.
  if (url.rfind("{server}", 0) == 0) {
    url = url == "{server}" ? server.url(LocalPromoServer::kExitPicture)
                            : server.url(url.substr(std::string("{server}").size()));
  }
  // The place of the exit picture: four cells of 200 x 200.
  downloader.createDownloadFileTasks(
      {{.srcUrl = url, .storagePath = target, .customId = url, .largestPicture = {400, 400}}},
      "exitLoader");
  ASSERT_TRUE(pumpUntil([&] { return reports_.count() == 1; }));
  ASSERT_EQ(reports_.errors.size(), 1u);
  EXPECT_EQ(reports_.errors[0].second, failure.error);
  EXPECT_EQ(reports_.errors[0].first.batchId, "exitLoader");
  // The earlier file must be the only one by the time the error is reported, so the temporary file
  // has to be gone before the report.
  EXPECT_EQ(filesInDir(), std::vector<std::string>{"exitImage.png"});
  std::ifstream kept(target);
  std::string text;
  std::getline(kept, text);
  EXPECT_EQ(text, "the picture of an earlier launch");
}

// TooLarge is reached in three ways: too many bytes, a huge picture in a small file, and a sound
// picture that exceeds the 400 x 400 given as its place. The last needs no fault from the server.
// Addresses refused by their form give NotAllowed, and failed transfers give Network.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileDownloaderFailureTest,
    ::testing::Values(
        FailedDownload{"NotFound", {"--fault", "not-found"}, "{server}", DownloadError::Network},
        FailedDownload{
            "ServerError", {"--fault", "server-error"}, "{server}", DownloadError::Network},
        FailedDownload{"Refused", {"--fault", "refuse"}, "{server}", DownloadError::Network},
        FailedDownload{"CutOff", {"--fault", "cut-off"}, "{server}", DownloadError::Network},
        FailedDownload{
            "NotAPicture", {"--fault", "not-picture"}, "{server}", DownloadError::NotPicture},
        FailedDownload{"Oversized", {"--fault", "oversized"}, "{server}", DownloadError::TooLarge},
        FailedDownload{
            "RedirectToFile", {"--fault", "redirect-file"}, "{server}", DownloadError::Network},
        // 16 KB of file for a picture of 4096 x 4096: refused from its header.
        FailedDownload{
            "HugePicture", {"--fault", "huge-picture"}, "{server}", DownloadError::TooLarge},
        FailedDownload{"LargerThanItsPlace",
                       {},
                       std::string("{server}") + LocalPromoServer::kPromotionPicture,
                       DownloadError::TooLarge},
        FailedDownload{"FileScheme", {}, "file:///etc/hostname", DownloadError::NotAllowed},
        FailedDownload{"EmptyUrl", {}, "", DownloadError::NotAllowed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileDownloaderTest, DestroyingTheDownloaderDropsItsReportsAndItsTemporaryFiles) {
  LocalPromoServer server({"--fault", "slow", "--slow-seconds", "0.5"});
  {
    FileDownloader downloader;
    listen(downloader);
    downloader.createDownloadFileTasks(
        {{server.url(LocalPromoServer::kPromotionPicture), dir_ + "/ad.png", "ad"}}, "batch");
    std::this_thread::sleep_for(std::chrono::milliseconds(150));  // the body is under way
  }
  // Goes past the server's 0.5 s, so a transfer that had outlived the downloader would have time
  // to report or leave a file.
  pumpFor(std::chrono::milliseconds(600));
  EXPECT_EQ(reports_.count(), 0u);
  EXPECT_EQ(filesInDir(), std::vector<std::string>{});
}

// A transfer that has ended but whose report waits for its frame (the paced clock of the
// headless host, a relaunch before the next frames) goes with the downloader, file and all.
TEST_F(FileDownloaderTest, DestroyingTheDownloaderTakesTheFilesOfReportsNotYetDelivered) {
  LocalPromoServer server;
  // This setting belongs to the whole process, not to the downloader, so it is put back below.
  NetworkPacing::instance().setDelayFrames(3);
  {
    FileDownloader downloader;
    listen(downloader);
    downloader.createDownloadFileTasks(
        {{server.url(LocalPromoServer::kExitPicture), dir_ + "/exit.png", "exit"}}, "batch");
    // No frame runs: the whole picture arrives and its report stays due three frames on.
    const auto pictureBytes = fs::file_size(LocalPromoServer::picturePath("exitImage.png"));
    // The file may still bear a temporary name, so it is known by its size and not by its name.
    // Draining the queue runs no frame, so the report stays held back meanwhile.
    ASSERT_TRUE(pumpUntil([&] {
      const std::vector<std::string> files = filesInDir();
      return files.size() == 1 && fs::file_size(dir_ + "/" + files[0]) == pictureBytes;
    })) << "the transfer did not finish";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // its check and report
  }
  // With no delay left, a report that had outlived the downloader could come during the pump
  // below. Later tests also get their answers unpaced again.
  NetworkPacing::instance().setDelayFrames(0);
  pumpFor(std::chrono::milliseconds(100));
  EXPECT_EQ(reports_.count(), 0u);
  EXPECT_EQ(filesInDir(), std::vector<std::string>{});
}

}  // namespace
