/*
 * Fills an engine with the platform's own parts before game code uses them. Component types go
 * into the registry under fixed text names, the loaders of animator controllers, meshes,
 * materials, sprites and sounds go into the asset cache, and a set of modules is handed to the
 * engine to own. The type registration also stands alone, so a caller that has a registry but no
 * engine can use it.
 */
#include "platform/PlatformTypes.h"

#include "platform/services/AndroidBridge.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/camera/CameraRig.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/Engine.h"
#include "platform/render/DebugDraw.h"
#include "platform/render/Environment.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/services/PlayerSettings.h"
#include "platform/services/LocalNotifications.h"
#include "platform/meshgen/MeshGenerators.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/render/ParticleEffect.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/services/PublisherKit.h"
#include "platform/object/Registry.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteIcons.h"
#include "platform/render/TrailRenderer.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiElement.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiPointer.h"
#include "platform/ui/UiText.h"
#include "platform/camera/VirtualCamera.h"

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
  registry.AddComponent<Environment>("Environment");
  // The old name stays known to the registry together with a hint that says where its fields went,
  // instead of simply being absent.
  registry.RetireComponent("SceneLook", "its sky, background, sea and shadows are fields of Environment");
  registry.AddComponent<UiElement>("UiElement");
  registry.AddComponent<UiImage>("UiImage");
  registry.AddComponent<UiText>("UiText");
  registry.AddComponent<UiButton>("UiButton");
  registry.AddComponent<AudioSource>("AudioSource");
  // Mesh shapes and basic icons go into the same registry as the components, so one call covers
  // them too.
  RegisterMeshShapes(registry);
  RegisterBasicIcons(registry);
}

}  // namespace dw

namespace dw {

// Runs the type registration first, then the loaders, then the modules; the engine must already
// have its options, since two modules are built from them.
void InstallPlatform(Engine& engine) {
  RegisterPlatformTypes(engine.GetRegistry());
  AnimatorController::InstallLoader(engine.Assets());
  Mesh::InstallLoader(engine.Assets());
  Material::InstallLoader(engine.Assets());
  Sprite::InstallLoader(engine.Assets());
  AudioClip::InstallLoader(engine.Assets());
  // The order counts for look-ups: FindModule walks the modules as they were added and returns the
  // first that matches the type. Each addition also changes the module count, which makes its kept
  // answers stale.
  engine.AddModule(std::make_unique<PhysicsWorld>());
  engine.AddModule(std::make_unique<CameraRig>());
  engine.AddModule(std::make_unique<AudioDevice>());
  engine.AddModule(std::make_unique<AndroidBridge>());
  engine.AddModule(std::make_unique<LocalNotifications>(engine));
  engine.AddModule(std::make_unique<PublisherKit>(engine));
  engine.AddModule(std::make_unique<LocalAdNetwork>(engine));
  engine.AddModule(std::make_unique<PlayerSettings>(engine.Options().dataDir));
  engine.AddModule(std::make_unique<UiPointer>(engine));
  engine.AddModule(std::make_unique<DebugDraw>(engine.Options().editor));
}

}  // namespace dw
