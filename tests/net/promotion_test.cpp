// The promotion downloader against the local promotion server, as a real HTTP exchange: the game
// runs from its start, the splash asks for the documents, and the test looks at what is left in
// the settings store and on disk, with a good server and with each way a server fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "engine/platform/http_client.h"
#include "engine/platform/network_pacing.h"
#include "engine/platform/png_check.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/director.h"
#include "net/local_promo_server.h"
#include "promo/promotion.h"
#include "support/headless_test.h"
#include "vocabulary/settings_keys.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// The same names serve twice: as files in the game's data directory and as files in the server's
// picture directory, which lets one loop compare the two copies.
constexpr const char* kPictures[] = {"exitImage.png", "adImage.png", "newImage.png"};

// Base of the tests in this file. A test body builds its server first, because the game needs the
// address at start, then runs frames on the paced clock and reads the settings store, the data
// directory and the Promotion instance. The server is a local of the test body, so it is stopped
// before the fixture is torn down.
class PromotionTest : public HeadlessTest {
 protected:
  // Hands the host a factory for the real application object and the server's base address. An
  // empty address is a valid argument and means that there is no server to ask.
  HeadlessHost& startGame(const std::string& server) {
    return startHost([] { return std::make_unique<AppDelegate>(); }, server);
  }
  // The splash is built in frame 12; its requests, their pictures and the answers are all in by
  // frame 30 on the paced clock.
  static constexpr int kFramesForEverything = 40;

  static SettingsStore& store() { return SettingsStore::shared(); }
  std::string stored(const char* key) const { return store().getString(key); }
  std::string pathOf(const std::string& name) const { return dataDir() + "/" + name; }

  // Every file of the data directory other than the settings store's.
  std::set<std::string> filesOnDisk() const {
    // A set makes the comparison independent of the order in which the directory is read.
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(dataDir())) {
      const std::string name = entry.path().filename().string();
      // rfind with position 0 matches only at the beginning of the name, so "settings.sqlite" and
      // files that SQLite puts beside it, such as "settings.sqlite-journal", are skipped, while
      // anything else, including a half-written download, is reported.
      if (name.rfind("settings.sqlite", 0) != 0) files.insert(name);
    }
    return files;
  }

  // The game goes on to the main menu whatever the server did.
  void expectTheGameGoesOn(HeadlessHost& game) {
    // This time comes on top of the frames the test has already run, so the splash has had time to
    // hand over to the menu.
    game.advanceSeconds(7.5);
    EXPECT_EQ(mainLayerClassName(Director::instance().getRunningScene()), "MainMenu");
  }
};

TEST_F(PromotionTest, GoodServerLeavesBothTextsTheTimingAndThreePictures) {
  // The port differs from run to run, so expected links have to be built from this object and not
  // written out.
  LocalPromoServer server;
  HeadlessHost& game = startGame(server.address());
  game.advanceFrames(kFramesForEverything);

  EXPECT_EQ(stored(keys::kRulesExitMetaResponce),
            "<ids>net.quorvane.moon,net.quorvane.cars,net.quorvane.whale,net.quorvane.bloom</ids>"
            "<img>" +
                server.url(LocalPromoServer::kExitPicture) + "</img>");
  // Only the beginning of the text is compared. Its useCase=1, load=4 and show=2 are the numbers
  // that the three getInt checks below must find as separate settings.
  EXPECT_EQ(
      stored(keys::kRulesMetaResponce).rfind("first=on|second=on|useCase=1|load=4|show=2|", 0), 0u)
      << stored(keys::kRulesMetaResponce);
  EXPECT_EQ(store().getInt(keys::kUseCase), 1);
  EXPECT_EQ(store().getInt(keys::kLoad), 4);
  EXPECT_EQ(store().getInt(keys::kShow), 2);
  EXPECT_TRUE(store().getBool(keys::kLaodingImages));
  EXPECT_TRUE(store().getBool(keys::kDownloadExitImageComplete));
  EXPECT_TRUE(store().getBool(keys::kDownloadAdImageComplete));
  EXPECT_TRUE(store().getBool(keys::kDownloadThumbImageComplete));
  EXPECT_EQ(stored(keys::kExitImagePath), pathOf("exitImage.png"));
  EXPECT_EQ(stored(keys::kAdImagePath), pathOf("adImage.png"));
  EXPECT_EQ(stored(keys::kNewImagePath), pathOf("newImage.png"));
  // Equality of the sets also shows that no temporary or additional file is left beside the three
  // pictures.
  EXPECT_EQ(filesOnDisk(), (std::set<std::string>{std::begin(kPictures), std::end(kPictures)}));
  for (const char* name : kPictures) {
    // Two checks complement each other: an equal size rules out a shortened download, and decoding
    // rules out a file of the right length with the wrong content.
    EXPECT_EQ(fs::file_size(pathOf(name)), fs::file_size(LocalPromoServer::picturePath(name)))
        << name;
    EXPECT_TRUE(isDecodablePng(pathOf(name))) << name;
  }
  // The count is of reports, not of successes: the tests with failing pictures expect 3 as well.
  EXPECT_EQ(Promotion::instance()->completionCount(), 3);
  // Arrays compare element by element, so the ids must come in the order of the document's ids
  // list.
  const std::array<std::string, 4> exitIds{"net.quorvane.moon", "net.quorvane.cars",
                                           "net.quorvane.whale", "net.quorvane.bloom"};
  EXPECT_EQ(Promotion::instance()->exitIds(), exitIds);
  EXPECT_EQ(Promotion::instance()->promotedAppId(), "net.quorvane.dressparty");
  expectTheGameGoesOn(game);
}

