#pragma once
// Points the way to what the island wants next: an arrow at the player's feet turned towards the stand of
// the chain element that is due, and a marker bouncing above that stand. When the backpack holds nothing
// the stand wants, both point at the next step that makes it instead: for wood or stone the nearest tree
// or rock; for a made item the pile of the machine that makes it while the pile holds some, else the
// machine's input stand while the backpack holds its input, else the nearest tree or rock that feeds it.
// The choice is made after the frame's routines, so arrow and marker move on the frame the need changes
// (an item handed over, a product landing on the pile, the chain moving on). Both go while the player
// stands there and while a full-screen ad or the splash picture covers the game. The follow camera keeps the due stand and its label in the
// picture with the player, and while the stand is out of the picture anyway an arrow at the screen's
// edge points the way to it.
#include "platform/base/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/object/Ref.h"
#include "stock/StockType.h"

namespace dw {
class SceneObject;
class UiImage;
}  // namespace dw

namespace dw::game {

class Converter;
class Demand;

/// The guide to the current goal (an arrow at the feet and a marker above the goal, the camera's framing
/// and the arrow at the screen's edge).
class GoalGuide : public dw::Component {
 public:
  /// The arrow laid on the ground beside the player; its +z points at the goal.
  dw::Ref<dw::SceneObject> arrow;
  /// The marker that bounces above the goal.
  dw::Ref<dw::SceneObject> marker;
  /// How far from the player's centre the arrow lies, in metres.
  float arrowDistance = 1.5f;
  /// Height of the marker's lowest point above the goal, in metres.
  float markerHeight = 3.0f;
  /// How high the marker bounces, in metres.
  float bounceHeight = 0.4f;
  /// Bounces per second.
  float bounceRate = 1.5f;
  /// The arrow pinned to the screen's edge (an edge pin) that points at the due stand while it is out of the picture.
  dw::Ref<dw::UiImage> edgeArrow;

  /// What the guide points at.
  enum class Target {
    /// Nothing (no element due, or the screen covered).
    None,
    /// The stand of the element that is due.
    Stand,
    /// A tree or rock.
    Node,
    /// The output pile of the machine that makes the wanted item.
    Pile,
    /// The input stand of the machine that makes the wanted item.
    Input,
  };

  /// Fields a scene sets: "arrow", "marker", "arrowDistance", "markerHeight", "bounceHeight", "bounceRate",
  /// "edgeArrow"; "Follow" is its own delayed call.
  static void Describe(dw::TypeBuilder<GoalGuide>& type);

  /// Hidden until there is a goal; the first late pass is asked for.
  void OnStart() override;
  /// Keeps the marker's bounce going.
  void OnFrame(float deltaTime) override;
  /// The late pass of each frame, after its routines: finds the goal, then shows and places the arrow and
  /// the marker, or hides them, and asks for the next frame's pass.
  void Follow();

  /// Whether the arrow and marker are shown.
  bool Showing() const { return showing_; }
  /// Where the guide points (valid while `Showing()`).
  dw::Vec3 Goal() const { return goal_; }
  /// True when the goal is a step towards the wanted item (a node, a pile, an input stand) rather than the stand itself.
  bool GoalIsSource() const { return aim_ != Target::Stand && aim_ != Target::None; }
  /// What the goal is (valid while `Showing()`; `None` when no element is due).
  Target Aim() const { return aim_; }
  /// The scene object of what the guide points at for its name: the due element, or the machine whose pile or
  /// input stand is the goal (nullptr for a tree or rock, or when nothing is due).
  dw::SceneObject* NamedGoal() const;
  /// The stand of the element that is due, whatever the guide points at now (nullptr when none is due).
  dw::SceneObject* DueStand() const;

 private:
  bool FindGoal();
  bool ScreenCovered() const;
  bool FindSource(StockType kind, const dw::Vec3& from);
  bool FindNode(StockType kind, const dw::Vec3& from);
  void Place(const dw::Vec3& player);
  void FrameDueStand(bool covered);

  dw::Ref<Demand> due_;
  dw::Ref<dw::SceneObject> dueElement_;
  dw::Ref<Converter> maker_;
  bool showing_ = false;
  Target aim_ = Target::None;
  dw::Vec3 goal_{0.0f};
  float reach_ = 1.0f;
  float time_ = 0.0f;
};

}  // namespace dw::game
