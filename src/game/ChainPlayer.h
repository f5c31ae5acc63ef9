#pragma once
// The bot's plan for a whole island: look at the chain element that is due, fetch what its demand
// asks for (chopping, mining, or running a converter for boards and iron), carry it onto the stand,
// and go on until the island's last element is done.
#include <vector>

#include "game/PlayBot.h"

namespace dw::game {

/// A step that plays the loaded island's chain to its end; done when the level is finished.
BotStep PlayChainToTheEnd();

/// A plan that plays `islands` islands one after the other (`--autoplay`).
std::vector<BotStep> PlayEveryIsland(int islands = 1000);

}  // namespace dw::game
