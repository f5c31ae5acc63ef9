#include "platform/web/WebWindow.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace dw {
namespace {

constexpr const char* kCanvas = "#canvas";

// The page's safe area is only known to CSS: an invisible probe padded by env(safe-area-inset-*) reads it
// back in CSS pixels (0 where the browser has no notch to avoid). Sides: 0 left, 1 right, 2 top, 3 bottom.
EM_JS(double, JsSafeAreaInset, (int side), {
  var probe = document.getElementById("driftwood-safe-area");
  if (!probe) {
    probe = document.createElement("div");
    probe.id = "driftwood-safe-area";
    probe.style.cssText = "position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;pointer-events:none;" +
        "padding:env(safe-area-inset-top,0px) env(safe-area-inset-right,0px) env(safe-area-inset-bottom,0px) " +
        "env(safe-area-inset-left,0px)";
    document.body.appendChild(probe);
  }
  var style = getComputedStyle(probe);
  var value = [style.paddingLeft, style.paddingRight, style.paddingTop, style.paddingBottom][side];
  var inset = parseFloat(value);
  return isFinite(inset) ? inset : 0;
});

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

ScreenInsets WebWindow::SafeArea() const {
  const double ratio = emscripten_get_device_pixel_ratio();
  const auto side = [ratio](int which) { return static_cast<float>(JsSafeAreaInset(which) * ratio); };
  return ScreenInsets{side(0), side(1), side(2), side(3)};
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