TEST_F(PromotionTest, AnswersArriveAtTheSameVirtualFrameOnEveryRun) {
  // Requests in frame 12 (the splash is built), documents answered 3 frames later, the pictures
  // they ask for 3 frames after that, however slowly the server answers in real time.
  LocalPromoServer server({"--fault", "slow:all", "--slow-seconds", "0.5"});
  HeadlessHost& game = startGame(server.address());
  // Frame 17 lies between the two arrivals: the documents are in since frame 15 (12 + 3), the
  // pictures are due in frame 18 (15 + 3).
  game.advanceFrames(17);
  // Both this check and the next are needed, because an empty text would also differ from "NULL".
  EXPECT_FALSE(stored(keys::kRulesMetaResponce).empty());
  EXPECT_NE(stored(keys::kRulesMetaResponce), "NULL") << "the documents came in frame 15";
  EXPECT_FALSE(store().getBool(keys::kDownloadAdImageComplete));
  // One more frame reaches 18. All three pictures must be there in that very frame, although the
  // server holds back its answers for half a second of real time.
  game.advanceFrames(1);
  EXPECT_TRUE(store().getBool(keys::kDownloadAdImageComplete)) << "the pictures come in frame 18";
  EXPECT_TRUE(store().getBool(keys::kDownloadExitImageComplete));
  EXPECT_TRUE(store().getBool(keys::kDownloadThumbImageComplete));
}

TEST_F(PromotionTest, ASecondCallWhileTheFirstIsUnderWayRequestsNoPictureTwice) {
  LocalPromoServer server;
  HeadlessHost& game = startGame(server.address());
  game.advanceFrames(13);  // the splash asked in frame 12; its answers are due in frame 15
  // Called in frame 13, after the first requests left and before their answers, so two rounds of
  // documents are under way together.
  Promotion::instance()->callForLinks();
  game.advanceFrames(kFramesForEverything);

  // The documents are fetched once per call. Repeats are suppressed only for the pictures, which
  // both rounds of documents name.
  EXPECT_EQ(server.requestsFor(LocalPromoServer::kExitDocument), 2);
  EXPECT_EQ(server.requestsFor(LocalPromoServer::kRulesDocument), 2);
  EXPECT_EQ(server.requestsFor(LocalPromoServer::kExitPicture), 1);
  EXPECT_EQ(server.requestsFor(LocalPromoServer::kNewAppsPicture), 1);
  EXPECT_EQ(server.requestsFor(LocalPromoServer::kPromotionPicture), 1);
  // The second round of documents must not take back the finished state that the single download
  // of a picture has earned.
  EXPECT_TRUE(store().getBool(keys::kDownloadExitImageComplete));
  EXPECT_TRUE(store().getBool(keys::kDownloadAdImageComplete));
}

