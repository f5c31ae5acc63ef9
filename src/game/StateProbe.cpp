/*
 * Writes a snapshot of the running game as one line of JSON, built by joining strings. The entry
 * point at the bottom adds each section only when the service or module behind it exists, so a
 * reader has to treat most keys as optional. Helpers above it supply the nested "ui" and "goal"
 * objects and turn screen positions, counted from the bottom left in pixels, into the page's
 * top-left CSS pixels. Nothing is kept between calls; each one looks the objects up again.
 */
#include "game/StateProbe.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/HCService.h"
#include "persistence/DataService.h"
#include "platform/Engine.h"
#include "platform/audio/AudioDevice.h"
#include "platform/camera/CameraRig.h"
#include "platform/input/Input.h"
#include "platform/object/SceneObject.h"
#include "platform/render/Renderer.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "player/Movement.h"
#include "presentation/GoalGuide.h"
#include "presentation/PauseMenu.h"
#include "presentation/SoundButton.h"
#include "presentation/StockInterface.h"
#include "presentation/UIService.h"
#include "production/Demand.h"
#include "production/StandArea.h"
#include "stock/Backpack.h"
#include "stock/MechanicManager.h"
#include "stock/Stock.h"

namespace dw::game {
namespace {

// A UI element's centre as the page counts: CSS pixels from the top-left corner
std::string PagePlace(Engine& engine, const UiElement& element) {
  const Input& input = engine.GetInput();
  const Vec2 at = input.ToPoints(element.ScreenPosition());
  // Flips the vertical axis: on a screen 800 points high, an element 100 points above the bottom
  // comes out at y = 700.
  return "[" + std::to_string(at.x) + "," + std::to_string(input.ScreenPoints().y - at.y) + "]";
}

// Where the wood counter, the sound button, the first stand's label showing and the stick's knob are
std::string UiPlaces(Engine& engine) {
  // Pieces are gathered first and joined at the end, so commas fall only between those present;
  // with none, the result is "{}".
  std::vector<std::string> places;
  const auto& service = HCService::instance;
  if (service && service->uiService && !service->uiService->stockUIList.empty()) {
    const auto& wood = service->uiService->stockUIList.front();
    if (wood && wood->text && wood->text->Visible()) places.push_back("\"wood\":" + PagePlace(engine, *wood->text));
  }
  for (const SoundButton* sound : engine.FindObjectsOfType<SoundButton>()) {
    // The loop stops after the first sound button whether or not it shows, so a hidden one leaves
    // the key out.
    if (sound->button && sound->button->Visible()) places.push_back("\"sound\":" + PagePlace(engine, *sound->button));
    break;
  }
  // The pause button, and the panel's buttons while it is open
  if (const auto* menu = engine.FindObjectOfType<PauseMenu>()) {
    if (menu->pauseButton && menu->pauseButton->Visible()) places.push_back("\"pause\":" + PagePlace(engine, *menu->pauseButton));
    // The table holds pointers to the menu's references, so each row needs two steps to reach its
    // button, and an unset reference is skipped in the loop below.
    const std::pair<const char*, const Ref<UiButton>*> rows[] = {
        {"resume", &menu->resumeButton}, {"soundSwitch", &menu->soundButton}, {"musicSwitch", &menu->musicButton},
        {"vibrationSwitch", &menu->vibrationButton}, {"qualitySwitch", &menu->qualityButton}};
    for (const auto& [name, button] : rows) {
      if (*button && (*button)->Visible()) places.push_back("\"" + std::string(name) + "\":" + PagePlace(engine, **button));
    }
  }
  const Vec2 screen = engine.GetInput().ScreenSize();
  for (const Demand* demand : engine.FindObjectsOfType<Demand>()) {
    if (!demand->text || !demand->text->Visible()) continue;
    // Any of it on screen: a label near an edge may be cut by it
    const Vec2 at = demand->text->ScreenPosition();
    const Vec2 half = demand->text->PixelSize() * 0.5f;
    // ScreenPosition is the label's centre, so half its size is added before comparing with the
    // edges. With a half width of 30, a centre at x = -20 still reaches to 10 and counts, while
    // one at -40 ends at -10 and is passed over. The search then goes on to the next stand, as the
    // break comes only after a match.
    if (at.x + half.x < 0.0f || at.y + half.y < 0.0f || at.x - half.x > screen.x || at.y - half.y > screen.y) continue;
    places.push_back("\"stand\":" + PagePlace(engine, *demand->text));
    break;
  }
  for (const Movement* movement : engine.FindObjectsOfType<Movement>()) {
    if (!movement->AnalogStick || !movement->AnalogStick->ActiveInHierarchy()) continue;
    if (const auto* knob = movement->AnalogStick->GetComponent<UiElement>()) {
      places.push_back("\"knob\":" + PagePlace(engine, *knob));
    }
  }
  std::string text = "{";
  for (size_t i = 0; i < places.size(); ++i) text += (i == 0 ? "" : ",") + places[i];
  return text + "}";
}

// A screen point in pixels from the bottom left as the page counts: CSS pixels from the top left
std::string PagePoint(Engine& engine, Vec2 pixels) {
  const Input& input = engine.GetInput();
  const Vec2 at = input.ToPoints(pixels);
  return "[" + std::to_string(at.x) + "," + std::to_string(input.ScreenPoints().y - at.y) + "]";
}

// Where the goal shows: the player, the due stand's corners, its count (null while left out) and the
// edge arrow (null while hidden), and the safe area's insets (left, right, top, bottom), in CSS pixels
std::string GoalPlaces(Engine& engine) {
  const auto* guide = engine.FindObjectOfType<GoalGuide>();
  const auto* rig = engine.FindModule<CameraRig>();
  const auto& service = HCService::instance;
  // The bare word null is still a valid JSON value, so the caller can put it after the "goal" key
  // unchecked.
  if (guide == nullptr || rig == nullptr || !service || !service->mechanicManager) return "null";
  const Input& input = engine.GetInput();
  const Vec2 screen = input.ScreenSize();
  // The floor of 1 on the height keeps the aspect ratio finite when the screen has no height.
  const Mat4 viewProjection = rig->CurrentPose().ViewProjection(screen.x / std::max(screen.y, 1.0f));
  const auto project = [&](const Vec3& point) {
    const glm::vec4 clip = viewProjection * glm::vec4(point, 1.0f);
    // A point level with the camera or behind it has no place on screen: dividing by its w would
    // blow up or mirror it to the opposite side.
    if (clip.w <= 1e-4f) return std::string("null");
    // Dividing by w gives -1 to 1 across the view, which is moved to 0 to 1 and scaled to pixels:
    // 0.5 on a screen 1000 wide becomes 0.75, then 750. Points outside the view are not clamped,
    // so they give coordinates beyond the screen.
    return PagePoint(engine, (Vec2(clip.x, clip.y) / clip.w * 0.5f + 0.5f) * screen);
  };
  const float ratio = input.PointScale();
  const ScreenInsets safe = input.SafeArea();
  std::string text = "{\"safeArea\":[" + std::to_string(safe.left / ratio) + "," + std::to_string(safe.right / ratio) +
                     "," + std::to_string(safe.top / ratio) + "," + std::to_string(safe.bottom / ratio) + "]";
  if (const auto& player = service->mechanicManager->playerObject) {
    // Aims 0.9 units above the player's origin rather than at it.
    text += ",\"player\":" + project(player->transform.Position() + Vec3(0.0f, 0.9f, 0.0f));
  }
  if (const SceneObject* stand = guide->DueStand()) {
    const Vec3 at = stand->transform.Position();
    // The corners go row by row, not round the outline, so drawing the square means swapping the
    // last two. The offsets follow the world axes and ignore any turn of the stand.
    text += ",\"standCorners\":[" + project(at + Vec3(-1.0f, 0.0f, -1.0f)) + "," + project(at + Vec3(1.0f, 0.0f, -1.0f)) +
            "," + project(at + Vec3(-1.0f, 0.0f, 1.0f)) + "," + project(at + Vec3(1.0f, 0.0f, 1.0f)) + "]";
    text += ",\"stand\":" + project(at);
    for (const Demand* demand : engine.FindObjectsOfType<Demand>()) {
      // Compares addresses, so it matches only the demand whose stand area sits on the due stand's
      // own object.
      if (!demand->standArea || &demand->standArea->Owner() != stand || !demand->text) continue;
      const UiText& label = *demand->text;
      // A hidden label ends the search and the "label" key is left out altogether, not written as
      // null.
      if (!label.Visible()) break;
      const Vec2 size = label.Size();
      text += ",\"label\":{\"at\":" + PagePoint(engine, label.ScreenPosition()) + ",\"size\":[" +
              std::to_string(size.x) + "," + std::to_string(size.y) + "]}";
      break;
    }
  }
  if (const UiImage* arrow = guide->edgeArrow.Get(); arrow != nullptr && arrow->Visible()) {
    text += ",\"arrow\":{\"at\":" + PagePoint(engine, arrow->ScreenPosition()) +
            ",\"turn\":" + std::to_string(arrow->ScreenTurn()) + "}";
  }
  return text + "}";
}

}  // namespace

std::string DescribeState(Engine& engine) {
  // The frame number is always written first, which lets every later section start with a comma.
  std::string text = "{\"frame\":" + std::to_string(engine.FrameCount());
  const auto& service = HCService::instance;
  if (service && service->dataService) {
    text += ",\"currentLevel\":" + std::to_string(service->dataService->currentLevel) +
            ",\"levelProgress\":" + std::to_string(service->dataService->levelProgress) +
            ",\"soundOn\":" + (service->dataService->SoundOn ? "true" : "false");
  }
  if (service && service->mechanicManager && service->mechanicManager->playerObject) {
    const Vec3 at = service->mechanicManager->playerObject->transform.Position();
    text += ",\"player\":[" + std::to_string(at.x) + "," + std::to_string(at.y) + "," + std::to_string(at.z) + "]";
  }
  if (service && service->mechanicManager && service->mechanicManager->backpack) {
    // Indexed by the numeric value of the stock type, so the order here must match that enum; a
    // further kind needs a name here and a higher limit in the check below.
    static const char* const kKinds[] = {"Wood", "Board", "Rock", "Iron"};
    std::map<std::string, int> carried;
    for (const auto& stock : service->mechanicManager->backpack->stockList) {
      // An empty backpack slot becomes -1, which the range check drops.
      const int kind = stock ? static_cast<int>(stock->stockType) : -1;
      if (kind >= 0 && kind < 4) ++carried[kKinds[kind]];
    }
    text += ",\"carried\":{";
    bool first = true;
    // The map is sorted by name and holds only kinds being carried, so two woods and a board give
    // {"Board":1,"Wood":2}, and an empty backpack gives {}.
    for (const auto& [kind, count] : carried) {
      text += (first ? "\"" : ",\"") + kind + "\":" + std::to_string(count);
      first = false;
    }
    text += "}";
  }
  if (const auto* ads = engine.FindModule<LocalAdNetwork>()) {
    text += std::string(",\"adShowing\":") + (ads->IsShowing() ? "true" : "false");
  }
  if (const auto* menu = engine.FindObjectOfType<PauseMenu>()) {
    text += std::string(",\"paused\":") + (menu->IsOpen() ? "true" : "false");
  }
  if (const auto* audio = engine.FindModule<AudioDevice>()) {
    text += std::string(",\"music\":") + (audio->MusicSounding() ? "true" : "false") + ",\"musicClip\":\"" +
            audio->MusicClip() + "\"";
  }
  text += ",\"pointScale\":" + std::to_string(engine.GetInput().PointScale()) + ",\"ui\":" +
          UiPlaces(engine);
  text += ",\"goal\":" + GoalPlaces(engine);
  if (const auto* drawing = engine.FindModule<Renderer>()) {
    const RenderStats& drawn = drawing->LastFrameStats();
    text += ",\"renderScale\":" + std::to_string(drawing->Scale().Current()) + ",\"scene\":[" +
            std::to_string(drawn.sceneWidth) + "," + std::to_string(drawn.sceneHeight) + "]";
  }
  text += "}";
  return text;
}


}  // namespace dw::game
