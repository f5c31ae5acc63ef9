/*
 * Translates SDL events into queued pointer and key events, with positions in pixels counted from
 * the bottom-left corner. SetWindowSize stores the scale and pixel size that both the mouse and
 * finger conversions read, so it has to run before the first pointer event; until then the pixel
 * size is zero and every finger lands at the origin. HandleEvent calls it again whenever the
 * window changes size.
 */
#include "platform/sdl/SdlInput.h"

#include <SDL.h>

#include "platform/seams/ApplicationEvents.h"
#include "platform/input/Input.h"
#include "platform/input/InputQueue.h"

namespace dw {
namespace {

/// Our key for an SDL key code; `Key::None` for one the game has no name for.
Key ToKey(SDL_Keycode code) {
  // Relies on Key listing A to Z, and Digit0 to Digit9 below, without gaps and in order: SDLK_c
  // becomes Key::A + 2.
  if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
  if (code >= SDLK_0 && code <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Digit0) + (code - SDLK_0));
  // The keypad's Enter has a key code of its own, so it ends up as None rather than Return.
  switch (code) {
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN: return Key::Return;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_TAB: return Key::Tab;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    default: return Key::None;
  }
}

/// SDL numbers its buttons from 1 (left); the pointer rules from 0 (primary), as the browser does.
int64_t ButtonId(Uint8 button) { return static_cast<int64_t>(button) - SDL_BUTTON_LEFT; }

}  // namespace

void SdlInput::SetWindowSize(Vec2 windowSize, Vec2 pixelSize, ApplicationEvents& application) {
  // An 800 unit window with 1600 pixels gives a scale of 2; a window size of zero falls back to 1
  // instead of dividing by zero.
  pixelScale_ = Vec2(windowSize.x > 0.0f ? pixelSize.x / windowSize.x : 1.0f,
                     windowSize.y > 0.0f ? pixelSize.y / windowSize.y : 1.0f);
  pixelSize_ = pixelSize;
  application.SetScreen(pixelSize, Input::ReferencePointScale(pixelSize));
}

// With a scale of 2 and 1200 pixels of height, a windowY of 100 becomes 1200 - 200 = 1000.
Vec2 SdlInput::ToPixels(float windowX, float windowY) const {
  // SDL counts from the top-left corner, the game from the bottom-left
  return Vec2(windowX * pixelScale_.x, pixelSize_.y - windowY * pixelScale_.y);
}

void SdlInput::HandleEvent(const SDL_Event& event, InputQueue& queue, ApplicationEvents& application) {
  using Kind = InputEvent::Kind;
  using Device = InputEvent::Device;
  // SDL gives finger positions as fractions of the window, so they are multiplied by the pixel
  // size directly and skip pixelScale_. A y of 0.25 on a 1200 pixel high screen becomes 900.
  const auto finger = [&](Kind kind) {
    queue.Push(InputEvent::Pointer(kind, Device::Touch, event.tfinger.fingerId,
                                   Vec2(event.tfinger.x, 1.0f - event.tfinger.y) * pixelSize_));
  };
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID) break;
      queue.Push(InputEvent::Pointer(event.type == SDL_MOUSEBUTTONDOWN ? Kind::PointerDown : Kind::PointerUp,
                                     Device::Mouse, ButtonId(event.button.button),
                                     ToPixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y))));
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      // Motion carries id 0 whichever button is held, the same id ButtonId gives the left button.
      queue.Push(InputEvent::Pointer(Kind::PointerMove, Device::Mouse, 0,
                                     ToPixels(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y))));
      break;
    case SDL_FINGERDOWN:
      if (event.tfinger.touchId != SDL_MOUSE_TOUCHID) finger(Kind::PointerDown);
      break;
    case SDL_FINGERMOTION:
      if (event.tfinger.touchId != SDL_MOUSE_TOUCHID) finger(Kind::PointerMove);
      break;
    case SDL_FINGERUP:
      if (event.tfinger.touchId != SDL_MOUSE_TOUCHID) finger(Kind::PointerUp);
      break;
    case SDL_KEYDOWN: {
      // SDL repeats the key-down event while a key is held; letting only the first through makes
      // one KeyPress per physical press. Key releases are not handled, so nothing is queued for
      // them.
      if (event.key.repeat != 0) break;
      const Key key = ToKey(event.key.keysym.sym);
      if (key != Key::None) queue.Push(InputEvent::KeyPress(key, Device::Mouse));
      break;
    }
    case SDL_WINDOWEVENT:
      // SDL sends this for resizes made by the program as well as by the user, with the new size
      // in window units.
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        const Vec2 windowSize(static_cast<float>(event.window.data1), static_cast<float>(event.window.data2));
        // The window units stand in as pixels when the window can't be found or reports an empty
        // size.
        Vec2 pixelSize = windowSize;
        // On high-density screens the drawable has more pixels than the window has units
        if (SDL_Window* window = SDL_GetWindowFromID(event.window.windowID)) {
          int width = 0;
          int height = 0;
          SDL_GetWindowSizeInPixels(window, &width, &height);
          if (width > 0 && height > 0) pixelSize = Vec2(static_cast<float>(width), static_cast<float>(height));
        }
        SetWindowSize(windowSize, pixelSize, application);
      } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // The release may never arrive once focus is gone: end the press rather than leave it stuck
        queue.Push(InputEvent::Pointer(Kind::PointerCancel, Device::Mouse, 0));
      }
      break;
    default:
      break;
  }
}

}  // namespace dw