// What a failing server leaves: documents that cannot be fetched leave the reset state with
// "laodingImages" false; pictures that cannot be fetched leave no file and both texts "NULL".
struct FaultCase {
  // Becomes the last part of the test's name, so it has to be unique in the list and made of
  // letters, digits or underscores.
  const char* name;
  // Appended unchanged to the server's command line.
  std::vector<std::string> serverOptions;
  // Chooses the set of expectations: true when only the pictures fail, false when the documents
  // themselves do.
  bool documentsArrive;
  // googletest finds this through the argument's type and prints the name; without it, it would
  // print the bytes of the struct.
  friend void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }
};

// The parameter interface is mixed in separately because PromotionTest already brings the
// googletest base class.
class PromotionFaultTest : public PromotionTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(PromotionFaultTest, LeavesTheDefaultsNoPictureFileAndTheGameRunning) {
  const FaultCase& fault = GetParam();
  LocalPromoServer server(fault.serverOptions);
  // The time limit is lowered before the frames run, so it covers the splash's requests. That is
  // what makes the "slow" case with 3 seconds a failure, while a delay of 0.5 seconds under the
  // usual limit is not.
  HeadlessHost& game = startGame(server.address());
  // A server that never answers is given up after 1 s instead of the usual 10 s.
  HttpClient::shared().setTimeLimit(1);
  game.advanceFrames(kFramesForEverything);

