/*
 * Opens an SDL window with an OpenGL context and passes size, swap and vsync calls on to SDL. Open
 * works in a fixed order: video subsystem, driver check, GL attributes, window, context, vsync; a
 * failure in the steps up to the context is thrown as a WindowError. SDL counts subsystem starts,
 * so Open takes one start for the process and another for the window, and the destructor gives one
 * back.
 */
#include "platform/sdl/SdlWindow.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>


namespace dw {
namespace {

// The header keeps the window as an untyped pointer and so names no SDL type; this casts it back.
SDL_Window* AsWindow(void* window) { return static_cast<SDL_Window*>(window); }

bool OffscreenAsked() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  return driver != nullptr && std::strcmp(driver, "offscreen") == 0;
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowOptions& options) {
  // The video subsystem stays up for the rest of the process once it worked: unloading the GL driver
  // and loading it again for the next window is slow and leaks inside the driver
  static const bool keptUp = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  // The static is set once, so a first start that failed makes each later Open throw as well. The
  // second call here is this window's own start.
  if (!keptUp || SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    throw WindowError(std::string("No display to open a window on (") + SDL_GetError() +
                      "): run with --headless to play without a window");
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  // SDL falls back to its invisible offscreen driver by itself; a player would see nothing at all
  if (driver != nullptr && std::strcmp(driver, "offscreen") == 0 && !OffscreenAsked()) {
    // No SdlWindow exists yet whose destructor would give the start back, so it is done by hand.
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw WindowError("No display to open a window on: run with --headless to play without a window");
  }
  std::unique_ptr<SdlWindow> result(new SdlWindow());
  result->gles_ = options.gles;
  // These attributes are global to SDL and are read when the window and context are created. They
  // must be set before SDL_CreateWindow, and the reset drops what an earlier window asked for.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      options.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, options.gles ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  // Takes the desktop's resolution instead of switching the display mode, so the width and height
  // asked for do not set the fullscreen size.
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        options.width, options.height, flags);
  if (window == nullptr) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw WindowError(std::string("The window could not be opened (") + SDL_GetError() +
                      "): run with --headless to play without a window");
  }
  result->window_ = window;
  result->context_ = SDL_GL_CreateContext(window);
  if (result->context_ == nullptr) {
    const std::string flavour = options.gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
    // Throwing destroys `result`, which already owns the window, so the window is closed and the
    // subsystem start given back on the way out.
    throw WindowError("No " + flavour + " context (" + SDL_GetError() + "): try " +
                      (options.gles ? "without --gles" : "--gles") + ", or run with --headless");
  }
  SDL_GL_MakeCurrent(window, result->context_);
  // The loop caps the frame rate itself; vsync is welcome where the driver offers it
  result->SetVsync(true);
  return result;
}

// The context goes before its window, and both go before the subsystems. The null checks let an
// object that Open only half finished be torn down.
SdlWindow::~SdlWindow() {
  if (context_ != nullptr) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_ != nullptr) SDL_DestroyWindow(AsWindow(window_));
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::string SdlWindow::DriverName() const {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr ? driver : "";
}

Vec2 SdlWindow::Size() const {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(AsWindow(window_), &width, &height);
  return Vec2(static_cast<float>(width), static_cast<float>(height));
}

// Differs from Size on high-density displays: a 1280x720 window at double scale has 2560x1440
// pixels to draw.
Vec2 SdlWindow::PixelSize() const {
  int width = 0;
  int height = 0;
  SDL_GL_GetDrawableSize(AsWindow(window_), &width, &height);
  return Vec2(static_cast<float>(width), static_cast<float>(height));
}

void SdlWindow::Resize(int width, int height) { SDL_SetWindowSize(AsWindow(window_), width, height); }

// Acts on the current GL context, which is why Open calls it only after SDL_GL_MakeCurrent.
bool SdlWindow::SetVsync(bool on) { return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0; }

void SdlWindow::Swap() { SDL_GL_SwapWindow(AsWindow(window_)); }

}  // namespace dw
