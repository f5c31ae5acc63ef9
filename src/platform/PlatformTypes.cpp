#include "platform/PlatformTypes.h"

#include "platform/AndroidBridge.h"
#include "platform/Animator.h"
#include "platform/AnimatorController.h"
#include "platform/AudioClip.h"
#include "platform/AudioDevice.h"
#include "platform/AudioSource.h"
#include "platform/BoxCollider.h"
#include "platform/CameraRig.h"
#include "platform/CapsuleCollider.h"
#include "platform/Engine.h"
#include "platform/LocalAdNetwork.h"
#include "platform/LocalNotifications.h"
#include "platform/Material.h"
#include "platform/Mesh.h"
#include "platform/MeshFilter.h"
#include "platform/MeshRenderer.h"
#include "platform/Outline.h"
#include "platform/ParticleEffect.h"
#include "platform/PhysicsWorld.h"
#include "platform/PublisherKit.h"
#include "platform/Registry.h"
#include "platform/RigidBody.h"
#include "platform/SphereCollider.h"
#include "platform/Sprite.h"
#include "platform/TrailRenderer.h"
#include "platform/UiButton.h"
#include "platform/UiElement.h"
#include "platform/UiImage.h"
#include "platform/UiPointer.h"
#include "platform/UiText.h"
#include "platform/VirtualCamera.h"

namespace dw {

void RegisterPlatformTypes(Registry& registry) {
  registry.AddComponent<Animator>("Animator");
  registry.AddComponent<VirtualCamera>("VirtualCamera");
  registry.AddComponent<BoxCollider>("BoxCollider");
  registry.AddComponent<SphereCollider>("SphereCollider");
  registry.AddComponent<CapsuleCollider>("CapsuleCollider");
  registry.AddComponent<RigidBody>("RigidBody");
  registry.AddComponent<MeshFilter>("MeshFilter");
  registry.AddComponent<MeshRenderer>("MeshRenderer");
  registry.AddComponent<ParticleEffect>("ParticleEffect");
  registry.AddComponent<TrailRenderer>("TrailRenderer");
  registry.AddComponent<Outline>("Outline");
  registry.AddComponent<UiElement>("UiElement");
  registry.AddComponent<UiImage>("UiImage");
  registry.AddComponent<UiText>("UiText");
  registry.AddComponent<UiButton>("UiButton");
  registry.AddComponent<AudioSource>("AudioSource");
}

}  // namespace dw

namespace dw {

void InstallPlatform(Engine& engine) {
  RegisterPlatformTypes(engine.GetRegistry());
  AnimatorController::InstallLoader(engine.Assets());
  Mesh::InstallLoader(engine.Assets());
  Material::InstallLoader(engine.Assets());
  Sprite::InstallLoader(engine.Assets());
  AudioClip::InstallLoader(engine.Assets());
  engine.AddModule(std::make_unique<PhysicsWorld>());
  engine.AddModule(std::make_unique<CameraRig>());
  engine.AddModule(std::make_unique<AudioDevice>());
  engine.AddModule(std::make_unique<AndroidBridge>());
  engine.AddModule(std::make_unique<LocalNotifications>(engine));
  engine.AddModule(std::make_unique<PublisherKit>(engine));
  engine.AddModule(std::make_unique<LocalAdNetwork>(engine));
  engine.AddModule(std::make_unique<UiPointer>(engine));
}

}  // namespace dw
