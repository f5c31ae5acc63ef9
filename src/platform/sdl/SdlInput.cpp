/*
 * Translates SDL events into calls on the game's Input, merging mouse and touch into one pointer.
 * The two held flags let only one device own a press at a time, and both kinds of position are
 * flipped to a bottom-left origin. The pixel scale and screen size set by SetWindowSize are what
 * mouse positions are converted with, so it has to run before they mean anything.
 */
#include "platform/sdl/SdlInput.h"

#include <SDL.h>

#include <string>

#include "platform/input/Input.h"

namespace dw {

void SdlInput::SetWindowSize(Vec2 windowSize, Vec2 pixelSize) {
  // A 800 by 600 window with 1600 by 1200 pixels gives a scale of 2 on both axes; a zero size
  // falls back to 1 rather than dividing by zero.
  pixelScale_ = Vec2(windowSize.x > 0.0f ? pixelSize.x / windowSize.x : 1.0f,
                     windowSize.y > 0.0f ? pixelSize.y / windowSize.y : 1.0f);
  input_->SetScreenSize(pixelSize);
}

// With that scale and a screen 1200 pixels high, window point (100, 100) becomes (200, 1000).
Vec2 SdlInput::ToPixels(float windowX, float windowY) const {
  // SDL counts from the top-left corner, the game from the bottom-left
  return Vec2(windowX * pixelScale_.x, input_->ScreenSize().y - windowY * pixelScale_.y);
}

void SdlInput::HandleEvent(const void* sdlEvent) {
  const SDL_Event& event = *static_cast<const SDL_Event*>(sdlEvent);
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || fingerHeld_) break;
      mouseHeld_ = true;
      input_->PressPointer(ToPixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
      break;
    case SDL_MOUSEMOTION:
      // Motion counts without a button held, so the pointer also follows a hovering mouse.
      if (event.motion.which == SDL_TOUCH_MOUSEID || fingerHeld_) break;
      input_->MovePointer(ToPixels(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
      break;
    case SDL_MOUSEBUTTONUP:
      // A release is passed on only if its press was, which drops the button-up of a click ignored
      // during a touch.
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || !mouseHeld_) break;
      mouseHeld_ = false;
      // The pointer moves first so that the release happens where the button came up.
      input_->MovePointer(ToPixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
      input_->ReleasePointer();
      break;
    case SDL_FINGERDOWN:
      // Later fingers are ignored while the first one is down, as is a finger while the mouse holds
      if (event.tfinger.touchId == SDL_MOUSE_TOUCHID || fingerHeld_ || mouseHeld_) break;
      fingerHeld_ = true;
      fingerId_ = event.tfinger.fingerId;
      // SDL gives finger positions as fractions of the window from the top-left, so they scale by
      // the screen size directly: (0.25, 0.25) on 1600 by 1200 is (400, 900).
      input_->PressPointer(Vec2(event.tfinger.x, 1.0f - event.tfinger.y) * input_->ScreenSize());
      break;
    case SDL_FINGERMOTION:
      // Only the finger that began the press may move or end it.
      if (!fingerHeld_ || event.tfinger.fingerId != fingerId_ || event.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      input_->MovePointer(Vec2(event.tfinger.x, 1.0f - event.tfinger.y) * input_->ScreenSize());
      break;
    case SDL_FINGERUP:
      if (!fingerHeld_ || event.tfinger.fingerId != fingerId_ || event.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      fingerHeld_ = false;
      input_->MovePointer(Vec2(event.tfinger.x, 1.0f - event.tfinger.y) * input_->ScreenSize());
      input_->ReleasePointer();
      break;
    case SDL_KEYDOWN: {
      // Holding a key makes SDL repeat the event; only the first one is a press.
      if (event.key.repeat != 0) break;
      const std::string name = SDL_GetKeyName(event.key.keysym.sym);
      if (!name.empty()) input_->PressKey(name);
      break;
    }
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        const Vec2 windowSize(static_cast<float>(event.window.data1), static_cast<float>(event.window.data2));
        Vec2 pixelSize = windowSize;
        // On high-density screens the drawable has more pixels than the window has units
        if (SDL_Window* window = SDL_GetWindowFromID(event.window.windowID)) {
          int width = 0;
          int height = 0;
          SDL_GetWindowSizeInPixels(window, &width, &height);
          // If no usable pixel size comes back, the window size stands in and the scale is 1.
          if (width > 0 && height > 0) pixelSize = Vec2(static_cast<float>(width), static_cast<float>(height));
        }
        SetWindowSize(windowSize, pixelSize);
      } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && (mouseHeld_ || fingerHeld_)) {
        // The release may never arrive once focus is gone: end the press rather than leave it stuck
        mouseHeld_ = false;
        fingerHeld_ = false;
        input_->ReleasePointer();
      }
      break;
    default:
      break;
  }
}

}  // namespace dw
