#pragma once
#include <memory>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/object/Ref.h"
#include "stock/StockType.h"

namespace dw {
class Collider;
class MeshRenderer;
class ObjectTemplate;
class SceneObject;
class TrailRenderer;
}  // namespace dw

namespace dw::game {

class Vibration1;

/// The character's hand holding the axe and the pickaxe; its trigger volume hits nodes during a swing.
class Hand : public dw::Component {
 public:
  Hand();
  ~Hand() override;

  /// The axe model, shown only while the axe is in use.
  dw::Ref<dw::SceneObject> axe;
  /// The pickaxe model, shown only while the pickaxe is in use.
  dw::Ref<dw::SceneObject> pickaxe;
  /// The axe's renderer; slots 0 and 1 wear the axe level's colour.
  dw::Ref<dw::MeshRenderer> axeMesh;
  /// The pickaxe's renderer; slot 0 wears the pickaxe level's colour.
  dw::Ref<dw::MeshRenderer> pickaxeMesh;
  /// The tool's motion trail, shown only during a swing.
  dw::Ref<dw::TrailRenderer> trail;
  /// Hits per contact with the axe.
  int axeStrenght = 1;
  /// Hits per contact with the pickaxe.
  int pickaxeStrength = 1;
  /// Hits per contact for the running swing.
  int slashStrenght = 1;
  /// Whether tool contacts count as hits.
  bool isActive = false;
  /// Nodes already hit during the running swing.
  std::vector<dw::Ref<dw::SceneObject>> slashList;
  /// The hand's own trigger volume, on only during a swing.
  dw::Ref<dw::Collider> coll;
  /// Haptics, made at start only outside the editor.
  std::unique_ptr<Vibration1> vibration;
  /// True when the game runs outside the editor (on a phone); haptics only then.
  bool isEditor = false;
  /// Floating text copied once per hit.
  std::shared_ptr<dw::ObjectTemplate> textFX;

  static void Describe(dw::TypeBuilder<Hand>& type);

  void OnStart() override;
  void OnTriggerEnter(dw::Collider& other) override;

  /// Shows the tool for a node kind (pickaxe for `Rock`, axe otherwise) and arms the trigger.
  void SetHand(StockType type);
  /// Hides both tools and the trail and switches the trigger off.
  void ClearHand();
  /// Whether contacts count as hits (for animation events).
  void SetStatus(bool b);
  /// Stores the axe and pickaxe strengths and tints the tools; the running swing keeps its strength.
  void SetSlashStrenght(int ss1, int ss2);
  /// Forgets the nodes hit during the swing.
  void ClearList();
};

}  // namespace dw::game
