/*
 * Turns the hand's trigger contacts into mining hits while a swing is running. The swing's owner
 * shows a tool with SetHand and sets isActive; contacts with objects tagged "Seed" then go to
 * Seed::Mine, and ClearHand with ClearList closes the swing. slashList carries the memory of one
 * swing, so a node touched twice is mined on the first contact only. OnStart has to run before
 * SetHand or ClearHand, because it fetches the collider both of them switch.
 */
#include "harvest/Hand.h"

#include <algorithm>

#include "core/HCService.h"
#include "harvest/Seed.h"
#include "platform/physics/Collider.h"
#include "platform/Engine.h"
#include "platform/base/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/object/ObjectTemplate.h"
#include "platform/object/Registry.h"
#include "platform/object/SceneObject.h"
#include "platform/render/TrailRenderer.h"
#include "production/ConverterConfiguration.h"
#include "presentation/Vibration1.h"
#include "presentation/textFX.h"
#include "stock/Backpack.h"
#include "stock/MechanicManager.h"

namespace dw::game {

Hand::Hand() = default;
Hand::~Hand() = default;

void Hand::Describe(TypeBuilder<Hand>& type) {
  type.Field("axe", &Hand::axe)
      .Field("pickaxe", &Hand::pickaxe)
      .Field("axeMesh", &Hand::axeMesh)
      .Field("pickaxeMesh", &Hand::pickaxeMesh)
      .Field("trail", &Hand::trail)
      .Field("axeStrenght", &Hand::axeStrenght)
      .Field("pickaxeStrength", &Hand::pickaxeStrength)
      .Field("slashStrenght", &Hand::slashStrenght)
      .Field("textFX", &Hand::textFX);
}

void Hand::OnStart() {
  // Haptics belong to the phone build; inside the editor there is no vibrator
  isEditor = !GetEngine().GetDevice().IsEditor();
  // Stays null when the flag is false, so each use of vibration has to be guarded by the same
  // flag.
  if (isEditor) vibration = std::make_unique<Vibration1>(GetEngine());
  isActive = false;
  coll = Owner().GetComponent<Collider>();
  // Comes after the collider is fetched, since ClearHand switches it off.
  ClearHand();
}

void Hand::OnTriggerEnter(Collider& other) {
  if (!isActive) return;
  SceneObject& node = other.Owner();
  if (!node.CompareTag("Seed")) return;
  const bool alreadyHit =
      std::any_of(slashList.begin(), slashList.end(), [&](const Ref<SceneObject>& hit) { return hit == &node; });
  if (alreadyHit) return;
  if (isEditor) vibration->Vibrate(70);

  // Each hit fills the backpack at once, so the next repetition sees the fuller backpack
  bool soundPlay = true;
  // With strength 3 on a node with 2 health and enough room, the first two repetitions yield an
  // item each and the third takes nothing, because Mine returns false on a drained node.
  for (int i = 0; i < slashStrenght; ++i) {
    // A full backpack stays full for the rest of the contact: every repetition left would be skipped
    if (!HCService::instance->mechanicManager->backpack->CheckFreeSpace()) break;
    if (textFX) {
      SceneObject& text = GetEngine().Instantiate(*textFX);
      Ref<dw::game::textFX>(text.GetComponent<dw::game::textFX>())->SetPos(GetTransform().Position());
    }
    Log::Info(node.Name() + "Mined");
    // Recorded only after the space check, so a node touched with a full backpack is not marked as
    // hit. Several repetitions add the same node several times, which the search above tolerates.
    slashList.emplace_back(&node);
    Ref<Seed>(node.GetComponent<Seed>())->Mine(soundPlay);
    // Only the first repetition asks for a sound, so one contact is heard once however strong the
    // tool is.
    soundPlay = false;
  }
}

void Hand::SetHand(StockType type) {
  trail->SetEnabled(true);
  coll->SetEnabled(true);
  if (type == StockType::Rock) {
    pickaxe->SetActive(true);
    axe->SetActive(false);
    slashStrenght = pickaxeStrength;
  } else {
    pickaxe->SetActive(false);
    axe->SetActive(true);
    slashStrenght = axeStrenght;
  }
}

void Hand::ClearHand() {
  trail->SetEnabled(false);
  pickaxe->SetActive(false);
  axe->SetActive(false);
  coll->SetEnabled(false);
}

void Hand::SetStatus(bool b) { isActive = b; }

void Hand::SetSlashStrenght(int ss1, int ss2) {
  axeStrenght = ss1;
  pickaxeStrength = ss2;
  // The tools wear the colour of their level, the same one the converter flags use
  const ConverterConfiguration* colours =
      HCService::instance ? HCService::instance->converterConfiguration.get() : nullptr;
  // The strengths are already stored here, so missing colours cost only the tint.
  if (colours == nullptr) return;
  if (axeMesh) {
    const Color axeColour = colours->GetColor(axeStrenght);
    if (axeMesh->SlotCount() > 1) axeMesh->SetColor(axeColour, 1);
    axeMesh->SetColor(axeColour, 0);
  }
  if (pickaxeMesh) pickaxeMesh->SetColor(colours->GetColor(pickaxeStrength), 0);
}

void Hand::ClearList() {
  Log::Info("Hand list temizlendi");
  slashList.clear();
}

}  // namespace dw::game
