#pragma once
#include "level/LevelChain.h"
#include "platform/Component.h"

/// A machine that turns deposited input items into output items; a chain element of its island.
/// This declaration carries only what the level manager needs; the machine itself comes with the
/// production stage, which replaces this file.
class Converter : public dw::Component, public LevelChain {
 public:
  /// Shows, hides and configures the demands and the pile for the current level.
  void RefreshStatus() {}

  void ChainAvailable() override {}
  void ChainCompleted() override {}
  void LoadCompletedChain() override {}
  void LockChain() override {}
};
