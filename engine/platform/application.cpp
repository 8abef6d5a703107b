/*
 * Wraps an application factory: each object the new factory makes owns a freshly made base
 * application, passes every call on to it, and runs the hook only after the base reports a
 * successful launch.
 */
#include "engine/platform/application.h"

#include <utility>

namespace engine {
namespace {

// Forwards to the wrapped application and runs its hook once that has launched.
class AfterLaunching : public Application {
 public:
  AfterLaunching(std::unique_ptr<Application> base, std::function<void()> then)
      : base_(std::move(base)), then_(std::move(then)) {}

  void initGLContextAttrs() override { base_->initGLContextAttrs(); }
  bool applicationDidFinishLaunching() override {
    if (!base_->applicationDidFinishLaunching()) return false;
    then_();
    return true;
  }
  void applicationDidEnterBackground() override { base_->applicationDidEnterBackground(); }
  void applicationWillEnterForeground() override { base_->applicationWillEnterForeground(); }

 private:
  std::unique_ptr<Application> base_;
  std::function<void()> then_;
};

}  // namespace

ApplicationFactory afterLaunching(ApplicationFactory base, std::function<void()> then) {
  // `then` is copied into each application rather than moved, since the factory may be called
  // again for a restart.
  return [base = std::move(base), then = std::move(then)] {
    return std::unique_ptr<Application>(std::make_unique<AfterLaunching>(base(), then));
  };
}

}  // namespace engine
