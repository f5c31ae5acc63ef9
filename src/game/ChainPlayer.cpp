#include "game/ChainPlayer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "core/HCService.h"
#include "harvest/Seed.h"
#include "level/LevelManager.h"
#include "persistence/DataService.h"
#include "platform/Engine.h"
#include "platform/object/SceneObject.h"
#include "production/Converter.h"
#include "production/Demand.h"
#include "production/StandArea.h"
#include "stock/Stockpile.h"
#include "stock/Backpack.h"
#include "stock/MechanicManager.h"
#include "stock/Stock.h"

namespace dw::game {

namespace {

// A node counts as ahead within this angle of the player's facing (about 37 degrees)
constexpr float kAheadCosine = 0.8f;

int Carried(StockType kind) {
  int count = 0;
  for (const Ref<Stock>& stock : HCService::instance->mechanicManager->backpack->stockList) {
    if (stock && stock->stockType == kind) ++count;
  }
  return count;
}

int CarriedAll() { return static_cast<int>(HCService::instance->mechanicManager->backpack->stockList.size()); }

bool BackpackFull() { return CarriedAll() >= HCService::instance->mechanicManager->backpack->MaxStock; }

bool IsRaw(StockType kind) { return kind == StockType::Wood || kind == StockType::Rock; }

Vec3 StandOf(const Demand& demand) { return demand.standArea->GetTransform().Position(); }

// The demand of the due chain element still waiting for items, or nullptr
Demand* OpenDemand(Engine& engine) {
  LevelManager* manager = engine.FindObjectOfType<LevelManager>();
  if (manager == nullptr) return nullptr;
  const int progress = HCService::instance->dataService->levelProgress;
  if (progress < 0 || progress >= static_cast<int>(manager->levelChainObjects.size())) return nullptr;
  SceneObject* element = manager->levelChainObjects[progress].Get();
  if (element == nullptr) return nullptr;
  for (Demand* demand : element->GetComponentsInChildren<Demand>()) {
    if (!demand->IsActiveAndEnabled() || demand->isDepositDemand) continue;
    if (demand->filledStock < demand->requiredStock) return demand;
  }
  return nullptr;
}

Converter* ConverterMaking(Engine& engine, StockType product) {
  for (Converter* converter : engine.FindObjectsOfType<Converter>()) {
    if (converter->output_stock == product && converter->ConverterLevel > 0) return converter;
  }
  return nullptr;
}

// The product lying on the pile nearest to the player; walking onto it picks it up
Stock* NearestOnPile(const Converter& converter, const Vec3& from) {
  Stock* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (Stock* stock : converter.stockpile->Owner().GetComponentsInChildren<Stock>()) {
    if (stock->stockStatus != StockStatus::Idle) continue;
    const float distance = glm::length(stock->GetTransform().Position() - from);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = stock;
    }
  }
  return best;
}

int PileCount(const Converter& converter) {
  int count = 0;
  for (Stock* stock : converter.stockpile->Owner().GetComponentsInChildren<Stock>()) {
    if (stock->stockStatus == StockStatus::Idle) ++count;
  }
  return count;
}

// The nearest node with something left that the player can walk to; the nearest of all when none can
// be reached. A node on an islet whose bridge is not built yet may be the nearest one as the crow flies
Seed* NearestReachableNode(PlayBot& bot, StockType kind) {
  const Vec3 from = bot.PlayerPosition();
  std::vector<std::pair<float, Seed*>> nodes;
  for (Seed* seed : bot.GetEngine().FindObjectsOfType<Seed>()) {
    if (seed->stockSourceType != kind || seed->health <= 0) continue;
    nodes.emplace_back(glm::length(seed->GetTransform().Position() - from), seed);
  }
  if (nodes.empty()) return nullptr;
  std::stable_sort(nodes.begin(), nodes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [distance, seed] : nodes) {
    if (bot.Reachable(seed->GetTransform().Position())) return seed;
  }
  return nodes.front().second;
}

// Whether `at` lies ahead of the player, where a swing strikes
bool Ahead(PlayBot& bot, const Vec3& at) {
  const Vec3 forward = HCService::instance->mechanicManager->playerObject->transform.Forward();
  const Vec3 here = bot.PlayerPosition();
  const Vec2 toNode(at.x - here.x, at.z - here.z);
  const Vec2 facing(forward.x, forward.z);
  if (glm::length(toNode) < 0.01f || glm::length(facing) < 0.01f) return true;
  return glm::dot(glm::normalize(toNode), glm::normalize(facing)) > kAheadCosine;
}

// Chopping or mining: walk up to the nearest node that has something left and stand there facing it. A
// node beside or behind the player (one walked past, or grown back there) is in the slasher's reach all the
// same and starts swing after swing that strike the air in front: push towards it until the player turns
bool Harvest(PlayBot& bot, StockType kind) {
  Seed* node = NearestReachableNode(bot, kind);
  if (node == nullptr) {
    bot.Release();
    return false;
  }
  const Vec3 at = node->GetTransform().Position();
  bot.Steer(at, Ahead(bot, at) ? 1.05f : 0.0f);
  return false;
}

// Fetches `need` items of `kind` into the backpack, then says true
bool Fetch(PlayBot& bot, StockType kind, int need) {
  if (Carried(kind) >= need || (BackpackFull() && Carried(kind) > 0)) return true;
  if (IsRaw(kind)) return Harvest(bot, kind);

  Converter* converter = ConverterMaking(bot.GetEngine(), kind);
  if (converter == nullptr) return Harvest(bot, StockType::Wood);
  const int onPile = PileCount(*converter);
  const int queued = converter->depositDemand->filledStock + (converter->isConverting ? 1 : 0);
  if (onPile >= need - Carried(kind) || (onPile > 0 && queued == 0 && Carried(converter->input_stock) == 0)) {
    bot.Steer(NearestOnPile(*converter, bot.PlayerPosition())->GetTransform().Position(), 0.2f);
    return false;
  }
  // Feed the machine with what it turns into the product, fetched first when none is carried
  const int toMake = need - Carried(kind) - onPile - queued;
  if (toMake > 0 && Carried(converter->input_stock) < std::min(toMake, converter->depositDemand->requiredStock)) {
    if (!BackpackFull()) return Harvest(bot, converter->input_stock);
  }
  if (Carried(converter->input_stock) > 0 &&
      converter->depositDemand->filledStock < converter->depositDemand->requiredStock) {
    bot.Steer(StandOf(*converter->depositDemand), 0.35f);
    return false;
  }
  // Wait beside the pile while the machine works
  bot.Steer(converter->stockpile->GetTransform().Position(), 0.35f);
  return false;
}

}  // namespace

