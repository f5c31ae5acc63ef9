/*
 * Builds scene text for a game host: the real splash scene edited in memory by a callback, or a
 * level holding one named object.
 */
#include "support/GameScenes.h"

#include <fstream>

#include "support/GameHost.h"

namespace dw::test {

std::string EditedSplash(const std::function<void(nlohmann::json&)>& edit) {
  std::ifstream in(GameHost::SourceAssets() / "scenes" / "Splash.json");
  nlohmann::json scene = nlohmann::json::parse(in);
  edit(scene);
  return scene.dump();
}

std::string BareLevel(const std::string& marker) {
  return R"({"objects": [{"name": ")" + marker + R"("}]})";
}

}  // namespace dw::test
