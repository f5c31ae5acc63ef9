/*
 * Keeps the canvas's two sizes, CSS pixels and device pixels, in step and owns the WebGL 2 context
 * drawn into it. Open sizes the canvas first, then creates the context and makes it current, and
 * returns a window only when a context was made. Resize goes through FollowPage too, the one
 * method that writes both sizes.
 */
#include "platform/web/WebWindow.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace dw {
namespace {

constexpr const char* kCanvas = "#canvas";

}  // namespace

std::unique_ptr<WebWindow> WebWindow::Open() {
  std::unique_ptr<WebWindow> window(new WebWindow());
  window->FollowPage();
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = false;
  attributes.depth = true;
  // The outlines mask the object they ring in the stencil buffer
  attributes.stencil = true;
  // As on the desktop: no multisampling
  attributes.antialias = false;
  attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_DEFAULT;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
  // A handle above zero means success. On the throw the window is destroyed with context_ still 0,
  // so its destructor has no context to release.
  if (context <= 0) {
    throw WindowError("This browser cannot draw the game: it has no WebGL 2 (error " + std::to_string(context) +
                      "); try a current Chrome, Firefox or Safari");
  }
  window->context_ = static_cast<int>(context);
  emscripten_webgl_make_context_current(context);
  return window;
}

WebWindow::~WebWindow() {
  if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

Vec2 WebWindow::Size() const { return size_; }

Vec2 WebWindow::PixelSize() const { return pixelSize_; }

void WebWindow::Resize(int width, int height) {
  emscripten_set_element_css_size(kCanvas, width, height);
  FollowPage();
}

bool WebWindow::FollowPage() {
  double cssWidth = 0.0;
  double cssHeight = 0.0;
  // The page's style stretches the canvas over the whole view; its size in CSS pixels is what the player sees
  emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
  const double ratio = emscripten_get_device_pixel_ratio();
  // 390.4 CSS pixels at a ratio of 3 give 1171.2, rounded to 1171. The floor of 1 keeps a
  // collapsed canvas from getting an empty buffer.
  const int width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
  const int height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
  size_ = Vec2(static_cast<float>(cssWidth), static_cast<float>(cssHeight));
  const Vec2 pixels(static_cast<float>(width), static_cast<float>(height));
  // Setting a canvas's size clears it even when the numbers stay the same, so an unchanged size
  // stops here.
  if (pixels == pixelSize_) return false;
  pixelSize_ = pixels;
  emscripten_set_canvas_element_size(kCanvas, width, height);
  return true;
}

}  // namespace dw