  // Both texts end as "NULL" on either path: they were not filled, or the failed exit and
  // promotion pictures reset them afterwards.
  EXPECT_EQ(stored(keys::kRulesMetaResponce), "NULL");
  EXPECT_EQ(stored(keys::kRulesExitMetaResponce), "NULL");
  EXPECT_FALSE(store().getBool(keys::kDownloadExitImageComplete));
  EXPECT_FALSE(store().getBool(keys::kDownloadAdImageComplete));
  EXPECT_FALSE(store().getBool(keys::kDownloadThumbImageComplete));
  EXPECT_EQ(filesOnDisk(), std::set<std::string>{}) << "no picture, finished or half written";
  if (fault.documentsArrive) {
    // Failed pictures undo the texts but not this flag or the timing, which were set when the
    // documents arrived.
    EXPECT_TRUE(store().getBool(keys::kLaodingImages));
    EXPECT_EQ(store().getInt(keys::kUseCase), 1) << "the timing came with the rules document";
    // The path is stored although no file exists there, so a stored path does not prove that a
    // picture is present; the download flags do.
    EXPECT_EQ(stored(keys::kExitImagePath), pathOf("exitImage.png"));
    EXPECT_EQ(Promotion::instance()->completionCount(), 3);
  } else {
    EXPECT_FALSE(store().getBool(keys::kLaodingImages));
    // The defaults 2, 5 and 1 differ from the served 1, 4 and 2 in each place, so a partly applied
    // rules document would show.
    EXPECT_EQ(store().getInt(keys::kUseCase), 2) << "the launch default";
    EXPECT_EQ(store().getInt(keys::kLoad), 5);
    EXPECT_EQ(store().getInt(keys::kShow), 1);
    EXPECT_EQ(stored(keys::kExitImagePath), "NULL");
    // The link to the exit picture stands in the exit document, so without that document there is
    // nothing to request.
    EXPECT_EQ(server.requestsFor(LocalPromoServer::kExitPicture), 0);
  }
  expectTheGameGoesOn(game);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, PromotionFaultTest,
    ::testing::Values(
        FaultCase{"DocumentsNotFound", {"--fault", "not-found:documents"}, false},
        FaultCase{"DocumentsServerError", {"--fault", "server-error:documents"}, false},
        FaultCase{"DocumentsRefused", {"--fault", "refuse:documents"}, false},
        FaultCase{"DocumentsHang", {"--fault", "hang:documents"}, false},
        FaultCase{"DocumentsTooSlow", {"--fault", "slow:documents", "--slow-seconds", "3"}, false},
        FaultCase{"DocumentsCutOff", {"--fault", "cut-off:documents"}, false},
        FaultCase{"DocumentsOversized", {"--fault", "oversized:documents"}, false},
        FaultCase{"DocumentsRedirectToFile", {"--fault", "redirect-file:documents"}, false},
        FaultCase{"PicturesNotFound", {"--fault", "not-found:pictures"}, true},
        FaultCase{"PicturesServerError", {"--fault", "server-error:pictures"}, true},
        FaultCase{"PicturesRefused", {"--fault", "refuse:pictures"}, true},
        FaultCase{"PicturesCutOff", {"--fault", "cut-off:pictures"}, true},
        FaultCase{"PicturesNotPictures", {"--fault", "not-picture:pictures"}, true},
        FaultCase{"PicturesOversized", {"--fault", "oversized:pictures"}, true},
        FaultCase{"PicturesRedirectToFile", {"--fault", "redirect-file:pictures"}, true},
        FaultCase{"PicturesHuge", {"--fault", "huge-picture:pictures"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A failed picture is charged to its own kind, whatever order the reports come in.
struct OneFailedPicture {
  const char* name;
  // The part after the colon of the fault option; it selects a single picture, where the cases
  // above fail all pictures together.
  const char* target;
  bool exitTextKept;
  bool rulesTextKept;
  // The order is exit, promotion, new apps. Rows are filled by position and five neighbouring
  // members are bool, so a swapped pair compiles without complaint.
  bool exitPicture, promotionPicture, newAppsPicture;
  friend void PrintTo(const OneFailedPicture& c, std::ostream* os) { *os << c.name; }
};

class PromotionPictureFaultTest : public PromotionTest,
                                  public ::testing::WithParamInterface<OneFailedPicture> {};

TEST_P(PromotionPictureFaultTest, ResetsOnlyWhatBelongsToTheFailedPicture) {
  const OneFailedPicture& fault = GetParam();
  // The explicit std::string is needed because two character pointers cannot be added. For the
  // first row the option becomes "not-found:exit-picture".
  LocalPromoServer server({"--fault", std::string("not-found:") + fault.target});
  HeadlessHost& game = startGame(server.address());
  game.advanceFrames(kFramesForEverything);

  // Inequality with "NULL" yields a bool that is compared with the expectation, so one line covers
  // a kept and a reset text.
  EXPECT_EQ(stored(keys::kRulesExitMetaResponce) != "NULL", fault.exitTextKept);
  EXPECT_EQ(stored(keys::kRulesMetaResponce) != "NULL", fault.rulesTextKept);
  EXPECT_EQ(store().getBool(keys::kDownloadExitImageComplete), fault.exitPicture);
  EXPECT_EQ(store().getBool(keys::kDownloadAdImageComplete), fault.promotionPicture);
  EXPECT_EQ(store().getBool(keys::kDownloadThumbImageComplete), fault.newAppsPicture);
  // File and flag must agree for each kind: a picture not reported as complete leaves no file.
  EXPECT_EQ(fs::exists(pathOf("exitImage.png")), fault.exitPicture);
  EXPECT_EQ(fs::exists(pathOf("adImage.png")), fault.promotionPicture);
  EXPECT_EQ(fs::exists(pathOf("newImage.png")), fault.newAppsPicture);
  EXPECT_EQ(Promotion::instance()->completionCount(), 3);
}

// The exit picture takes the exit text with it and the promotion picture the rules text, while a
// failed new-apps picture costs neither text, only its own flag and file.
INSTANTIATE_TEST_SUITE_P(EachKind, PromotionPictureFaultTest,
                         ::testing::Values(OneFailedPicture{"Exit", "exit-picture", false, true,
                                                            false, true, true},
                                           OneFailedPicture{"Promotion", "promotion-picture", true,
                                                            false, true, false, true},
                                           OneFailedPicture{"NewApps", "new-apps-picture", true,
                                                            true, true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every promotion request that does not bring what it asked for leaves one PROMO: line with the
// status or the reason, a request the game cancels included: the splash moving on before the
// documents came, a relaunch before the pictures came.
struct UnbroughtCase {
  const char* name;
  std::vector<std::string> serverOptions;
  int slowFromFrame;               // from this frame on, answers take 200 frames; 0: never
  int frames;                      // then run this long, and end the game
  std::vector<std::string> lines;  // the start of each PROMO: line
  friend void PrintTo(const UnbroughtCase& c, std::ostream* os) { *os << c.name; }
};

class PromotionRequestLogTest : public PromotionTest,
                                public ::testing::WithParamInterface<UnbroughtCase> {};

TEST_P(PromotionRequestLogTest, SaysHowEachRequestEnded) {
  const UnbroughtCase& c = GetParam();
  LocalPromoServer server(c.serverOptions);
  HeadlessHost& game = startGame(server.address());
  if (c.slowFromFrame > 0) {
    game.advanceFrames(c.slowFromFrame);
    NetworkPacing::instance().setDelayForLaterRequests(200);
  }
  game.advanceFrames(c.frames);
  game.stop();
  std::vector<std::string> logged;
  for (const std::string& line : game.logLines()) {
    if (line.rfind("PROMO:", 0) == 0) logged.push_back(line);
  }
  ASSERT_EQ(logged.size(), c.lines.size()) << ::testing::PrintToString(logged);
  for (const std::string& start : c.lines) {
    EXPECT_EQ(std::count_if(logged.begin(), logged.end(),
                            [&](const std::string& line) { return line.rfind(start, 0) == 0; }),
              1)
        << start << " in " << ::testing::PrintToString(logged);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ends, PromotionRequestLogTest,
    ::testing::Values(
        UnbroughtCase{
            "DocumentsNotFound",
            {"--fault", "not-found:documents"},
            0,
            40,
            {"PROMO: the exit document: status 404", "PROMO: the rules document: status 404"}},
        UnbroughtCase{
            "DocumentsServerError",
            {"--fault", "server-error:documents"},
            0,
            40,
            {"PROMO: the exit document: status 500", "PROMO: the rules document: status 500"}},
        UnbroughtCase{
            "DocumentsRefused",
            {"--fault", "refuse:documents"},
            0,
            40,
            {"PROMO: the exit document: no answer (", "PROMO: the rules document: no answer ("}},
        // The splash asks in frame 12 and shuts the requests down 5 s later.
        UnbroughtCase{"DocumentsCancelledByTheSplash",
                      {},
                      1,
                      12 + 150 + 5,
                      {"PROMO: the exit document: cancelled before its answer came",
                       "PROMO: the rules document: cancelled before its answer came"}},
        UnbroughtCase{"PicturesNotFound",
                      {"--fault", "not-found:pictures"},
                      0,
                      40,
                      {"PROMO: the exit picture failed: ", "PROMO: the promotion picture failed: ",
                       "PROMO: the new-apps picture failed: "}},
        // The documents come in frame 15 and ask for the pictures, which a relaunch cancels.
        UnbroughtCase{"PicturesCancelledByARelaunch",
                      {},
                      14,
                      10,
                      {"PROMO: the exit picture: cancelled before it arrived",
                       "PROMO: the promotion picture: cancelled before it arrived",
                       "PROMO: the new-apps picture: cancelled before it arrived"}}),
    [](const auto& info) { return std::string(info.param.name); });

// An exit document that is not of its form is told as such, naming what is wrong; its picture is
// asked for all the same (and fails at once, without an address), which resets the exit text.
TEST_F(PromotionTest, AnExitDocumentNotOfItsFormSaysWhatIsWrongWithIt) {
  LocalPromoServer server({"--fault", "not-picture:exit"});  // an HTML page for the document
  HeadlessHost& game = startGame(server.address());
  game.advanceFrames(kFramesForEverything);
  std::vector<std::string> lines;
  for (const std::string& line : game.logLines()) {
    if (line.find("exit") != std::string::npos) lines.push_back(line);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "PROMO: the exit document is not of its form (no \"<ids>\", id 0 is not a "
                       "package name, only 1 of four ids and no picture, no picture address)",
                       "DOWNLOAD: exitLoader: \"\" failed: no address",
                       "PROMO: the exit picture failed: no address"}));
  EXPECT_EQ(stored(keys::kRulesExitMetaResponce), "NULL");
  EXPECT_FALSE(store().getBool(keys::kDownloadExitImageComplete));
}

// The main menu makes its promotion overlay when it enters, after it has written "isAdShowing"
// false, so the overlay's answers come after that write: with the privacy modal coming in, the
// key stays true.
TEST_F(PromotionTest, TheMainMenusOverlayAnswersComeAfterTheMenuEntered) {
  LocalPromoServer server({"--switches", "off,on"});
  HeadlessHost& game = startGame(server.address());
  game.advanceSeconds(7.5);
  ASSERT_EQ(mainLayerClassName(Director::instance().getRunningScene()), "MainMenu");
  EXPECT_TRUE(store().getBool(keys::kIsAdShowing));
  EXPECT_EQ(server.requestsFor(LocalPromoServer::kRulesDocument), 2)
      << "the splash's and the overlay's";
}

// The loading screen's values from the rules document are stored only within what a loading
// screen can take; one out of its range keeps the launch value and says so.
struct TimingCase {
  const char* name;
  const char* sent;  // useCase,load,show as the server sends them
  int useCase, load, show;
  const char* refused;  // the log's words for the refused value, or none
  friend void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }
};

class PromotionTimingTest : public PromotionTest,
                            public ::testing::WithParamInterface<TimingCase> {};

TEST_P(PromotionTimingTest, StoresOnlyValuesALoadingScreenCanTake) {
  const TimingCase& timing = GetParam();
  LocalPromoServer server({"--timing", timing.sent});
  HeadlessHost& game = startGame(server.address());
  game.advanceFrames(kFramesForEverything);
  EXPECT_EQ(store().getInt(keys::kUseCase), timing.useCase);
  EXPECT_EQ(store().getInt(keys::kLoad), timing.load);
  EXPECT_EQ(store().getInt(keys::kShow), timing.show);
  std::vector<std::string> refusals;
  for (const std::string& line : game.logLines()) {
    if (line.find("PROMO: the rules document's") == 0) refusals.push_back(line);
  }
  if (timing.refused) {
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_NE(refusals[0].find(timing.refused), std::string::npos) << refusals[0];
  } else {
    EXPECT_EQ(refusals, std::vector<std::string>{});
  }
  expectTheGameGoesOn(game);
  EXPECT_EQ(store().getInt(keys::kUseCase), timing.useCase) << "the overlay stored it again";
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, PromotionTimingTest,
    ::testing::Values(TimingCase{"LowestOfEach", "1,1,0", 1, 1, 0, nullptr},
                      TimingCase{"HighestOfEach", "3,20,20", 3, 20, 20, nullptr},
                      TimingCase{"UseCaseBelow", "0,4,2", 2, 4, 2, "useCase 0 is outside 1 to 3"},
                      TimingCase{"UseCaseAbove", "4,4,2", 2, 4, 2, "useCase 4 is outside 1 to 3"},
                      TimingCase{"LoadBelow", "1,0,2", 1, 5, 2, "load 0 is outside 1 to 20"},
                      TimingCase{"LoadAbove", "1,21,2", 1, 5, 2, "load 21 is outside 1 to 20"},
                      TimingCase{"LoadHuge", "1,2147483647,2", 1, 5, 2, "load 2147483647"},
                      TimingCase{"ShowBelow", "1,4,-1", 1, 4, 1, "show -1 is outside 0 to 20"},
                      TimingCase{"ShowAbove", "1,4,21", 1, 4, 1, "show 21 is outside 0 to 20"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PromotionTest, WithoutAnAddressNothingIsAskedAndNothingWillCome) {
  // The server runs although the game is not told about it, so that its request log can show zero
  // requests.
  LocalPromoServer server;
  HeadlessHost& game = startGame("");
  game.advanceFrames(kFramesForEverything);
  EXPECT_EQ(server.requestsFor(LocalPromoServer::kExitDocument), 0);
  EXPECT_EQ(server.requestsFor(LocalPromoServer::kRulesDocument), 0);
  // The fallback true makes a missing entry fail: false must really have been stored.
  EXPECT_FALSE(store().getBool(keys::kLaodingImages, true));
  EXPECT_EQ(stored(keys::kRulesMetaResponce), "NULL");
  expectTheGameGoesOn(game);
}

}  // namespace
