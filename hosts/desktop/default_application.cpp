#include "hosts/desktop/default_application.h"

#include "hosts/desktop/demo_application.h"

std::unique_ptr<engine::Application> createDefaultApplication() {
  return std::make_unique<DemoApplication>();
}

const char* defaultPlayScript() {
  return R"(# The demonstration: about a minute on the garden and the picture screen.
expect scene DemoGardenLayer
wait 5
tap @music
expect setting demoMusic false
wait 5
tap @music
expect setting demoMusic true
wait 10
tap @next
expect scene DemoPictureLayer
expect visible @home
wait 10
key back
expect scene DemoGardenLayer
wait 10
drag 200 320 760 320
tap @next
expect scene DemoPictureLayer
wait 5
tap @home
expect scene DemoGardenLayer
wait 10
)";
}
