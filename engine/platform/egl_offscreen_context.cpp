/*
 * Tries EGL displays in order until one yields a current OpenGL ES 2 context on a pbuffer, then
 * wraps the handles in an object that destroys them at the end. A failed attempt cleans up after
 * itself, so an EglOffscreenContext holds a complete set of handles. When no display works, the
 * reason of the last attempt is logged and returned. GL calls act on whichever context is current
 * on the calling thread, so call makeCurrent first if another one has been current since.
 */
#include "engine/platform/egl_offscreen_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <vector>

#include "engine/core/log.h"

namespace engine {

// Defined here so that the header needs no EGL types.
struct EglOffscreenContext::Handles {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLSurface surface = EGL_NO_SURFACE;
  EGLContext context = EGL_NO_CONTEXT;
};

namespace {

// List and name are both padded with spaces so that only a whole name matches: "EGL_EXT_platform"
// is not found in a list that holds "EGL_EXT_platform_device". A null list, which EGL returns when
// it has no client extensions to query, counts as empty.
bool hasExtension(const char* list, const std::string& name) {
  if (!list) return false;
  const std::string all = std::string(" ") + list + " ";
  return all.find(" " + name + " ") != std::string::npos;
}

// Displays worth trying, best first: none of them needs X or Wayland.
std::vector<EGLDisplay> candidateDisplays() {
  std::vector<EGLDisplay> displays;
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  // An extension function has to be looked up at run time. A non-null address does not prove that
  // the platform is supported, so the extension names are checked as well.
  auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (getPlatformDisplay) {
    if (hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
      displays.push_back(
          getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr));
    }
    auto queryDevices =
        reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
    EGLDeviceEXT device = nullptr;
    EGLint devices = 0;
    // Asks for one device at most, so on a machine with several only the first one EGL lists is
    // tried.
    if (hasExtension(clientExtensions, "EGL_EXT_platform_device") && queryDevices &&
        queryDevices(1, &device, &devices) && devices > 0) {
      displays.push_back(getPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, device, nullptr));
    }
  }
  // Pushed unconditionally, so the list is never empty; an EGL_NO_DISPLAY entry is turned down by
  // makeContextOn.
  displays.push_back(eglGetDisplay(EGL_DEFAULT_DISPLAY));
  return displays;
}

// On success the context is current and the display stays initialised. On failure `why` is set,
// and `surface` and `context` may still hold destroyed handles, so the caller must not use them.
bool makeContextOn(EGLDisplay display, EGLint width, EGLint height, EGLSurface& surface,
                   EGLContext& context, std::string& why) {
  EGLint major = 0, minor = 0;
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
    why = "no EGL display";
    return false;
  }
  if (!eglBindAPI(EGL_OPENGL_ES_API)) {
    why = "EGL has no OpenGL ES";
    eglTerminate(display);
    return false;
  }
  // Name and value pairs ended by EGL_NONE. The surface type must be named because EGL looks for
  // window configurations by default; the colour sizes are minimums, not exact matches.
  const EGLint configWanted[] = {EGL_SURFACE_TYPE,
                                 EGL_PBUFFER_BIT,
                                 EGL_RENDERABLE_TYPE,
                                 EGL_OPENGL_ES2_BIT,
                                 EGL_RED_SIZE,
                                 8,
                                 EGL_GREEN_SIZE,
                                 8,
                                 EGL_BLUE_SIZE,
                                 8,
                                 EGL_ALPHA_SIZE,
                                 8,
                                 EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configs = 0;
  // eglChooseConfig also succeeds when nothing matches, so the count has to be checked too.
  if (!eglChooseConfig(display, configWanted, &config, 1, &configs) || configs == 0) {
    why = "no pbuffer configuration for OpenGL ES 2";
    eglTerminate(display);
    return false;
  }
  const EGLint contextWanted[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextWanted);
  const EGLint pbufferSize[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
  surface = eglCreatePbufferSurface(display, config, pbufferSize);
  if (context == EGL_NO_CONTEXT || surface == EGL_NO_SURFACE ||
      !eglMakeCurrent(display, surface, surface, context)) {
    why = "cannot make an OpenGL ES 2 context current (EGL error " + std::to_string(eglGetError()) +
          ")";
    if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
    if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
    eglTerminate(display);
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<EglOffscreenContext> EglOffscreenContext::create(int pbufferWidth,
                                                                 int pbufferHeight,
                                                                 std::string* whyNot) {
  std::string why = "no EGL display";
  for (EGLDisplay display : candidateDisplays()) {
    // Fresh handles for each display, so nothing left by a failed attempt carries over to the
    // next.
    auto handles = std::make_unique<Handles>();
    if (makeContextOn(display, pbufferWidth, pbufferHeight, handles->surface, handles->context,
                      why)) {
      handles->display = display;
      // The constructor is private, so std::make_unique cannot be used here.
      return std::unique_ptr<EglOffscreenContext>(new EglOffscreenContext(std::move(handles)));
    }
  }
  log("RENDER: no off-screen OpenGL ES context: %s", why.c_str());
  if (whyNot) *whyNot = why;
  return nullptr;
}

EglOffscreenContext::EglOffscreenContext(std::unique_ptr<Handles> handles)
    : handles_(std::move(handles)) {}

EglOffscreenContext::~EglOffscreenContext() {
  // A context that is destroyed while current lives on until it is released, so it is released
  // first. This sees only the calling thread: destroy the object on the thread where the context
  // is current.
  if (eglGetCurrentContext() == handles_->context) {
    eglMakeCurrent(handles_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  }
  eglDestroySurface(handles_->display, handles_->surface);
  eglDestroyContext(handles_->display, handles_->context);
  // The display is left initialised: other contexts of the process may still use it, and
  // EGL hands out one display object per platform.
}

bool EglOffscreenContext::makeCurrent() {
  return eglMakeCurrent(handles_->display, handles_->surface, handles_->surface,
                        handles_->context) == EGL_TRUE;
}

// Names the driver of the context that is current, which need not be this one; without a current
// context glGetString gives null and the result is empty.
std::string EglOffscreenContext::rendererName() const {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return name ? name : "";
}

}  // namespace engine
