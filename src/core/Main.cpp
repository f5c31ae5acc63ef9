#include "core/Main.h"

#include <string>

#include "core/ServiceLocator.h"
#include "game/bench/BenchPeerTypes.h"
#include "platform/Engine.h"
#include "platform/base/Log.h"
#include "platform/object/SceneObject.h"

namespace dw::game {

void Main::OnRuntimeMethodLoad(dw::Engine& engine) {
  dw::Device& device = engine.GetDevice();
  const int memory = device.SystemMemoryMb();
  dw::Log::Info("RAM:" + std::to_string(memory));
  if (memory > 4000) {
    device.SetTargetFrameRate(60);
    device.SetQualityLevel(1);
  } else {
    device.SetTargetFrameRate(30);
    device.SetQualityLevel(0);
  }

  const auto active = engine.Scenes().ActiveScene();
  // The benchmark scene runs by itself, without the splash and the game's services
  if (active && active->Name() == kBenchPeerScene) return;
  if (!active || active->Name() != "Splash") engine.Scenes().LoadSceneAsync("Splash", dw::LoadMode::Single);

  // The listener is made while the first scene loads; it must outlive that scene when Splash replaces it
  dw::SceneObject& object = engine.CreateObject("ServiceLocator");
  engine.KeepAcrossSceneChanges(object);
  ServiceLocator& locator = object.AddComponent<ServiceLocator>();
  dw::Ref<ServiceLocator> listener(&locator);
  engine.Scenes().SubscribeSceneLoaded([listener](dw::Scene& scene, dw::LoadMode mode) {
    if (ServiceLocator* target = listener.Get()) target->LoadService(scene, mode);
  });
}

}  // namespace dw::game
