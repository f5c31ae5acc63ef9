#pragma once
// A component that writes every host call it receives into a shared journal, for lifecycle tests.
#include <string>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Registry.h"

namespace dw::test {

/// The calls seen, as "label:Call" strings in order.
inline std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

/// Records its host calls under its label.
class Probe : public Component {
 public:
  std::string label = "probe";
  int ticks = 0;
  int physicsTicks = 0;
  Ref<Probe> other;

  static void Describe(TypeBuilder<Probe>& type) {
    type.Field("label", &Probe::label).Field("other", &Probe::other).Method("Ping", &Probe::Ping);
  }
  void Ping() { Note("Ping"); }
  void OnCreate() override { Note("OnCreate"); }
  void OnEnable() override { Note("OnEnable"); }
  void OnStart() override { Note("OnStart"); }
  void OnFrame(float) override {
    ++ticks;
    if (ticks == 1) Note("FirstFrame");
  }
  void OnPhysicsTick(float) override { ++physicsTicks; }
  void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const std::string& call) { Journal().push_back(label + ":" + call); }
};

}  // namespace dw::test
