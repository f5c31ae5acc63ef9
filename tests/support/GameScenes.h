#pragma once
// Scene texts for game tests: the real splash scene, edited, and bare level scenes.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace dw::test {

/// The real splash scene after `edit` has changed its JSON.
std::string EditedSplash(const std::function<void(nlohmann::json&)>& edit);
/// A level scene holding one marker object named `marker` and nothing the game looks for.
std::string BareLevel(const std::string& marker);

}  // namespace dw::test
