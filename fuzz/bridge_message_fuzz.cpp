// Feeds arbitrary text to the bridge's incoming path: parsing, the banner-height report, the
// conversion to engine values and the queued callback, which sends the value back out so the
// conversion to JSON runs too. Each input gets a fresh scene and registry.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "promo/ndk_helper.h"
#include "promo/recording_transport.h"

namespace {

class EchoTarget : public engine::Node {
 public:
  static EchoTarget* create() { return engine::makeAutoreleased<EchoTarget>(); }
  void echo(engine::Node*, void* data) {
    SendMessageWithParams("echoed", static_cast<engine::Value*>(data));
  }
};

RecordingTransport& installPhone() {
  static RecordingTransport phone;
  engine::setLogToStandardError(false);
  engine::Director::instance().setView(std::make_unique<engine::View>("fuzz"));
  BridgeTransport::install(&phone);
  return phone;
}

void runSceneWithTarget() {
  engine::Scene* scene = engine::Scene::create();
  engine::Director::instance().runWithScene(scene);
  EchoTarget* target = EchoTarget::create();
  scene->addChild(target);
  for (const char* name : {"echo", "onCloseReturn", "returnFromAD", "returnFromBanner"}) {
    NDKHelper::AddSelector("fuzz", name, &EchoTarget::echo, target);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static RecordingTransport& phone = installPhone();
  runSceneWithTarget();
  NDKHelper::ReceiveMessageText(std::string(reinterpret_cast<const char*>(data), size));
  engine::Director::instance().mainLoop();  // the queued callback runs

  NDKHelper::selectorList().clear();
  engine::Director::instance().reset();
  phone.clear();
  return 0;
}
