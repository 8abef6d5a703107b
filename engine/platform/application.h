// Application: the object a host creates and drives. The game implements it; a host calls
// initGLContextAttrs and applicationDidFinishLaunching once at start-up (the view, the renderer,
// files and settings are ready by then) and the background/foreground pair whenever the app
// leaves and returns to the screen.
#pragma once

#include <functional>
#include <memory>

namespace engine {

class Application {
 public:
  virtual ~Application() = default;

  // Surface attributes, asked for before anything is drawn.
  virtual void initGLContextAttrs() = 0;
  // Sets up the view, frame rate and search paths and runs the first scene; false aborts start.
  virtual bool applicationDidFinishLaunching() = 0;
  // The app left the screen: stop the frame loop (and pause what must not run meanwhile).
  virtual void applicationDidEnterBackground() = 0;
  // The app is back: start the frame loop again.
  virtual void applicationWillEnterForeground() = 0;
};

// Makes a fresh application object; hosts hold one to start (and restart) the game.
using ApplicationFactory = std::function<std::unique_ptr<Application>()>;

// Applications of `base` that run `then` as soon as they have launched, after every launch
// (a host opening another first screen). An application that refuses to start runs nothing.
ApplicationFactory afterLaunching(ApplicationFactory base, std::function<void()> then);

}  // namespace engine
