/*
 * Runs a headless engine on two temporary folders, one for assets and one for data. Asset files
 * are written first, Start then builds and boots the engine, and stepping is possible only after
 * that.
 */
#include "support/TestHost.h"

#include <gtest/gtest.h>

namespace dw::test {
namespace {

// Test output stays readable: log lines are captured, not printed
struct QuietLog : ::testing::Environment {
  void SetUp() override { Log::SetEcho(false); }
};
// Registered during static initialization, before the tests run; GoogleTest owns and deletes the
// object.
const auto* gQuiet = ::testing::AddGlobalTestEnvironment(new QuietLog);

}  // namespace

TestHost::TestHost(std::function<void(Engine&)> registerTypes, EngineOptions options)
    : registerTypes_(std::move(registerTypes)), options_(std::move(options)) {}

// The engine goes first, while the log capture and folders still exist.
TestHost::~TestHost() { engine_.reset(); }

void TestHost::WriteScenes(const std::vector<std::pair<std::string, std::string>>& scenes) {
  nlohmann::json build;
  build["scenes"] = nlohmann::json::array();
  for (const auto& [name, text] : scenes) {
    build["scenes"].push_back(name);
    WriteAsset("scenes/" + name + ".json", text);
  }
  WriteAsset("scenes/build.json", build.dump());
}

Engine& TestHost::Start() {
  options_.assetsDir = assets_.Path();
  options_.dataDir = data_.Path();
  options_.headless = true;
  engine_ = std::make_unique<Engine>(options_);
  InstallPlatform(*engine_);
  // Must come before Boot, so that scenes can name these types.
  if (registerTypes_) registerTypes_(*engine_);
  engine_->Boot();
  return *engine_;
}

void TestHost::Step(int frames) {
  for (int i = 0; i < frames; ++i) engine_->RunFrame();
}

bool TestHost::StepUntil(const std::function<bool()>& done, int maxFrames) {
  // Checks before each frame and once after the last, so a condition that already holds runs no
  // frame.
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    engine_->RunFrame();
  }
  return done();
}

}  // namespace dw::test
