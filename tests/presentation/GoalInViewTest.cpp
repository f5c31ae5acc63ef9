// On a phone held upright the element that is due stays in view: for every element of the first island,
// seen from where a player stands when it comes due (the spawn, the stand just filled, a far corner), its
// stand and its count are whole inside the screen, or the arrow at the screen's edge points the way to it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/HCService.h"
#include "level/LevelChain.h"
#include "level/LevelManager.h"
#include "persistence/DataService.h"
#include "platform/camera/CameraRig.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/input/Input.h"
#include "platform/object/SceneObject.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "presentation/GoalGuide.h"
#include "production/Demand.h"
#include "production/StandArea.h"
#include "stock/MechanicManager.h"
#include "support/GameHost.h"

namespace dw::test {
namespace {

// A phone upright: 390 x 844 points at 3 pixels each
const Vec2 kPhone(1170.0f, 2532.0f);
constexpr float kPixelsPerPoint = 3.0f;

struct Spot {
  const char* name;
  /// Object path of the place, or "" for the stand filled last (the spawn point before the first).
  std::string path;
};

class GoalInViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game_.StartAndPlay());
    game_.engine().GetInput().SetScreenSize(kPhone, kPixelsPerPoint);
    guide_ = game_.engine().FindObjectOfType<GoalGuide>();
    rig_ = game_.engine().FindModule<CameraRig>();
    ASSERT_NE(nullptr, guide_);
    ASSERT_NE(nullptr, rig_);
  }

  Vec2 OnScreen(const Vec3& point) {
    const Vec2 screen = game_.engine().GetInput().ScreenSize();
    const glm::vec4 clip = rig_->CurrentPose().ViewProjection(screen.x / screen.y) * glm::vec4(point, 1.0f);
    if (clip.w <= 1e-4f) return Vec2(-1e6f);
    return (Vec2(clip.x, clip.y) / clip.w * 0.5f + 0.5f) * screen;
  }

  static bool Inside(Vec2 low, Vec2 high, Vec2 screen) {
    return low.x >= 0.0f && low.y >= 0.0f && high.x <= screen.x && high.y <= screen.y;
  }

  // Lets an interstitial pass and the camera's turn to the new element come back to the player
  void SettleAfterStep() {
    LocalAdNetwork* ads = game_.engine().FindModule<LocalAdNetwork>();
    ASSERT_TRUE(game_.StepUntil([&] {
      if (ads != nullptr && ads->IsShowing()) ads->Close();
      const VirtualCamera* camera = game_.mechanics().vcam.Get();
      return (ads == nullptr || !ads->IsShowing()) && camera->Follow().Get() == game_.mechanics().playerObject.Get();
    }, 600));
  }

  // The due stand and its count, or the edge arrow pointing at the stand; what was seen for the message
  void ExpectInViewOrPointedAt(const std::string& where) {
    SCOPED_TRACE(where);
    SceneObject* stand = guide_->DueStand();
    ASSERT_NE(nullptr, stand);
    const Vec2 screen = game_.engine().GetInput().ScreenSize();
    const Vec3 at = stand->transform.Position();
    bool whole = true;
    for (const float x : {-1.0f, 1.0f}) {
      for (const float z : {-1.0f, 1.0f}) {
        const Vec2 corner = OnScreen(at + Vec3(x, 0.0f, z));
        whole = whole && Inside(corner, corner, screen);
      }
    }
    const UiText* label = nullptr;
    for (const Demand* demand : stand->Parent()->GetComponentsInChildren<Demand>()) {
      if (demand->standArea && &demand->standArea->Owner() == stand) label = demand->text.Get();
    }
    ASSERT_NE(nullptr, label);
    const Vec2 half = label->PixelSize() * 0.5f;
    const bool labelWhole = label->Visible() && Inside(label->ScreenPosition() - half, label->ScreenPosition() + half, screen);
    if (whole && labelWhole) return;

    const UiImage* arrow = guide_->edgeArrow.Get();
    ASSERT_NE(nullptr, arrow);
    ASSERT_TRUE(arrow->Visible()) << "the stand (whole: " << whole << ") or its count (whole: " << labelWhole
                                  << ", at " << label->ScreenPosition().x << ", " << label->ScreenPosition().y
                                  << ") is cut off and no arrow points at it";
    const Vec2 arrowHalf = arrow->PixelSize() * 0.5f;
    EXPECT_TRUE(Inside(arrow->ScreenPosition() - arrowHalf, arrow->ScreenPosition() + arrowHalf, screen));
    // The arrow faces the stand: from the middle of the screen it lies the way the arrow points
    const float turn = glm::radians(arrow->ScreenTurn());
    const Vec2 facing(std::cos(turn), std::sin(turn));
    const Vec2 towards = glm::normalize(OnScreen(at) - screen * 0.5f);
    EXPECT_GT(glm::dot(facing, towards), std::cos(glm::radians(10.0f)))
        << "the arrow faces " << arrow->ScreenTurn() << " degrees";
  }

  GameHost game_;
  GoalGuide* guide_ = nullptr;
  CameraRig* rig_ = nullptr;
};

TEST_F(GoalInViewTest, EveryElementOfTheFirstIslandIsInViewOrPointedAtOnAnUprightPhone) {
  const std::vector<Spot> spots = {{"the spawn point", "SpawnPoint"},
                                   {"the stand filled last", ""},
                                   {"the hut's stand, far off", "Hut Lock/Demand/Stand"}};
  LevelManager& level = *game_.mechanics().levelManager;
  const int count = static_cast<int>(level.levelChains.size());
  ASSERT_GT(count, 1);
  Vec3 lastStand = game_.engine().FindObject("SpawnPoint")->transform.Position();
  for (int element = 0; element < count; ++element) {
    ASSERT_EQ(element, game_.data().levelProgress);
    for (const Spot& spot : spots) {
      const Vec3 place = spot.path.empty() ? lastStand : game_.engine().FindObject(spot.path)->transform.Position();
      game_.mechanics().playerObject->transform.SetPosition(place + Vec3(0.0f, 0.05f, 0.0f));
      // Long enough for the camera to glide to its new framing
      game_.Step(240);
      ExpectInViewOrPointedAt("element " + std::to_string(element) + " from " + spot.name);
    }
    lastStand = guide_->DueStand()->transform.Position();
    level.levelChains[static_cast<size_t>(element)]->ChainCompleted();
    if (element + 1 < count) SettleAfterStep();
  }
}

}  // namespace
}  // namespace dw::test
