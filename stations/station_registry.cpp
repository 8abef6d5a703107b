#include "stations/station_registry.h"

#include <array>
#include <memory>
#include <utility>

#include "engine/core/log.h"
#include "engine/scene/director.h"
#include "scenes/selection.h"
#include "stations/dress_up.h"
#include "stations/make_up.h"

using namespace engine;

namespace {

// Index n - 1 holds station n; null until the station is built.
constexpr std::array<StationSceneFactory, kLastStation> kStations{
    nullptr,                              // 1 contest announcement
    nullptr,                              // 2 face spa
    nullptr,                              // 3 hair style
    nullptr,                              // 4 hand spa
    &GamePlayScenceMakeUp::createScene,   // 5 make-up
    &GamePlayScenceDressUp::createScene,  // 6 dress-up
    nullptr,                              // 7 meal
    nullptr,                              // 8 gym
    nullptr,                              // 9 dance stage
    nullptr,                              // 10 cake
};

// Forwards to the wrapped application and opens the station once it has launched.
class StationFirstApplication : public Application {
 public:
  StationFirstApplication(std::unique_ptr<Application> base, int number)
      : base_(std::move(base)), number_(number) {}

  void initGLContextAttrs() override { base_->initGLContextAttrs(); }
  bool applicationDidFinishLaunching() override {
    if (!base_->applicationDidFinishLaunching()) return false;
    openStationDirectly(number_);
    return true;
  }
  void applicationDidEnterBackground() override { base_->applicationDidEnterBackground(); }
  void applicationWillEnterForeground() override { base_->applicationWillEnterForeground(); }

 private:
  std::unique_ptr<Application> base_;
  int number_;
};

}  // namespace

StationSceneFactory stationFactory(int number) {
  if (number < kFirstStation || number > kLastStation) return nullptr;
  return kStations[static_cast<std::size_t>(number - 1)];
}

Scene* createStationScene(int number) {
  StationSceneFactory factory = stationFactory(number);
  return factory ? factory() : nullptr;
}

Scene* createStationMapScene() {
  return GamePlaySceneSelection::createScene();
}

Scene* createSceneAfterStation(int number) {
  if (Scene* next = createStationScene(number + 1)) return next;
  return createStationMapScene();
}

bool openStationDirectly(int number) {
  Scene* station = createStationScene(number);
  if (!station) {
    log("--station %d: no such station is built", number);
    return false;
  }
  Director::instance().runWithScene(station);
  return true;
}

ApplicationFactory startingAtStation(ApplicationFactory base, int number) {
  return [base = std::move(base), number] {
    return std::unique_ptr<Application>(std::make_unique<StationFirstApplication>(base(), number));
  };
}
