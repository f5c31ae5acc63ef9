#include "player/SkinChanger.h"

#include "core/HCService.h"
#include "persistence/DataService.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/object/Registry.h"
#include "stock/PlayerConfiguration.h"

namespace dw::game {

namespace {

// An unset table is a broken hub: fail this step with a clear line instead of reading through null
const PlayerConfiguration& Palette(const HCService& hub) {
  if (!hub.playerConfiguration) throw MissingReference("missing reference: HCService.playerConfiguration is not set");
  return *hub.playerConfiguration;
}

}  // namespace

void SkinChanger::Describe(TypeBuilder<SkinChanger>& type) {
  type.Field("meshRenderer", &SkinChanger::meshRenderer).Field("outline", &SkinChanger::outline);
}

void SkinChanger::OnCreate() { outline->SetEnabled(true); }

void SkinChanger::LoadColor() {
  HCService& hub = *HCService::instance;
  meshRenderer->SetColor(Palette(hub).GetColor(hub.dataService->currentColor), 0);
}

void SkinChanger::SetNewColor(int i) {
  HCService& hub = *HCService::instance;
  hub.dataService->currentColor = i;
  meshRenderer->SetColor(Palette(hub).GetColor(hub.dataService->currentColor), 0);
}

}  // namespace dw::game