BotStep PlayChainToTheEnd() {
  BotStep step;
  step.label = "play the island's chain to its end";
  step.maxFrames = 60 * 60 * 20;
  auto delivering = std::make_shared<bool>(false);
  auto island = std::make_shared<int>(-1);
  step.run = [delivering, island](PlayBot& bot) {
    Engine& engine = bot.GetEngine();
    LevelManager* manager = engine.FindObjectOfType<LevelManager>();
    if (manager == nullptr) return false;
    const DataService& data = *HCService::instance->dataService;
    // Between islands the finished one may still be closing: wait for a chain with work left
    if (*island < 0) {
      if (data.levelProgress >= static_cast<int>(manager->levelChainObjects.size())) return false;
      *island = data.currentLevel;
    }
    // The island is done once its last element is; the next island is not the bot's business
    if (data.currentLevel != *island || data.levelProgress >= static_cast<int>(manager->levelChainObjects.size())) {
      bot.Release();
      return true;
    }
    Demand* demand = OpenDemand(engine);
    if (std::getenv("DRIFTWOOD_BOT_TRACE") && engine.FrameCount() % 120 == 0) {
      const Vec3 at = bot.PlayerPosition();
      std::fprintf(stderr, "bot %lld: at (%.2f, %.2f, %.2f) progress %d demand %s carried %d (%d %d %d %d)\n",
                   static_cast<long long>(engine.FrameCount()), at.x, at.y, at.z,
                   HCService::instance->dataService->levelProgress,
                   demand ? (demand->Owner().Parent() ? demand->Owner().Parent()->Name().c_str() : "?") : "none",
                   CarriedAll(), Carried(StockType::Wood), Carried(StockType::Board), Carried(StockType::Rock),
                   Carried(StockType::Iron));
    }
    if (demand == nullptr) {
      bot.Release();
      return false;
    }
    const StockType kind = demand->stockType;
    const int need = demand->requiredStock - demand->filledStock;
    if (*delivering) {
      // Stay on the stand until the backpack holds no more of what it wants
      if (Carried(kind) == 0) {
        *delivering = false;
      } else {
        bot.Steer(StandOf(*demand), 0.3f);
      }
      return false;
    }
    if (Fetch(bot, kind, need)) *delivering = true;
    return false;
  };
  return step;
}

std::vector<BotStep> PlayEveryIsland(int islands) {
  std::vector<BotStep> plan;
  for (int i = 0; i < islands; ++i) plan.push_back(PlayChainToTheEnd());
  return plan;
}

}  // namespace dw::game
